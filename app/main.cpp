// Entry point of the viewer; the start-up sequence lives in app/startup.cpp.
#include "app/startup.h"
#include "app/usage.h"

int main(int argc, char **argv)
{
    // Help needs no display: answered before the toolkit tries to open one.
    if (PrintUsageIfAsked(argc, argv)) return 0;
    StartupSequence(argc, argv);
}
