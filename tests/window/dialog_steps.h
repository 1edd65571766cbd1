// Steps a user takes in the viewer's dialogs: menu items picked with the pointer, widgets
// of one dialog found by name, clicks and typing into fields, each waiting for its window.
#pragma once
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace zarn::test {

class DialogSteps {
public:
    DialogSteps(XServer &x, Viewer &v) : x_(x), v_(v) {}

    // Sends the start-up splash away (it lies over the map area and takes the keys).
    void dismiss_splash()
    {
        if (const XWindow s = x_.find_by_instance("splash")) {
            const Rect r = x_.geometry(s);
            x_.click(r.x + r.width / 2, r.y + r.height / 2);
            wait_until([&] { return !x_.viewable(s); });
        }
    }

    // The cascade, then the item.
    bool menu_item(const std::string &cascade, const std::string &item)
    {
        const XWindow c = v_.widget_window(cascade);
        if (!c) return false;
        const Rect cr = x_.geometry(c);
        x_.click(cr.x + cr.width / 2, cr.y + cr.height / 2);
        XWindow w = 0;
        if (!wait_until([&] {
                w = v_.widget_window(item, true);
                return w && x_.viewable(w);
            }))
            return false;
        const Rect r = x_.geometry(w);
        x_.click(r.x + r.width / 2, r.y + r.height / 2);
        return true;
    }

    bool inside(XWindow w, XWindow top) const
    {
        if (w == top) return true;
        for (XWindow c : x_.children(top))
            if (inside(w, c)) return true;
        return false;
    }

    // The viewable window of widget `name` inside `shell`, the `nth` one in tree order.
    XWindow widget(XWindow shell, const std::string &name, size_t nth = 0)
    {
        XWindow found = 0;
        wait_until([&] {
            size_t seen = 0;
            for (const WidgetInfo *w : v_.widgets(true).find_all(name))
                if (w->window > 2 && x_.viewable(w->window) && inside(w->window, shell) &&
                    seen++ == nth) {
                    found = w->window;
                    return true;
                }
            return false;
        }, milliseconds(10000));
        return found;
    }

    bool click(XWindow shell, const std::string &name, size_t nth = 0)
    {
        const XWindow w = widget(shell, name, nth);
        if (!w) return false;
        const Rect r = x_.geometry(w);
        x_.click(r.x + r.width / 2, r.y + r.height / 2);
        return true;
    }

    // Replaces a text field's text: a click at its end, the old text rubbed out, the new typed.
    bool type_into(XWindow shell, const std::string &field, const std::string &text)
    {
        const XWindow w = widget(shell, field);
        if (!w) return false;
        const Rect r = x_.geometry(w);
        x_.click(r.x + r.width - 4, r.y + r.height / 2);
        x_.key("End");
        for (int i = 0; i < 40; ++i) x_.key("BackSpace");
        x_.type(text);
        return true;
    }

private:
    XServer &x_;
    Viewer &v_;
};

}  // namespace zarn::test
