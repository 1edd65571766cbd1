// zarn-tool: batch companion of the viewer (chart and TIFF decoding, KAP encoding,
// coordinate conversion, ...). Each command word lives in its own tool/cmd_*.cpp.
#include "tool/tool_registry.h"

#include "base/build_config.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

namespace {

void usage(FILE *out)
{
    std::fprintf(out, "usage: zarn-tool COMMAND [ARGS...]   (--version: the version)\n");
    auto list = zarn::tool::commands();
    std::sort(list.begin(), list.end(),
              [](const auto &a, const auto &b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto &c : list)
        std::fprintf(out, "%s\n", c.usage);
}

}  // namespace

int main(int argc, char **argv)
{
    // Batch commands read lines with std::getline; a tied std::cout would flush the output
    // before every read, one write per line.
    std::cin.tie(nullptr);
    if (argc < 2 || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("zarn-tool %s\n", ZARN_VERSION);
        return 0;
    }
    for (const auto &c : zarn::tool::commands())
        if (!std::strcmp(c.name, argv[1])) {
            // A command's buffers follow its input; running out is that input's fault, and
            // is reported as such rather than ending in an uncaught exception.
            try {
                return c.run(argc - 2, argv + 2);
            } catch (const std::bad_alloc &) {
                std::fprintf(stderr, "zarn-tool %s: out of memory\n", c.name);
                return 1;
            }
        }
    std::fprintf(stderr, "zarn-tool: unknown command '%s'\n", argv[1]);
    usage(stderr);
    return 2;
}
