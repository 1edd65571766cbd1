// zarn-convert: the converters that read their sources through GDAL/OGR (the vector map
// builder, ...). They are a program of their own so that nothing else loads GDAL: zarn-tool
// starts this program for their command words.
#include "convert/convert_command.h"

int main(int argc, char **argv) { return zarn::convert::command_words().run(argc, argv); }
