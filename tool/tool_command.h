// Registry of zarn-tool's command words ("kap", "tiff", "utm", "coord", ...).
#pragma once
#include "base/command_words.h"

namespace zarn::tool {

using zarn::Command;
using zarn::CommandFn;

// Registers a command at static-initialisation time; returns true.
bool register_command(const Command &cmd);

}  // namespace zarn::tool

#define ZARN_TOOL_CONCAT2(a, b) a##b
#define ZARN_TOOL_CONCAT(a, b) ZARN_TOOL_CONCAT2(a, b)
#define ZARN_TOOL_COMMAND(name, usage, fn) \
    static const bool ZARN_TOOL_CONCAT(zarn_tool_reg_, __LINE__) = \
        ::zarn::tool::register_command({name, usage, fn})
