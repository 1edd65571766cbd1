// zarn-tool vmap: the vector map builder reads its sources through GDAL, so it is a command of
// zarn-convert; this word starts it with the same arguments.
#include "tool/converter.h"
#include "tool/tool_command.h"

namespace {

int run_vmap(int argc, char **argv) { return zarn::tool::run_in_converter("vmap", argc, argv); }

}  // namespace

ZARN_TOOL_COMMAND("vmap",
                  "vmap build OUT_DIR [--countries FILE] [--coarse-countries FILE] [--lakes FILE]\n"
                  "     [--coarse-lakes FILE] [--us FILE] [--cities FILE] [--min-population N]\n"
                  "     writes a vector map directory (runs zarn-convert vmap; its --help tells more)",
                  run_vmap);
