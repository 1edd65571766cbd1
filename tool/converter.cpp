#include "tool/converter.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zarn::tool {

namespace {

constexpr const char *kConverter = "zarn-convert";

// The directory of the running executable, as the kernel knows it (symbolic links resolved),
// so the program found is the one installed or built with this one, whatever PATH holds.
std::string own_directory()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int run_in_converter(const char *word, int argc, char **argv)
{
    std::vector<std::string> candidates;
    if (std::string dir = own_directory(); !dir.empty()) candidates.push_back(dir + "/" + kConverter);
    candidates.push_back(std::string(ZARN_BINDIR) + "/" + kConverter);

    std::vector<char *> args;
    args.push_back(nullptr);   // the program's own path, set per candidate
    args.push_back(const_cast<char *>(word));
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);

    std::fflush(nullptr);
    std::string tried;
    int error = ENOENT;
    for (const std::string &path : candidates) {
        args[0] = const_cast<char *>(path.c_str());
        // The arguments go to the program as they are: no shell sees them.
        execv(path.c_str(), args.data());
        error = errno;
        tried += (tried.empty() ? "" : ", ") + path;
    }
    std::fprintf(stderr, "zarn-tool %s: cannot start %s (%s): %s\n", word, kConverter, tried.c_str(),
                 std::strerror(error));
    return 127;
}

}  // namespace zarn::tool
