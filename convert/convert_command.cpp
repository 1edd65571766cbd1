#include "convert/convert_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zarn::convert {

namespace {
std::vector<Command> &list()
{
    static std::vector<Command> commands;   // function-local: safe from init-order issues
    return commands;
}
}  // namespace

bool register_command(const Command &cmd)
{
    for (const Command &c : list())
        if (!std::strcmp(c.name, cmd.name)) {
            std::fprintf(stderr, "zarn-convert: the command word '%s' is registered twice\n", cmd.name);
            std::abort();
        }
    list().push_back(cmd);
    return true;
}

const std::vector<Command> &commands() { return list(); }

}  // namespace zarn::convert
