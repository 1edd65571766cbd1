// A toolbar button a feature registers from its own folder, in the real viewer: the chart
// query button sits after Zoom Out with its picture, tells its tool help, and a click runs its
// command, which keeps the View menu's item of the same meaning in step (and back).
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zarn::test;

namespace {

TEST(ToolbarButtons, ARegisteredButtonSitsInItsPlaceAndAClickRunsItsCommand)
{
    XServer x;
    Viewer v(x);
    const XWindow main = v.wait_main_window();
    ASSERT_NE(main, 0u) << v.output();
    ASSERT_TRUE(wait_until([&] {
        return x.title(main) == std::string("Kelvor Map Viewer - [") + Viewer::kWorldTitle + "]";
    })) << x.title(main);

    const WidgetTree &tree = v.widgets(true);
    const WidgetInfo *toolbar = tree.find("toolbar");
    ASSERT_NE(toolbar, nullptr);
    std::vector<XWindow> tools;
    XWindow query = 0;
    for (const WidgetInfo *w : tree.children(*toolbar)) {
        if (w->name == "tool") tools.push_back(w->window);
        if (w->name == "enc_query") query = w->window;
    }
    ASSERT_EQ(tools.size(), 12u);
    ASSERT_NE(query, 0u) << "no chart query button";
    // After Zoom Out (the tenth built-in) and before Toggle Tracking, one place each.
    const Rect zoom_out = x.geometry(tools[9]), tracking = x.geometry(tools[10]);
    const Rect button = x.geometry(query);
    EXPECT_EQ(button.x, zoom_out.x + 28);
    EXPECT_EQ(button.y, zoom_out.y);
    EXPECT_EQ(tracking.x, button.x + 28);
    const Rgb buoy = Rgb::hex(0xd02020);
    EXPECT_GT(x.capture(query).count(buoy), 20u) << "the button shows no picture";

    // Resting on it puts its tool help in the status field.
    const XWindow status = v.widget_window("text_1");
    ASSERT_NE(status, 0u);
    x.move(button.x + button.width / 2, button.y + button.height / 2);
    EXPECT_TRUE(wait_until([&] { return x.find_text(x.capture(status), "Query Chart Objects").has_value(); }))
        << "no tool help for the registered button";

    // Flat while off: its top row is the toolbar's own colour, as beside the last button.
    const Rect bar = x.geometry(toolbar->window);
    const Rgb board = x.capture({bar.right() - 20, bar.y + bar.height / 2, 1, 1}).at(0, 0);
    auto top_row_flat = [&] {
        const Image img = x.capture(query);
        return img.crop({0, 0, img.width(), 1}).count(board) == size_t(img.width());
    };
    auto away = [&] { x.move(bar.right() - 20, bar.y + bar.height / 2); };

    // The View menu's item, as it looks now (off), and after the click on the button.
    auto item_look = [&](Image *look) -> XWindow {
        const Rect view = x.geometry(v.widget_window("view"));
        x.click(view.x + view.width / 2, view.y + view.height / 2);
        XWindow item = 0;
        if (!wait_until([&] { return (item = v.widget_window("Query Chart Objects", true)) && x.viewable(item); }))
            return 0;
        *look = x.capture(item);
        return item;
    };
    auto close_menu = [&](XWindow item) {
        x.key("Escape");
        return wait_until([&] { return !x.viewable(item); });
    };
    Image off_look;
    XWindow item = item_look(&off_look);
    ASSERT_NE(item, 0u) << "no Query Chart Objects item in the View menu";
    ASSERT_TRUE(close_menu(item));
    away();
    ASSERT_TRUE(wait_until(top_row_flat)) << "the button is not flat while off";

    x.click(button.x + button.width / 2, button.y + button.height / 2);
    away();
    EXPECT_TRUE(wait_until([&] { return !top_row_flat(); })) << "the button does not stay pressed in";
    Image on_look;
    item = item_look(&on_look);
    ASSERT_NE(item, 0u);
    EXPECT_NE(on_look, off_look) << "the View menu's item did not follow the button";

    // The item turns query mode off again: the button comes out.
    const Rect r = x.geometry(item);
    x.click(r.x + r.width / 2, r.y + r.height / 2);
    ASSERT_TRUE(wait_until([&] { return !x.viewable(item); }));
    EXPECT_TRUE(wait_until(top_row_flat)) << "the button stays in after the menu item";
    EXPECT_TRUE(v.running());
}

}  // namespace
