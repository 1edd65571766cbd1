// Entry point of the viewer; the start-up sequence lives in app/startup.cpp.
#include "app/startup.h"

int main(int argc, char **argv)
{
    StartupSequence(argc, argv);
}
