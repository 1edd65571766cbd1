// zarn-convert enc import CELL.000 OUT: the cell and its updates read through GDAL into the
// cached form the viewer and zarn-tool draw from. They run it as a child when a cell is new
// or changed.
#include "convert/convert_command.h"
#include "enc/import.h"

#include <cstdio>
#include <cstring>

namespace {

int cmd_enc(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[0], "import") != 0 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: zarn-convert enc import CELL.000 OUT\n");
        return 2;
    }
    return EncImportCommand(argv[1], argv[2]);
}

}  // namespace

ZARN_CONVERT_COMMAND("enc", "enc import CELL.000 OUT\n    converts a chart cell and its updates into the viewer's form", cmd_enc);
