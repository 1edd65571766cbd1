#include "base/folded_name.h"

#include <cctype>
#include <dirent.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>

namespace {

bool file_exists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `base` ignoring case, or "" when there is none.
std::string find_ignoring_case(const std::string &dir, const std::string &base)
{
    std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(dir.c_str()), ::closedir);
    if (!d)
        return {};
    while (const dirent *e = ::readdir(d.get()))
        if (::strcasecmp(e->d_name, base.c_str()) == 0)
            return e->d_name;
    return {};
}

}  // namespace

std::string resolve_folded_name(const std::string &dir, const std::string &name)
{
    std::string folded = name;
    for (char &c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string lower = dir + "/" + folded;
    if (file_exists(lower))
        return lower;
    const std::string as_written = dir + "/" + name;
    if (folded != name && file_exists(as_written))
        return as_written;
    const size_t slash = as_written.rfind('/');
    const std::string parent = as_written.substr(0, slash);
    const std::string found = find_ignoring_case(parent, as_written.substr(slash + 1));
    return found.empty() ? lower : parent + "/" + found;
}
