// Window state read back through X: the top-level windows, titles, geometry and pixels.
#include "tests/harness/harness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <map>
#include <vector>

namespace zarn::test {

std::vector<XWindow> XServer::children(XWindow w) const
{
    std::vector<XWindow> out;
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (XQueryTree(dpy_, w, &root, &parent, &kids, &n) && kids) {
        out.assign(kids, kids + n);
        XFree(kids);
    }
    return out;
}

std::vector<XWindow> XServer::top_levels() const
{
    // Under a reparenting window manager a program's window sits in a frame: the frames'
    // children that the manager marked with WM_STATE are top-level windows too.
    std::vector<XWindow> out = children(DefaultRootWindow(dpy_));
    const Atom wm_state = XInternAtom(dpy_, "WM_STATE", True);
    if (wm_state == None) return out;
    const size_t frames = out.size();
    for (size_t i = 0; i < frames; ++i)
        for (XWindow c : children(out[i])) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(dpy_, c, wm_state, 0, 0, False, AnyPropertyType, &type, &format,
                                   &count, &after, &data) == Success && type != None)
                out.push_back(c);
            if (data) XFree(data);
        }
    return out;
}

std::string XServer::title(XWindow w) const
{
    char *name = nullptr;
    std::string out;
    if (XFetchName(dpy_, w, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

std::string XServer::instance_name(XWindow w) const
{
    XClassHint hint{nullptr, nullptr};
    std::string out;
    if (XGetClassHint(dpy_, w, &hint)) {
        if (hint.res_name)
            out = hint.res_name;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return out;
}

bool XServer::exists(XWindow w) const
{
    XWindowAttributes a;
    return w && XGetWindowAttributes(dpy_, w, &a);
}

bool XServer::viewable(XWindow w) const
{
    XWindowAttributes a;
    return w && XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
}

bool XServer::input_grabbed() const
{
    const Window root = DefaultRootWindow(dpy_);
    const int pointer = XGrabPointer(dpy_, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (pointer == GrabSuccess) XUngrabPointer(dpy_, CurrentTime);
    const int keyboard = XGrabKeyboard(dpy_, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard == GrabSuccess) XUngrabKeyboard(dpy_, CurrentTime);
    XSync(dpy_, False);
    return pointer == AlreadyGrabbed || keyboard == AlreadyGrabbed;
}

Rect XServer::geometry(XWindow w) const
{
    XWindowAttributes a;
    if (!w || !XGetWindowAttributes(dpy_, w, &a))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

int XServer::border_width(XWindow w) const
{
    XWindowAttributes a;
    return w && XGetWindowAttributes(dpy_, w, &a) ? a.border_width : 0;
}

bool XServer::override_redirect(XWindow w) const
{
    XWindowAttributes a;
    return w && XGetWindowAttributes(dpy_, w, &a) && a.override_redirect;
}

void XServer::move_resize(XWindow w, const Rect &r)
{
    XMoveResizeWindow(dpy_, w, r.x, r.y, unsigned(r.width), unsigned(r.height));
    XSync(dpy_, False);
}

XWindow XServer::find_window_if(const std::function<bool(XWindow)> &pred) const
{
    for (XWindow w : top_levels())
        if (viewable(w) && pred(w))
            return w;
    return 0;
}

XWindow XServer::find_window(const std::string &t) const
{
    return find_window_if([&](XWindow w) { return title(w) == t; });
}

XWindow XServer::find_by_instance(const std::string &name) const
{
    return find_window_if([&](XWindow w) { return instance_name(w) == name; });
}

XWindow XServer::wait_window_if(const std::function<bool(XWindow)> &pred,
                                milliseconds timeout) const
{
    XWindow found = 0;
    wait_until([&] { return (found = find_window_if(pred)) != 0; }, timeout);
    return found;
}

XWindow XServer::wait_window(const std::string &t, milliseconds timeout) const
{
    return wait_window_if([&](XWindow w) { return title(w) == t; }, timeout);
}

XWindow XServer::wait_by_instance(const std::string &name, milliseconds timeout) const
{
    return wait_window_if([&](XWindow w) { return instance_name(w) == name; }, timeout);
}

XWindow XServer::child_at(XWindow top, int root_x, int root_y) const
{
    if (!viewable(top) || !geometry(top).contains(root_x, root_y))
        return 0;
    Window root = DefaultRootWindow(dpy_);
    XWindow cur = top;
    for (;;) {
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(dpy_, root, cur, root_x, root_y, &x, &y, &child) || !child)
            return cur;
        cur = child;
    }
}

Image XServer::capture(const Rect &want) const
{
    return capture_root(dpy_, want);
}

Image capture_root(_XDisplay *dpy_, const Rect &want)
{
    const int scr = DefaultScreen(dpy_);
    const Rect s{0, 0, DisplayWidth(dpy_, scr), DisplayHeight(dpy_, scr)};
    int x0 = std::max(want.x, 0), y0 = std::max(want.y, 0);
    int x1 = std::min(want.right(), s.width), y1 = std::min(want.bottom(), s.height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    XImage *img = XGetImage(dpy_, DefaultRootWindow(dpy_), x0, y0, unsigned(x1 - x0),
                            unsigned(y1 - y0), AllPlanes, ZPixmap);
    if (!img)
        return {};
    Image out(x1 - x0, y1 - y0);
    const bool fast = img->bits_per_pixel == 32 && img->byte_order == LSBFirst &&
                      img->red_mask == 0xff0000 && img->green_mask == 0xff00 &&
                      img->blue_mask == 0xff;
    if (fast) {
        for (int y = 0; y < out.height(); ++y) {
            uint8_t *dst = out.row(y);
            const auto *src = reinterpret_cast<const uint8_t *>(img->data) +
                              size_t(y) * img->bytes_per_line;
            for (int x = 0; x < out.width(); ++x, src += 4, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        }
        XDestroyImage(img);
        return out;
    }
    // Any other visual (fewer bits, a colormap): what each pixel value shows is what the
    // installed colormap says, so a program's private colormap counts only once installed.
    Colormap cmap = DefaultColormap(dpy_, scr);
    int ninstalled = 0;
    if (Colormap *installed = XListInstalledColormaps(dpy_, DefaultRootWindow(dpy_), &ninstalled)) {
        if (ninstalled > 0)
            cmap = installed[0];
        XFree(installed);
    }
    std::map<unsigned long, size_t> index;   // pixel value -> its entry in `colours`
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            index.emplace(XGetPixel(img, x, y), 0);
    std::vector<XColor> colours;
    colours.reserve(index.size());
    for (auto &[pixel, at] : index) {
        at = colours.size();
        XColor c{};
        c.pixel = pixel;
        colours.push_back(c);
    }
    server_colour::query_colors(dpy_, cmap, colours.data(), int(colours.size()));
    for (int y = 0; y < out.height(); ++y) {
        uint8_t *dst = out.row(y);
        for (int x = 0; x < out.width(); ++x, dst += 3) {
            const XColor &c = colours[index[XGetPixel(img, x, y)]];
            dst[0] = uint8_t(c.red >> 8);
            dst[1] = uint8_t(c.green >> 8);
            dst[2] = uint8_t(c.blue >> 8);
        }
    }
    XDestroyImage(img);
    return out;
}

}  // namespace zarn::test
