// Steps of the marks' window tests: a viewer on the real chart 12205_1, a line drawn over
// it and seen, and the lines of an object file counted.
#pragma once
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace zarn::test {

inline const Rgb kRed{255, 0, 0};   // the colour of drawn lines

// How many lines of two points the object file holds; -1 when it is not an object file.
inline int lines_in(const std::string &file)
{
    if (file.rfind("zarn.obj 1\n", 0) != 0) return -1;
    static const std::regex line("complex 2\n\t\\d{6}[NS]\\d{7}[EW]\n\t\\d{6}[NS]\\d{7}[EW]\n");
    return static_cast<int>(std::distance(std::sregex_iterator(file.begin(), file.end(), line),
                                          std::sregex_iterator()));
}

// One viewer on the chart 12205_1 in a window at `geometry`, and the steps to draw a line;
// `o` gives the viewer's other options.
class Drawer {
public:
    Drawer(XServer &x, const std::string &mapdir, const std::string &geometry, Viewer::Options o = {})
        : x_(x)
    {
        o.mapdir = mapdir;
        o.sections = "[Maps]\r\ncurrent=12205_1.kap\r\n[Layout]\r\nmain=" + geometry + "\r\n";
        v = std::make_unique<Viewer>(x, o);
    }

    void start()
    {
        ASSERT_NE(v->wait_main_window(), 0u) << v->output();
        ASSERT_TRUE(wait_until([&] { return x_.title(v->main_window()) != "Kelvor Map Viewer - [none]"; }))
            << v->output();
        ASSERT_TRUE(wait_until([&] { return v->widget_window("draw_w") != 0; }));
        draw_ = v->widget_window("draw_w");
        tools_ = v->toolbar_buttons();
        ASSERT_EQ(tools_.size(), 12u);
        // The chart is drawn once the map area holds no background colour.
        ASSERT_TRUE(wait_until([&] { return view().count(Rgb::hex(0xD6E3FF)) == 0; })) << v->output();
    }

    Image view() { return x_.capture(x_.geometry(draw_)); }

    // Draws a line of two points starting at (px, py) and waits until it shows.
    void draw_line(int px, int py)
    {
        const Rect a = x_.geometry(draw_);
        const size_t red_before = view().count(kRed);
        press(tools_[3]);
        x_.click(a.x + px, a.y + py);
        x_.click(a.x + px + 60, a.y + py + 20);
        press(tools_[3]);
        x_.move(a.x + a.width - 2, a.y + a.height - 2);
        ASSERT_TRUE(wait_until([&] { return view().count(kRed) > red_before + 10; }))
            << "the line does not show " << v->save_screenshot("marks-line");
    }

    // Red pixels where a line drawn from (px, py) runs: its middle third.
    size_t red_on_line(int px, int py)
    {
        return view().crop({px + 20, py + 4, 20, 12}).count(kRed);
    }

    void press(XWindow w)
    {
        const Rect r = x_.geometry(w);
        x_.click(r.x + r.width / 2, r.y + r.height / 2);
    }

    std::unique_ptr<Viewer> v;

private:
    XServer &x_;
    XWindow draw_ = 0;
    std::vector<XWindow> tools_;
};

}  // namespace zarn::test
