// The tab manager in this process, on the harness's private server: tab rectangles from the
// label font, page placement and sizing, clicks on tabs (and beside them), setting the page
// from code, deleting the current page, and the outline of the lifted current tab.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <string>
#include <vector>

// After gtest: the X headers' macros (None, Bool) clash with gtest's names.
#include "widgets/tab.h"
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

using namespace zarn::test;

namespace {

struct Notice {
    int reason;
    bool with_event;
    Widget child;
    std::string label;
};
std::vector<Notice> notices;

void record_change(Widget, XtPointer, XtPointer data)
{
    auto *cb = static_cast<XmTabCallbackStruct *>(data);
    char *text = static_cast<char *>(
        XmStringUnparse(cb->label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    notices.push_back({cb->reason, cb->event != nullptr, cb->child, text ? text : ""});
    XtFree(text);
}

class TabWidget : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!have_program("Xvfb")) return;
        server = new XServer();
        XtToolkitInitialize();
        context = XtCreateApplicationContext();
        dpy = OpenToolkitDisplay(context, server->display_name(), "tabtest", "TabTest");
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
        notices.clear();
        Screen *scr = DefaultScreenOfDisplay(dpy);
        shell = XtVaAppCreateShell("tabtest", "TabTest", topLevelShellWidgetClass, dpy,
                                   XmNallowShellResize, True, XmNx, 30, XmNy, 30, XmNbackground,
                                   WhitePixelOfScreen(scr), nullptr);
        XmRendition r = XmRenditionCreate(nullptr, const_cast<char *>(XmFONTLIST_DEFAULT_TAG),
                                          nullptr, 0);
        XtSetArg(font_args[0], XmNfontName, "fixed");
        XtSetArg(font_args[1], XmNfontType, XmFONT_IS_FONT);
        XmRenditionUpdate(r, font_args, 2);
        fonts = XmRenderTableAddRenditions(nullptr, &r, 1, XmMERGE_REPLACE);
        XmRenditionFree(r);
    }
    void TearDown() override
    {
        if (shell) XtDestroyWidget(shell);
        if (fonts) XmRenderTableFree(fonts);
        settle();
    }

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

    // A tab widget in red/blue shadows on white, with the "fixed" font for its labels.
    Widget make_tab(Dimension shadow_thickness = 2, Boolean resize_children = True)
    {
        Screen *scr = DefaultScreenOfDisplay(dpy);
        XColor red{}, blue{}, exact{};
        Colormap cmap = DefaultColormapOfScreen(scr);
        XAllocNamedColor(dpy, cmap, "red", &red, &exact);
        XAllocNamedColor(dpy, cmap, "blue", &blue, &exact);
        Widget tab = XtVaCreateWidget(
            "tab", xmTabWidgetClass, shell, XmNtabFontList, fonts, XmNshadowThickness,
            shadow_thickness, XmNresizeChildren, resize_children, XmNbackground,
            WhitePixelOfScreen(scr), XmNforeground, BlackPixelOfScreen(scr), XmNtopShadowColor,
            red.pixel, XmNbottomShadowColor, blue.pixel, nullptr);
        XtAddCallback(tab, XmNvalueChangedCallback, record_change, nullptr);
        return tab;
    }

    static Widget page(Widget parent, const char *name, const char *label, Dimension w,
                       Dimension h)
    {
        Arg args[6];
        Cardinal n = 0;
        XtSetArg(args[n], XmNwidth, w); ++n;
        XtSetArg(args[n], XmNheight, h); ++n;
        XtSetArg(args[n], XmNresizePolicy, XmRESIZE_NONE); ++n;
        XmString s = label ? XmStringCreateLocalized(const_cast<char *>(label)) : nullptr;
        if (s) { XtSetArg(args[n], XmNtabLabel, s); ++n; }
        Widget p = XtCreateManagedWidget(name, xmDrawingAreaWidgetClass, parent, args, n);
        if (s) XmStringFree(s);   // the tab widget keeps its own copy
        return p;
    }

    // The width and height of a text in the "fixed" font, as the tab widget measures it.
    Rect text_size(const char *text) const
    {
        XmString s = XmStringCreateLocalized(const_cast<char *>(text));
        Dimension w = 0, h = 0;
        XmStringExtent(fonts, s, &w, &h);
        XmStringFree(s);
        return {0, 0, w, h};
    }

    static Rect geometry(Widget w)
    {
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
        return {x, y, width, height};
    }

    void show(Widget tab)
    {
        XtManageChild(tab);
        XtRealizeWidget(shell);
        ASSERT_TRUE(settle_until([&] { return server->viewable(XtWindow(shell)); }));
    }

    // A click at a point of the tab widget's window. The server has made the press and
    // release events once its sync returns, so the toolkit's own settling then sees them.
    void click_in(Widget tab, int x, int y)
    {
        const Rect at = server->geometry(XtWindow(tab));
        server->click(at.x + x, at.y + y);
        server->sync();
        settle();
    }

    static XServer *server;
    static XtAppContext context;
    static Display *dpy;
    Widget shell = nullptr;
    XmRenderTable fonts = nullptr;
    Arg font_args[2];
};

XServer *TabWidget::server = nullptr;
XtAppContext TabWidget::context = nullptr;
Display *TabWidget::dpy = nullptr;

// Two tabs from the "fixed" font: label width + 2 x the width of "0", the second one
// shadowThickness / 2 right of the first, both as high as the tallest label + half a "0".
struct TabRects {
    Rect first, second;
    int height;
};

TEST_F(TabWidget, PagesSitBelowTheTabsAndOnlyTheCurrentOneIsShown)
{
    Widget tab = make_tab();
    Widget a = page(tab, "first", "Alpha", 120, 60);
    Widget b = page(tab, "second", nullptr, 80, 90);
    show(tab);
    const Rect zero = text_size("0");
    const int h = std::max(text_size("Alpha").height, text_size("second").height) + zero.height / 2;
    // Borders: shadow 2 + margin 3 + 1 on each side; the tabs' row above the page area.
    EXPECT_EQ(XmTabGetCurrent(tab), a);
    EXPECT_EQ(geometry(tab).width, 2 * 6 + 120);
    EXPECT_EQ(geometry(tab).height, 2 * 6 + h + 90);
    EXPECT_EQ(geometry(a), (Rect{6, 3 + h + 2 + 1, 120, 90}));
    EXPECT_EQ(geometry(b), geometry(a));
    EXPECT_TRUE(server->viewable(XtWindow(a)));
    EXPECT_FALSE(server->viewable(XtWindow(b)));
    EXPECT_TRUE(XtIsManaged(a));
    EXPECT_FALSE(XtIsManaged(b));

    // Button 1 on the second tab (labelled with its widget name) makes it current.
    const int second_x = 3 + text_size("Alpha").width + 2 * zero.width + 1;
    click_in(tab, second_x + 3, 3 + h / 2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].reason, XmCR_VALUE_CHANGED);
    EXPECT_TRUE(notices[0].with_event);
    EXPECT_EQ(notices[0].child, b);
    EXPECT_EQ(notices[0].label, "second");
    EXPECT_EQ(XmTabGetCurrent(tab), b);
    EXPECT_TRUE(settle_until([&] { return server->viewable(XtWindow(b)); }));
    EXPECT_FALSE(server->viewable(XtWindow(a)));
    EXPECT_FALSE(XtIsManaged(a));

    // The current tab does nothing when clicked.
    click_in(tab, second_x + 3, 3 + h / 2);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(TabWidget, ClicksInTheGapBetweenTabsAndOnTheOnlyTabSelectNothing)
{
    // shadowThickness 6: a gap of 3 pixels between the tabs.
    Widget tab = make_tab(6);
    Widget a = page(tab, "one", nullptr, 100, 40);
    page(tab, "two", nullptr, 100, 40);
    show(tab);
    const Rect zero = text_size("0");
    const int h = text_size("one").height + zero.height / 2;
    const int first_right = 3 + text_size("one").width + 2 * zero.width;   // edge included
    click_in(tab, first_right + 2, 3 + h / 2);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(XmTabGetCurrent(tab), a);
    // The edge of the second tab belongs to it.
    click_in(tab, first_right + 3, 3 + h / 2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].label, "two");

    // One page alone: its tab is the current one and a click on it calls nobody.
    notices.clear();
    XtDestroyWidget(tab);
    Widget single = make_tab();
    Widget only = page(single, "Route Status", nullptr, 100, 40);
    XtManageChild(single);
    ASSERT_TRUE(settle_until([&] { return XtIsRealized(only) && server->viewable(XtWindow(only)); }));
    click_in(single, 3 + 4, 3 + 4);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(XmTabGetCurrent(single), only);
}

TEST_F(TabWidget, SetCurrentNotifiesOnlyWhenAskedAndDeletingTheCurrentPageShowsTheFirst)
{
    Widget tab = make_tab();
    Widget a = page(tab, "a", "A", 60, 30);
    Widget b = page(tab, "b", "Bee", 60, 30);
    Widget c = page(tab, "c", nullptr, 60, 30);
    // Inside a page but not a page itself. (Not a second child of the shell: a shell holds one,
    // and Motif's visibility check of a parentless shell's child under a sibling crashes.)
    Widget stranger = page(a, "stranger", nullptr, 10, 10);
    show(tab);

    XmTabSetCurrent(tab, b, False);
    EXPECT_EQ(XmTabGetCurrent(tab), b);
    EXPECT_TRUE(notices.empty());
    XmTabSetCurrent(tab, c, True);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].with_event);
    EXPECT_EQ(notices[0].child, c);
    EXPECT_EQ(notices[0].label, "c");
    XmTabSetCurrent(tab, c, True);          // already current
    XmTabSetCurrent(tab, stranger, True);   // not a page of this tab
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(XmTabGetCurrent(tab), c);
    EXPECT_TRUE(settle_until([&] { return server->viewable(XtWindow(c)); }));

    // A label set later is the one the tab reports.
    XmString bee = XmStringCreateLocalized(const_cast<char *>("Bumble"));
    XtVaSetValues(b, XmNtabLabel, bee, nullptr);
    XmStringFree(bee);
    XmTabSetCurrent(tab, b, True);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].label, "Bumble");

    // The current page goes: the first remaining one takes its place, managed and shown.
    XtDestroyWidget(b);
    settle();
    EXPECT_EQ(XmTabGetCurrent(tab), a);
    EXPECT_TRUE(XtIsManaged(a));
    EXPECT_TRUE(settle_until([&] { return server->viewable(XtWindow(a)); }));
    EXPECT_FALSE(server->viewable(XtWindow(c)));
    XtDestroyWidget(a);
    XtDestroyWidget(c);
    settle();
    EXPECT_EQ(XmTabGetCurrent(tab), nullptr);
}

TEST_F(TabWidget, PagesAreOnlyShrunkWhenResizeChildrenIsOff)
{
    Widget tab = make_tab(2, False);
    Widget big = page(tab, "big", nullptr, 200, 100);
    Widget small = page(tab, "small", nullptr, 50, 20);
    XtVaSetValues(shell, XmNallowShellResize, False, XmNwidth, 150, XmNheight, 120, nullptr);
    show(tab);
    const int h = text_size("big").height + text_size("0").height / 2;
    const int area_w = 150 - 12, area_h = 120 - 12 - h;
    EXPECT_TRUE(settle_until([&] { return geometry(tab).width == 150; })) << geometry(tab);
    EXPECT_EQ(geometry(big), (Rect{6, 3 + h + 3, area_w, area_h}));
    EXPECT_EQ(geometry(small), (Rect{6, 3 + h + 3, 50, 20}));
    // The current page asking for more than the area is offered the area.
    XtWidgetGeometry ask{CWWidth | CWHeight, 0, 0, 400, 400, 0, nullptr, 0};
    XtWidgetGeometry reply{};
    EXPECT_EQ(XtMakeGeometryRequest(big, &ask, &reply), XtGeometryAlmost);
    EXPECT_EQ(reply.width, area_w);
    EXPECT_EQ(reply.height, area_h);
    // Within the area it is granted.
    XtWidgetGeometry fits{CWWidth | CWHeight, 0, 0, 60, 30, 0, nullptr, 0};
    EXPECT_EQ(XtMakeGeometryRequest(big, &fits, &reply), XtGeometryYes);
    EXPECT_EQ(geometry(big), (Rect{6, 3 + h + 3, 60, 30}));
}

TEST_F(TabWidget, TheCurrentTabIsLiftedAndOpenTowardsThePage)
{
    Widget tab = make_tab();
    page(tab, "left", nullptr, 100, 40);
    page(tab, "right", nullptr, 100, 40);
    show(tab);
    const Rect zero = text_size("0");
    const int h = text_size("left").height + zero.height / 2;
    const int lift = std::min(h / 10, 3);
    ASSERT_GT(lift, 0) << "the fixed font gives tabs of at least 10 pixels";
    const int left_w = text_size("left").width + 2 * zero.width;
    const int right_x = 3 + left_w + 1;
    const Rgb red{255, 0, 0}, white{255, 255, 255}, black{0, 0, 0};
    auto shot = [&] { return server->capture(XtWindow(tab)); };
    ASSERT_TRUE(settle_until([&] { return shot().count(red) > 0; }));
    const Image img = shot();
    const int mid_left = 3 + left_w / 2, mid_right = right_x + left_w / 2;
    // The current (left) tab's top edge is lift pixels above the other one's.
    EXPECT_EQ(img.at(mid_left, 3 - lift), red);
    EXPECT_EQ(img.at(mid_right, 3 - lift), white);
    EXPECT_EQ(img.at(mid_right, 3), red);
    // The frame's top edge runs under the other tab but not under the current one.
    const int frame_top = 3 + h + 1;
    EXPECT_EQ(img.at(mid_right, frame_top), red);
    EXPECT_NE(img.at(mid_left, frame_top), red);
    // Labels in the foreground colour inside their tabs.
    EXPECT_GT(img.crop({3, 3, left_w, h}).count(black), 0u);
    EXPECT_GT(img.crop({right_x, 3, left_w, h}).count(black), 0u);
    // The frame's right edge is in the bottom shadow colour.
    const Rect g = geometry(tab);
    EXPECT_EQ(img.at(g.width - 3 - 1, g.height - 20), (Rgb{0, 0, 255}));
}

// Pages holding text fields: typed keys go to the field of the page shown, never to one hidden
// or destroyed, through page changes from code, clicks on tabs and the loss of the page that
// holds the keyboard focus.
TEST_F(TabWidget, TheKeyboardFocusFollowsTheShownPageAndSurvivesItsDestruction)
{
    Widget tab = make_tab();
    Widget pa = XtVaCreateManagedWidget("pa", xmFormWidgetClass, tab, nullptr);
    Widget ta = XtVaCreateManagedWidget("ta", xmTextFieldWidgetClass, pa, nullptr);
    Widget pb = XtVaCreateManagedWidget("pb", xmFormWidgetClass, tab, nullptr);
    Widget tb = XtVaCreateManagedWidget("tb", xmTextFieldWidgetClass, pb, nullptr);
    show(tab);
    server->point_into(XtWindow(shell));
    ASSERT_TRUE(XmProcessTraversal(ta, XmTRAVERSE_CURRENT));
    auto text = [](Widget field) {
        char *t = XmTextFieldGetString(field);
        std::string s = t ? t : "";
        XtFree(t);
        return s;
    };
    auto type = [&](const char *key) {
        server->key(key);
        server->sync();
        settle();
    };
    type("a");
    EXPECT_TRUE(settle_until([&] { return text(ta) == "a"; })) << text(ta);

    XmTabSetCurrent(tab, pb, False);
    type("b");
    EXPECT_TRUE(settle_until([&] { return text(tb) == "b"; })) << text(tb);
    EXPECT_EQ(text(ta), "a");

    const Rect zero = text_size("0");
    const int h = text_size("pa").height + zero.height / 2;
    click_in(tab, 3 + 2, 3 + h / 2);   // the first tab
    ASSERT_EQ(XmTabGetCurrent(tab), pa);
    type("c");
    EXPECT_TRUE(settle_until([&] { return text(ta) == "ac"; })) << text(ta);
    EXPECT_EQ(text(tb), "b");

    // The page with the focus goes while the shell has the keyboard: the other one takes it.
    XtDestroyWidget(pa);
    settle();
    ASSERT_EQ(XmTabGetCurrent(tab), pb);
    type("d");
    EXPECT_TRUE(settle_until([&] { return text(tb) == "bd"; })) << text(tb);
    XtDestroyWidget(pb);
    settle();
    type("e");
    EXPECT_EQ(XmTabGetCurrent(tab), nullptr);
}

}  // namespace
