// Commands that read their sources through GDAL run in zarn-convert, so that zarn-tool itself
// never loads GDAL.
#pragma once

namespace zarn::tool {

// Replaces this process with `zarn-convert WORD ARGS...`: the zarn-convert beside this
// program's own executable, else the one in the installed bin/ directory. Returns (with a
// message on stderr) only when neither could be started.
int run_in_converter(const char *word, int argc, char **argv);

}  // namespace zarn::tool
