#pragma once
#include "tool/tool_command.h"
#include <vector>

namespace zarn::tool {
std::vector<Command> &commands();
}
