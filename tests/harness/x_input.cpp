// Real input through XTest, and the window manager's close request. No window manager runs
// under Xvfb, so keyboard focus follows the pointer: tests point into a window first.
#include "tests/harness/harness.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sstream>
#include <stdexcept>

namespace zarn::test {

void XServer::move(int x, int y)
{
    XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
    XSync(dpy_, False);
}

void XServer::press(int button)
{
    XTestFakeButtonEvent(dpy_, unsigned(button), True, CurrentTime);
    XSync(dpy_, False);
}

void XServer::release(int button)
{
    XTestFakeButtonEvent(dpy_, unsigned(button), False, CurrentTime);
    XSync(dpy_, False);
}

void XServer::click(int x, int y, int button)
{
    move(x, y);
    press(button);
    release(button);
}

void XServer::drag(int x0, int y0, int x1, int y1, int button)
{
    move(x0, y0);
    press(button);
    // Intermediate points, so motion handlers see a real drag and not a jump.
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    release(button);
}

void XServer::point_into(XWindow w)
{
    Rect r = geometry(w);
    move(r.x + r.width / 2, r.y + r.height / 2);
}

unsigned XServer::keycode_for(unsigned long keysym, bool &needs_shift) const
{
    needs_shift = false;
    KeyCode kc = XKeysymToKeycode(dpy_, keysym);
    if (kc == 0)
        return 0;
    if (XkbKeycodeToKeysym(dpy_, kc, 0, 0) != keysym &&
        XkbKeycodeToKeysym(dpy_, kc, 0, 1) == keysym)
        needs_shift = true;
    return kc;
}

void XServer::fake_key(unsigned keycode, bool down)
{
    XTestFakeKeyEvent(dpy_, keycode, down ? True : False, CurrentTime);
}

void XServer::key(const std::string &combo)
{
    // Split at '+', but a trailing "+" (as in "ctrl++") names the plus key itself.
    std::vector<std::string> parts;
    std::string cur;
    for (size_t i = 0; i < combo.size(); ++i) {
        if (combo[i] == '+' && !cur.empty()) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += combo[i];
        }
    }
    if (!cur.empty())
        parts.push_back(cur);
    if (parts.empty())
        throw std::invalid_argument("key: empty combination");

    std::vector<unsigned> mods;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string &m = parts[i];
        KeySym ks = m == "ctrl" || m == "control" ? XK_Control_L
                    : m == "shift"                ? XK_Shift_L
                    : m == "alt" || m == "meta"   ? XK_Alt_L
                                                  : NoSymbol;
        bool shift = false;
        unsigned kc = ks == NoSymbol ? 0 : keycode_for(ks, shift);
        if (!kc)
            throw std::invalid_argument("key: unknown modifier '" + m + "' in " + combo);
        mods.push_back(kc);
    }
    const std::string &name = parts.back();
    KeySym ks = name.size() == 1 ? KeySym(static_cast<unsigned char>(name[0]))
                                 : XStringToKeysym(name.c_str());
    bool shift = false;
    unsigned kc = ks == NoSymbol ? 0 : keycode_for(ks, shift);
    if (!kc)
        throw std::invalid_argument("key: no key for '" + name + "'");
    bool shift_named = false;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        shift_named = shift_named || parts[i] == "shift";
    bool dummy = false;
    unsigned shift_kc = keycode_for(XK_Shift_L, dummy);
    if (shift && !shift_named)
        mods.push_back(shift_kc);

    // A keyboard never gives two presses the same time stamp, and Motif takes two key
    // events with the same serial and time for one (a menu accelerator pressed twice at
    // once acts once): the server holds each combination 1 ms, so its time is its own.
    XTestFakeKeyEvent(dpy_, mods.empty() ? kc : mods.front(), True, 1);
    for (size_t i = 1; i < mods.size(); ++i)
        fake_key(mods[i], true);
    if (!mods.empty())
        fake_key(kc, true);
    fake_key(kc, false);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it)
        fake_key(*it, false);
    XSync(dpy_, False);
}

void XServer::type(const std::string &text)
{
    for (char c : text) {
        if (c == '\n')
            key("Return");
        else if (c == '\t')
            key("Tab");
        else if (c == ' ')
            key("space");
        else
            key(std::string(1, c));
    }
}

void XServer::close_window(XWindow shell)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = shell;
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, shell, False, NoEventMask, &ev);
    XSync(dpy_, False);
}

}  // namespace zarn::test
