// zarn-tool: batch companion of the viewer (chart and TIFF decoding, KAP encoding,
// coordinate conversion, ...). Each command word lives in its own tool/cmd_*.cpp.
#include "tool/tool_registry.h"

#include <iostream>

int main(int argc, char **argv)
{
    // Batch commands read lines with std::getline; a tied std::cout would flush the output
    // before every read, one write per line.
    std::cin.tie(nullptr);
    return zarn::tool::command_words().run(argc, argv);
}
