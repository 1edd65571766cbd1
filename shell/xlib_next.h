// Xlib's own definition of a function that this program defines too (to answer it without a
// round trip where it can): the next definition after ours, found once by name.
#pragma once
#include <dlfcn.h>

template <typename Fn> Fn XlibNext(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
