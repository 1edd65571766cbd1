// The converter: reads a cell through GDAL and writes its cached form. Run by the viewer and
// by zarn-tool as a child, so that neither links GDAL.
#include "enc/import.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s CELL.000 OUT\n", argv[0]);
        return 2;
    }
    return EncImportCommand(argv[1], argv[2]);
}
