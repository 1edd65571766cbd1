// zarn-convert: the converters that read their sources through GDAL/OGR (the vector map
// builder, ...). They are a program of their own so that nothing else loads GDAL: zarn-tool
// starts this program for their command words.
#include "base/build_config.h"
#include "convert/convert_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

void usage(FILE *out)
{
    std::fprintf(out, "usage: zarn-convert COMMAND [ARGS...]   (--version: the version)\n");
    auto list = zarn::convert::commands();
    std::sort(list.begin(), list.end(),
              [](const auto &a, const auto &b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto &c : list)
        std::fprintf(out, "%s\n", c.usage);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("zarn-convert %s\n", ZARN_VERSION);
        return 0;
    }
    for (const auto &c : zarn::convert::commands())
        if (!std::strcmp(c.name, argv[1])) {
            // Sources are outside input; running out of memory on one is reported as such
            // rather than ending in an uncaught exception.
            try {
                return c.run(argc - 2, argv + 2);
            } catch (const std::bad_alloc &) {
                std::fprintf(stderr, "zarn-convert %s: out of memory\n", c.name);
                return 1;
            }
        }
    std::fprintf(stderr, "zarn-convert: unknown command '%s'\n", argv[1]);
    usage(stderr);
    return 2;
}
