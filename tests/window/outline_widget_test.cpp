// The outline and handle managers in this process, on the harness's private server: the
// outline's preferred size and layout, collapsing a node shrinking every enclosing manager,
// the handle's warning for a foreign sub widget, and the tree lines on the screen.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <memory>
#include <string>
#include <vector>

// After gtest: the X headers' macros (None, Bool) clash with gtest's names.
#include "widgets/outline.h"
#include <Xm/DrawingA.h>
#include <Xm/PushB.h>
#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>

using namespace zarn::test;

namespace {

std::vector<std::string> warnings;

void record_warning(String message) { warnings.emplace_back(message ? message : ""); }

// One server and one toolkit connection for the whole suite: the toolkit keeps per-display
// state that is best not torn down and rebuilt between tests.
class OutlineWidget : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!have_program("Xvfb")) return;
        server = new XServer();
        XtToolkitInitialize();
        context = XtCreateApplicationContext();
        dpy = OpenToolkitDisplay(context, server->display_name(), "outlinetest", "OutlineTest");
        XtAppSetWarningHandler(context, record_warning);
    }
    static void TearDownTestSuite()
    {
        if (context) XtDestroyApplicationContext(context);
        context = nullptr;
        dpy = nullptr;
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (!dpy) GTEST_SKIP() << "needs Xvfb";
        warnings.clear();
        // A shell that follows its child's size requests, so the top manager can grow.
        shell = XtVaAppCreateShell("outlinetest", "OutlineTest", topLevelShellWidgetClass, dpy,
                                   XmNallowShellResize, True, XmNx, 40, XmNy, 40,
                                   XmNbackground, WhitePixelOfScreen(DefaultScreenOfDisplay(dpy)),
                                   nullptr);
    }
    void TearDown() override
    {
        if (shell) XtDestroyWidget(shell);
        settle();
    }

    // Runs the toolkit until no event is left, twice over a server round trip.
    static void settle()
    {
        for (int i = 0; i < 2; ++i) {
            XSync(dpy, False);
            while (XtAppPending(context)) XtAppProcessEvent(context, XtIMAll);
        }
    }
    bool settle_until(const std::function<bool()> &done)
    {
        return wait_until([&] {
            settle();
            return done();
        }, milliseconds(10000));
    }

    static Widget box(Widget parent, const char *name, Dimension w, Dimension h)
    {
        return XtVaCreateManagedWidget(name, xmDrawingAreaWidgetClass, parent, XmNwidth, w,
                                       XmNheight, h, XmNresizePolicy, XmRESIZE_NONE,
                                       XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
    }

    static Rect geometry(Widget w)
    {
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
        return {x, y, width, height};
    }

    void show()
    {
        XtRealizeWidget(shell);
        ASSERT_TRUE(settle_until([&] { return server->viewable(XtWindow(shell)); }));
    }

    static XServer *server;
    static XtAppContext context;
    static Display *dpy;
    Widget shell = nullptr;
};

XServer *OutlineWidget::server = nullptr;
XtAppContext OutlineWidget::context = nullptr;
Display *OutlineWidget::dpy = nullptr;

struct PreferredCase {
    const char *label;
    Dimension indentation, spacing, margin_width, margin_height;
    int width, height;        // preferred size for children 40 x 20 and 60 x 30
    int x, first_y, second_y; // where the children are placed
};
void PrintTo(const PreferredCase &c, std::ostream *os) { *os << c.label; }

class OutlinePreferred : public OutlineWidget,
                         public ::testing::WithParamInterface<PreferredCase> {};

TEST_P(OutlinePreferred, SumsTheChildHeightsWithSpacingAndMarginsAndFollowsNewMargins)
{
    const PreferredCase &c = GetParam();
    Widget outline = XtVaCreateWidget("outline", xmOutlineWidgetClass, shell, XmNindentation,
                                      c.indentation, XmNspacing, c.spacing, XmNmarginWidth,
                                      c.margin_width, XmNmarginHeight, c.margin_height, nullptr);
    Widget a = box(outline, "a", 40, 20);
    Widget b = box(outline, "b", 60, 30);
    XtWidgetGeometry pref{};
    XtQueryGeometry(outline, nullptr, &pref);
    EXPECT_EQ(pref.height, c.height);
    EXPECT_EQ(pref.width, c.width);
    // Another size proposed while it has not got its own yet: its own is the compromise.
    XtWidgetGeometry other{CWWidth | CWHeight, 0, 0, 10, 10, 0, nullptr, 0};
    XtWidgetGeometry compromise{};
    EXPECT_EQ(XtQueryGeometry(outline, &other, &compromise), XtGeometryAlmost);
    EXPECT_EQ(compromise.width, c.width);
    EXPECT_EQ(compromise.height, c.height);

    XtManageChild(outline);
    show();
    EXPECT_EQ(geometry(outline).height, c.height);
    EXPECT_EQ(geometry(outline).width, c.width);
    EXPECT_EQ(geometry(a), (Rect{c.x, c.first_y, 40, 20}));
    EXPECT_EQ(geometry(b), (Rect{c.x, c.second_y, 60, 30}));
    // Asked with its own preferred size, it agrees.
    XtWidgetGeometry same{CWWidth | CWHeight, 0, 0, pref.width, pref.height, 0, nullptr, 0};
    XtWidgetGeometry answer{};
    EXPECT_EQ(XtQueryGeometry(outline, &same, &answer), XtGeometryYes);
    // Already at its own size, another proposal is refused.
    EXPECT_EQ(XtQueryGeometry(outline, &other, &answer), XtGeometryNo);

    // New margins lay the children out again and ask for the size that fits them.
    XtVaSetValues(outline, XmNmarginWidth, c.margin_width + 4, XmNmarginHeight,
                  c.margin_height + 1, nullptr);
    EXPECT_TRUE(settle_until([&] { return geometry(outline).width == c.width + 8; }))
        << geometry(outline);
    EXPECT_EQ(geometry(outline).height, c.height + 2);
    EXPECT_EQ(geometry(a), (Rect{c.x + 4, c.first_y + 1, 40, 20}));
    EXPECT_EQ(geometry(b), (Rect{c.x + 4, c.second_y + 1, 60, 30}));
}

INSTANTIATE_TEST_SUITE_P(
    Outline, OutlinePreferred,
    ::testing::Values(PreferredCase{"no_margins", 0, 2, 0, 0, 60, 52, 0, 0, 22},
                      PreferredCase{"defaults", 5, 2, 0, 0, 65, 52, 5, 0, 22},
                      PreferredCase{"margins", 5, 2, 3, 4, 71, 60, 8, 4, 26},
                      PreferredCase{"wide_spacing", 20, 10, 0, 1, 80, 62, 20, 1, 31}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(OutlineWidget, CollapsingANestedOutlineShrinksItsHandleAndEveryEnclosingManager)
{
    // top outline > node handle [row 50 x 20 | sub outline > inner handle [row 80 x 20 |
    //   sub outline > leaf 100 x 30]]
    Widget top = XtVaCreateManagedWidget("top", xmOutlineWidgetClass, shell, nullptr);
    Widget node = XtVaCreateWidget("node", xmHandleWidgetClass, top, nullptr);
    box(node, "row", 50, 20);
    Widget mid = XtVaCreateWidget("mid", xmOutlineWidgetClass, node, nullptr);
    XtVaSetValues(node, XmNsubWidget, mid, nullptr);
    Widget inner = XtVaCreateWidget("inner", xmHandleWidgetClass, mid, nullptr);
    box(inner, "row", 80, 20);
    Widget leaves = XtVaCreateWidget("leaves", xmOutlineWidgetClass, inner, nullptr);
    XtVaSetValues(inner, XmNsubWidget, leaves, nullptr);
    box(leaves, "leaf", 100, 30);
    XtManageChild(leaves);
    XtManageChild(inner);
    XtManageChild(mid);
    XtManageChild(node);
    show();

    // Open: each handle is margin + row + spacing + sub high, as wide as its widest part +
    // margin; each outline adds its indentation of 5.
    EXPECT_EQ(geometry(leaves), (Rect{2, 24, 105, 30}));
    EXPECT_EQ(geometry(inner), (Rect{5, 0, 107, 54}));
    EXPECT_EQ(geometry(mid), (Rect{2, 24, 112, 54}));
    EXPECT_EQ(geometry(node), (Rect{5, 0, 114, 78}));
    EXPECT_EQ(geometry(top).width, 119);
    EXPECT_EQ(geometry(top).height, 78);
    EXPECT_EQ(server->geometry(XtWindow(shell)).height, 78);

    // Collapse the inner node: its handle shrinks to its row, and so does everything above.
    XtUnmanageChild(leaves);
    ASSERT_TRUE(settle_until([&] { return geometry(top).height == 46; }))
        << "top " << geometry(top) << " node " << geometry(node) << " mid " << geometry(mid);
    EXPECT_EQ(geometry(inner), (Rect{5, 0, 82, 22}));
    EXPECT_EQ(geometry(mid), (Rect{2, 24, 87, 22}));
    EXPECT_EQ(geometry(node), (Rect{5, 0, 89, 46}));
    EXPECT_EQ(geometry(top).width, 94);
    EXPECT_TRUE(settle_until([&] { return server->geometry(XtWindow(shell)) .height == 46; }))
        << server->geometry(XtWindow(shell));
    EXPECT_FALSE(server->viewable(XtWindow(leaves)));

    // Opening it again grows them all back.
    XtManageChild(leaves);
    ASSERT_TRUE(settle_until([&] { return geometry(top).height == 78; }));
    EXPECT_EQ(geometry(node), (Rect{5, 0, 114, 78}));
    EXPECT_TRUE(settle_until([&] { return server->viewable(XtWindow(leaves)); }));
}

TEST_F(OutlineWidget, ForeignSubWidgetWarnsAndTheHandleStillLaysOutAgain)
{
    Widget top = XtVaCreateManagedWidget("top", xmOutlineWidgetClass, shell, nullptr);
    Widget node = XtVaCreateWidget("node", xmHandleWidgetClass, top, nullptr);
    Widget row = box(node, "row", 50, 20);
    Widget sub = box(node, "sub", 70, 30);
    XtVaSetValues(node, XmNsubWidget, sub, nullptr);
    Widget stranger = box(top, "stranger", 10, 10);
    XtManageChild(node);
    show();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(geometry(sub), (Rect{2, 24, 70, 30}));
    EXPECT_EQ(geometry(row), (Rect{2, 2, 50, 20}));
    const Rect stranger_at = geometry(stranger);

    // The handle's own child is no longer its sub widget, so it joins the row.
    XtVaSetValues(node, XmNsubWidget, stranger, nullptr);
    settle();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "specified sub widget not direct child!");
    EXPECT_EQ(geometry(sub), (Rect{2 + 50 + 2, 2, 70, 30}));
    EXPECT_TRUE(settle_until([&] { return geometry(node).height == 32; })) << geometry(node);
    EXPECT_EQ(geometry(node).width, 124);
    // The stranger is only moved by its own outline, which stacks it below the shorter node.
    EXPECT_TRUE(settle_until([&] {
        return geometry(stranger) == (Rect{stranger_at.x, 32 + 2, 10, 10});
    })) << geometry(stranger);

    // A child again: back below the row, without a warning.
    warnings.clear();
    XtVaSetValues(node, XmNsubWidget, sub, nullptr);
    settle();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(geometry(sub), (Rect{2, 24, 70, 30}));
}

TEST_F(OutlineWidget, TreeLinesAreDrawnOnlyWhenOutlineIsTrue)
{
    Screen *scr = DefaultScreenOfDisplay(dpy);
    Widget outline = XtVaCreateManagedWidget(
        "outline", xmOutlineWidgetClass, shell, XmNindentation, 20, XmNmarginWidth, 3,
        XmNmarginHeight, 2, XmNforeground, BlackPixelOfScreen(scr), XmNbackground,
        WhitePixelOfScreen(scr), nullptr);
    box(outline, "a", 60, 20);
    box(outline, "b", 60, 30);
    show();
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    // The strip left of the children, in root coordinates.
    auto strip = [&] {
        const Rect o = server->geometry(XtWindow(outline));
        return server->capture({o.x, o.y, 23, o.height});
    };
    ASSERT_TRUE(settle_until([&] { return strip().count(white) > 0; }));
    EXPECT_EQ(strip().count(black), 0u) << "lines drawn with outline off";

    // On: a vertical line at margin + indentation / 2 from the top margin down to the last
    // child's branch, and a branch per child at its y + indentation / 2 + margin.
    XtVaSetValues(outline, XmNoutline, True, nullptr);
    ASSERT_TRUE(settle_until([&] { return strip().count(black) > 0; })) << "no lines drawn";
    const Image lines = strip();
    const int vx = 3 + 10;
    const int branch_a = 2 + 10 + 2, branch_b = 2 + 20 + 2 + 10 + 2;
    for (int y = 2; y <= branch_b; ++y) EXPECT_EQ(lines.at(vx, y), black) << "vertical, y " << y;
    EXPECT_EQ(lines.at(vx, branch_b + 1), white) << "the vertical line runs past the last branch";
    for (int x = vx; x <= 20; ++x) {
        EXPECT_EQ(lines.at(x, branch_a), black) << "first branch, x " << x;
        EXPECT_EQ(lines.at(x, branch_b), black) << "second branch, x " << x;
    }
    EXPECT_EQ(lines.count(black), size_t(branch_b - 2 + 1) + 2 * size_t(20 - vx));

    // Off again: the lines go.
    XtVaSetValues(outline, XmNoutline, False, nullptr);
    EXPECT_TRUE(settle_until([&] { return strip().count(black) == 0; }));
}

// A button in a node that was collapsed at first and opened later, in a scrolled window that
// the opened tree overflows, must redraw when its colours change (the map dialog's selection).
TEST_F(OutlineWidget, ButtonInAnOpenedNodeRedrawsItsNewColours)
{
    Screen *scr = DefaultScreenOfDisplay(dpy);
    XtVaSetValues(shell, XmNallowShellResize, False, XmNwidth, 200, XmNheight, 150, nullptr);
    Widget scroller = XtVaCreateManagedWidget("scroller", xmScrolledWindowWidgetClass, shell,
                                              XmNscrollingPolicy, XmAUTOMATIC, nullptr);
    Widget top = XtVaCreateWidget("top", xmOutlineWidgetClass, scroller, nullptr);
    Widget node = XtVaCreateWidget("node", xmHandleWidgetClass, top, nullptr);
    box(node, "row", 50, 20);
    Widget sub = XtVaCreateWidget("sub", xmOutlineWidgetClass, node, nullptr);
    XtVaSetValues(node, XmNsubWidget, sub, nullptr);
    std::vector<Widget> buttons;
    for (int i = 0; i < 12; ++i) {
        Widget leaf = XtVaCreateWidget("leaf", xmHandleWidgetClass, sub, nullptr);
        buttons.push_back(XtVaCreateManagedWidget(
            "button", xmPushButtonWidgetClass, leaf, XmNforeground, BlackPixelOfScreen(scr),
            XmNbackground, WhitePixelOfScreen(scr), XmNshadowThickness, 0,
            XmNhighlightThickness, 0, nullptr));
        XtManageChild(leaf);
    }
    XtManageChild(node);
    XtManageChild(top);
    show();
    XtManageChild(sub);
    Widget button = buttons[1];
    ASSERT_TRUE(settle_until([&] { return XtIsRealized(button) && server->viewable(XtWindow(button)); }));
    auto corner = [&] {
        const Rect b = server->geometry(XtWindow(button));
        return server->capture({b.x + 1, b.y + 1, 1, 1}).at(0, 0);
    };
    ASSERT_TRUE(settle_until([&] { return corner() == (Rgb{255, 255, 255}); })) << corner();
    // Clicked, the button swaps its colours from its own callback.
    XtAddCallback(button, XmNactivateCallback, [](Widget w, XtPointer, XtPointer) {
        Pixel fg = 0, bg = 0;
        XtVaGetValues(w, XmNforeground, &fg, XmNbackground, &bg, nullptr);
        XtVaSetValues(w, XmNforeground, bg, XmNbackground, fg, nullptr);
    }, nullptr);
    const Rect b = server->geometry(XtWindow(button));
    server->click(b.x + b.width / 2, b.y + b.height / 2);
    EXPECT_TRUE(settle_until([&] { return corner() == (Rgb{0, 0, 0}); })) << corner();
    // Collapsing the node takes the buttons off the screen.
    XtUnmanageChild(sub);
    EXPECT_TRUE(settle_until([&] { return !server->viewable(XtWindow(button)); }));
}

}  // namespace
