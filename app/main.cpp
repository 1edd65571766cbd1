// Entry point of the viewer; the start-up sequence lives in app/startup.cpp.
#include <cstdio>

int main(int argc, char **argv)
{
    (void)argc; (void)argv;
    std::fprintf(stderr, "zarn: start-up not built yet\n");
    return 1;
}
