// Registry of zarn-convert's command words ("vmap", ...). A command is one file that
// registers its word with ZARN_CONVERT_COMMAND; the file lives in convert/ (cmd_*.cpp) or in
// any folder that names it with zarn_convert_sources() in its CMakeLists.txt.
#pragma once
#include "base/command_words.h"

namespace zarn::convert {

using zarn::Command;
using zarn::CommandFn;

// Registers a command at static-initialisation time; returns true. A word registered twice
// ends the program before main: which one would run would depend on the link order.
bool register_command(const Command &cmd);

CommandWords &command_words();

}  // namespace zarn::convert

#define ZARN_CONVERT_CONCAT2(a, b) a##b
#define ZARN_CONVERT_CONCAT(a, b) ZARN_CONVERT_CONCAT2(a, b)
#define ZARN_CONVERT_COMMAND(name, usage, fn) \
    static const bool ZARN_CONVERT_CONCAT(zarn_convert_reg_, __LINE__) = \
        ::zarn::convert::register_command({name, usage, fn})
