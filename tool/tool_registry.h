#pragma once
#include "tool/tool_command.h"

namespace zarn::tool {
CommandWords &command_words();
}
