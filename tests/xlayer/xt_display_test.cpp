// Displays the tests open one after another in one process: a 24-bit display opened after
// an 8-bit one was closed gives its widgets the colours of its own server, not the pixel
// values Motif kept for the closed one.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include <array>

using namespace zarn::test;

namespace {

// The red, green and blue of a drawing area's default background on a fresh toolkit
// display of `x`; the display is closed again.
std::array<unsigned short, 3> default_background(const XServer &x)
{
    XtToolkitInitialize();
    XtAppContext context = XtCreateApplicationContext();
    Display *dpy = OpenToolkitDisplay(context, x.display_name(), "zarn", "Zarn");
    EXPECT_NE(dpy, nullptr);
    if (!dpy) {
        XtDestroyApplicationContext(context);
        return {};
    }
    Widget shell = XtVaAppCreateShell("zarn", "Zarn", applicationShellWidgetClass, dpy, XmNwidth,
                                      20, XmNheight, 20, nullptr);
    Widget area = XtVaCreateManagedWidget("area", xmDrawingAreaWidgetClass, shell, XmNwidth, 20,
                                          XmNheight, 20, nullptr);
    XColor c{};
    XtVaGetValues(area, XmNbackground, &c.pixel, nullptr);
    XQueryColor(dpy, DefaultColormapOfScreen(XtScreen(area)), &c);
    XtDestroyWidget(shell);
    XtDestroyApplicationContext(context);
    return {c.red, c.green, c.blue};
}

}  // namespace

TEST(ToolkitDisplay, ScreensAfterAClosedOneOfAnotherDepthGetTheirOwnColours)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    std::array<unsigned short, 3> shallow;
    {
        XServer eight(8);
        shallow = default_background(eight);
    }
    // Displays opened and closed in turn, as the tests do, until the allocator has had its
    // chances to put one where the 8-bit screen was. The same colour name on both visuals; the
    // 8-bit server's index read as a 24-bit pixel would be a near-black blue.
    XServer full;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(default_background(full), shallow) << "display " << i;
        if (HasFailure()) break;
    }
    EXPECT_GT(shallow[0], 0x8000);
}
