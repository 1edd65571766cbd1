#include "enc/cell_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

bool IsCellName(const std::string &path)
{
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".000") == 0;
}

namespace {

std::string stat_key(const std::string &path, const struct stat &st)
{
    char b[96];
    std::snprintf(b, sizeof b, " %lld %lld.%09ld;", static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
    return fs::path(path).filename().string() + b;
}

}  // namespace

bool FindCellFiles(const std::string &path, CellFiles &out, std::string &why)
{
    struct stat st;
    if (!IsCellName(path)) {
        why = "not a base cell (its name does not end in .000)";
        return false;
    }
    if (stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a directory, not a chart cell" : "is not a regular file";
        return false;
    }
    CellFiles f;
    const fs::path p(path);
    f.stem = p.stem().string();
    f.key = stat_key(path, st);
    // Updates: the same name with a numeric extension of three digits, 001 to 999.
    std::error_code ec;
    const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    for (const auto &e : fs::directory_iterator(dir, ec)) {
        const fs::path q = e.path();
        const std::string ext = q.extension().string();
        if (q.stem().string() != f.stem || ext.size() != 4 || !std::isdigit(static_cast<unsigned char>(ext[1])) ||
            !std::isdigit(static_cast<unsigned char>(ext[2])) || !std::isdigit(static_cast<unsigned char>(ext[3])))
            continue;
        const int n = std::atoi(ext.c_str() + 1);
        struct stat us;
        if (n == 0 || stat(q.c_str(), &us) != 0 || !S_ISREG(us.st_mode)) continue;
        f.updates.push_back({q.string(), n});
    }
    std::sort(f.updates.begin(), f.updates.end(), [](const CellFile &a, const CellFile &b) { return a.number < b.number; });
    for (const auto &u : f.updates) {
        struct stat us;
        if (stat(u.path.c_str(), &us) == 0) f.key += stat_key(u.path, us);
    }
    out = std::move(f);
    return true;
}

std::string CellAbsolutePath(const std::string &path)
{
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

std::string CellCachePath(const std::string &path)
{
    std::string base;
    if (const char *x = std::getenv("XDG_CACHE_HOME"); x && *x == '/') base = x;
    else if (const char *h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.cache";
    else return "";
    const std::string a = CellAbsolutePath(path);
    // FNV-1a of the absolute path: two cells of the same name in two folders stay apart.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : a) h = (h ^ ch) * 1099511628211ull;
    char name[32];
    std::snprintf(name, sizeof name, "-%016llx.zenc", static_cast<unsigned long long>(h));
    return base + "/zarn/enc/" + fs::path(path).stem().string() + name;
}
