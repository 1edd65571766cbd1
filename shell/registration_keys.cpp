#include "shell/registration_keys.h"

#include <cstdio>
#include <cstdlib>

void RefuseSecondRegistration(const char *registry, const char *key)
{
    // Registrations run during static initialisation, before any window exists: standard
    // error is the only place to say it.
    std::fprintf(stderr, "zarn: %s \"%s\" has a second owner; the build is wrong, refusing to start\n",
                 registry, key);
    std::fflush(stderr);
    std::_Exit(70);
}
