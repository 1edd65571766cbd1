// What GPS window tests read off the screen: the position mark as the built-in image draws
// it, texts in a dialog's windows, and menu picks.
#pragma once
#include "tests/harness/harness.h"

#include "resources/builtin_images_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace zarn::test {

// The mark of `kind` (1 red, 2 yellow, 3 green) as the built-in image draws it: colour of
// every opaque pixel, by offset from the top-left.
inline std::map<std::pair<int, int>, Rgb> mark_pixels(int kind)
{
    XpmData xpm = mark_xpm[kind - 1];
    int w = 0, h = 0, ncolours = 0, cpp = 0;
    std::sscanf(xpm[0], "%d %d %d %d", &w, &h, &ncolours, &cpp);
    std::map<char, std::optional<Rgb>> colours;
    for (int i = 1; i <= ncolours; ++i) {
        const char *colour = std::strstr(xpm[i] + 1, " c ") + 3;
        unsigned v = 0;
        colours[xpm[i][0]] =
            std::sscanf(colour, "#%6x", &v) == 1 ? std::optional<Rgb>(Rgb::hex(v)) : std::nullopt;
    }
    std::map<std::pair<int, int>, Rgb> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (auto c = colours[xpm[1 + ncolours + y][x]]) out[{x, y}] = *c;
    return out;
}

// How many opaque pixels of the mark drawn at view pixel (x, y) (top-left x - 7, y - 7)
// differ from the capture of the view.
inline int mark_mismatches(const Image &view, int kind, int x, int y)
{
    int bad = 0;
    for (const auto &[offset, colour] : mark_pixels(kind)) {
        const int px = x - 7 + offset.first, py = y - 7 + offset.second;
        if (px < 0 || py < 0 || px >= view.width() || py >= view.height() ||
            !(view.at(px, py) == colour))
            ++bad;
    }
    return bad;
}

// A window's capture with a white margin, so that a large font's descent may reach past the
// window's bottom edge.
inline constexpr int kTextMargin = 12;
inline Image padded_capture(XServer &x, XWindow w)
{
    const Image img = x.capture(w);
    Image padded(img.width() + 2 * kTextMargin, img.height() + 2 * kTextMargin);
    for (int py = 0; py < padded.height(); ++py)
        for (int px = 0; px < padded.width(); ++px) padded.set(px, py, Rgb::hex(0xffffff));
    for (int py = 0; py < img.height(); ++py)
        for (int px = 0; px < img.width(); ++px)
            padded.set(px + kTextMargin, py + kTextMargin, img.at(px, py));
    return padded;
}

// Where a text shows in a window; the box is relative to the padded capture.
inline std::optional<Rect> text_in(XServer &x, XWindow w, const std::string &text,
                                   const std::string &font = "fixed")
{
    return x.find_text(padded_capture(x, w), text, font);
}

inline void click_centre(XServer &x, const Rect &r) { x.click(r.x + r.width / 2, r.y + r.height / 2); }

// The file dialog's selection text replaced by `path`, then Return (OK).
inline void enter_path(XServer &x, XWindow dialog, const std::string &path)
{
    const WidgetTree tree = x.widget_tree(dialog);
    const WidgetInfo *text = tree.find("Text");
    ASSERT_NE(text, nullptr);
    const Rect r = x.geometry(text->window);
    x.click(r.x + r.width - 5, r.y + r.height / 2);
    x.key("End");
    for (int i = 0; i < 200; ++i) x.key("BackSpace");
    x.type(path + "\n");
}

// Pulls down a menu of the menu bar and chooses an item; false when either is not found.
inline bool choose_menu(Viewer &v, const std::string &cascade, const std::string &item)
{
    const XWindow c = v.widget_window(cascade);
    if (!c) return false;
    click_centre(v.x(), v.x().geometry(c));
    XWindow w = 0;
    if (!wait_until([&] {
            w = v.widget_window(item, true);
            return w && v.x().viewable(w);
        }))
        return false;
    click_centre(v.x(), v.x().geometry(w));
    // Until the menu has popped down it holds the pointer: a click made before would go to
    // it, not to the window under the pointer.
    return wait_until([&] { return !v.x().viewable(w) && !v.x().input_grabbed(); });
}

}  // namespace zarn::test
