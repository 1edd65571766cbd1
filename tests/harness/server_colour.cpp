// The server's colour requests by way of libX11 itself: the program's own definitions of
// these names answer some of them without a request, and a test must not take its answer
// for the server's.
#include "tests/harness/harness.h"

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace zarn::test::server_colour {

namespace {

template <typename Fn> Fn libx11(const char *name)
{
    static void *const lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    void *f = lib ? dlsym(lib, name) : nullptr;
    if (!f) throw std::runtime_error(std::string("libX11 has no ") + name);
    return reinterpret_cast<Fn>(f);
}

}  // namespace

int query_colors(Display *dpy, unsigned long colormap, void *xcolors, int count)
{
    static const auto f = libx11<int (*)(Display *, Colormap, XColor *, int)>("XQueryColors");
    return f(dpy, colormap, static_cast<XColor *>(xcolors), count);
}

int alloc_color(Display *dpy, unsigned long colormap, void *xcolor)
{
    static const auto f = libx11<Status (*)(Display *, Colormap, XColor *)>("XAllocColor");
    return f(dpy, colormap, static_cast<XColor *>(xcolor));
}

int lookup_color(Display *dpy, unsigned long colormap, const char *name, void *exact, void *screen)
{
    static const auto f =
        libx11<Status (*)(Display *, Colormap, const char *, XColor *, XColor *)>("XLookupColor");
    return f(dpy, colormap, name, static_cast<XColor *>(exact), static_cast<XColor *>(screen));
}

int alloc_named_color(Display *dpy, unsigned long colormap, const char *name, void *screen,
                      void *exact)
{
    static const auto f = libx11<Status (*)(Display *, Colormap, const char *, XColor *, XColor *)>(
        "XAllocNamedColor");
    return f(dpy, colormap, name, static_cast<XColor *>(screen), static_cast<XColor *>(exact));
}

}  // namespace zarn::test::server_colour
