#include "base/data_dir.h"

#include "base/build_config.h"

#include <cstdlib>
#include <sys/stat.h>

std::string ChooseDataDir(const char *env, const std::string &built, const std::string &legacy,
                          bool legacy_has_map_db)
{
    if (env && *env)
        return env;
    if (legacy_has_map_db && legacy != built)
        return legacy;
    return built;
}

std::vector<std::string> ChooseHelpDirs(const char *env, const std::string &built,
                                        const std::string &legacy)
{
    if (env && *env)
        return {env};
    if (legacy == built)
        return {built};
    return {built, legacy};
}

std::string DataDir()
{
    const std::string legacy = ZARN_LEGACY_DATADIR;
    struct stat st {};
    const bool has_db = ::stat((legacy + "/maps/map.db").c_str(), &st) == 0 && S_ISREG(st.st_mode);
    return ChooseDataDir(std::getenv(kDataDirVariable), ZARN_BUILT_DATADIR, legacy, has_db);
}

std::vector<std::string> HelpFileDirs()
{
    return ChooseHelpDirs(std::getenv(kDataDirVariable), ZARN_BUILT_DATADIR, ZARN_LEGACY_DATADIR);
}
