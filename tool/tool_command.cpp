#include "tool/tool_command.h"
#include "tool/tool_registry.h"

#include <vector>

namespace zarn::tool {

std::vector<Command> &commands()
{
    static std::vector<Command> list;   // function-local: safe from init-order issues
    return list;
}

bool register_command(const Command &cmd)
{
    commands().push_back(cmd);
    return true;
}

}  // namespace zarn::tool
