#include "convert/convert_command.h"

namespace zarn::convert {

CommandWords &command_words()
{
    static CommandWords words("zarn-convert");   // function-local: safe from init-order issues
    return words;
}

bool register_command(const Command &cmd)
{
    command_words().add(cmd);
    return true;
}

}  // namespace zarn::convert
