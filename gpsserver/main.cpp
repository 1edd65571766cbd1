// zarn-gpsserver: serves GPS fixes to the viewer over TCP.
#include <cstdio>

int main(int argc, char **argv)
{
    (void)argv;
    std::fprintf(argc > 1 ? stdout : stderr,
                 "usage: zarn-gpsserver [--listen ADDR] [--port N] "
                 "(--gpsd HOST[:PORT] | --replay FILE [--speed N] [--loop])\n");
    return 2;
}
