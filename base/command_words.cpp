#include "base/command_words.h"

#include "base/build_config.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace zarn {

void CommandWords::add(const Command &cmd)
{
    for (const Command &c : list_)
        if (!std::strcmp(c.name, cmd.name)) {
            std::fprintf(stderr, "%s: the command word '%s' is registered twice\n", program_, cmd.name);
            std::abort();
        }
    list_.push_back(cmd);
}

void CommandWords::usage(FILE *out) const
{
    std::fprintf(out, "usage: %s COMMAND [ARGS...]   (--version: the version)\n", program_);
    auto list = list_;
    std::sort(list.begin(), list.end(),
              [](const auto &a, const auto &b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto &c : list)
        std::fprintf(out, "%s\n", c.usage);
}

int CommandWords::run(int argc, char **argv) const
{
    if (argc < 2 || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) {
        usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("%s %s\n", program_, ZARN_VERSION);
        return 0;
    }
    for (const auto &c : list_)
        if (!std::strcmp(c.name, argv[1])) {
            // A command's buffers follow its input; running out is that input's fault, and
            // is reported as such rather than ending in an uncaught exception.
            try {
                return c.run(argc - 2, argv + 2);
            } catch (const std::bad_alloc &) {
                std::fprintf(stderr, "%s %s: out of memory\n", program_, c.name);
                return 1;
            }
        }
    std::fprintf(stderr, "%s: unknown command '%s'\n", program_, argv[1]);
    usage(stderr);
    return 2;
}

}  // namespace zarn
