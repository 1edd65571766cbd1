#include "tool/tool_command.h"
#include "tool/tool_registry.h"

namespace zarn::tool {

CommandWords &command_words()
{
    static CommandWords words("zarn-tool");   // function-local: safe from init-order issues
    return words;
}

bool register_command(const Command &cmd)
{
    command_words().add(cmd);
    return true;
}

}  // namespace zarn::tool
