// Raster bands rendered on an 8-bit PseudoColor display: what the window shows is the pixmap's
// pixels looked up in the screen's default colormap, so those must give the image's colours.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <utility>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shell/app_state.h"
#include "raster/raster_image.h"
#include "raster/raster_render.h"

#include <X11/Xutil.h>
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

using namespace zarn::test;

namespace {

constexpr int kW = 64, kH = 8;

// Colour of column x: 40 distinct colours across the row.
Rgb colour_at(int x)
{
    const int i = x % 40;
    return {uint8_t(6 * i), uint8_t(255 - 5 * i), uint8_t(i % 3 * 100)};
}

class PseudoColorRender : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>(8);
        write_file(home.file("zarn.ini"), std::string("[General]\nnicecol=") + GetParam() + "\n");
        app.profile_path = home.file("zarn.ini");
        XtToolkitInitialize();
        context = XtCreateApplicationContext();
        dpy = OpenToolkitDisplay(context, x->display_name(), "zarn", "Zarn");
        ASSERT_NE(dpy, nullptr);
        ASSERT_EQ(DefaultVisual(dpy, DefaultScreen(dpy))->c_class, PseudoColor);
        shell = XtVaAppCreateShell("zarn", "Zarn", applicationShellWidgetClass, dpy, XmNwidth, kW,
                                   XmNheight, kH, nullptr);
        draw = XtVaCreateManagedWidget("draw_w", xmDrawingAreaWidgetClass, shell, XmNwidth, kW,
                                       XmNheight, kH, nullptr);
        XtRealizeWidget(shell);
        pixmap = XCreatePixmap(dpy, XtWindow(draw), kW, kH, DefaultDepth(dpy, DefaultScreen(dpy)));
    }
    void TearDown() override
    {
        if (pixmap) XFreePixmap(dpy, pixmap);
        if (shell) XtDestroyWidget(shell);
        if (dpy) XtCloseDisplay(dpy);
        if (context) XtDestroyApplicationContext(context);
    }

    // The pixmap as the screen shows it: each pixel through the default colormap.
    std::vector<Rgb> shown()
    {
        XImage *img = XGetImage(dpy, pixmap, 0, 0, kW, kH, AllPlanes, ZPixmap);
        std::vector<Rgb> out;
        if (!img) return out;
        for (int yy = 0; yy < kH; ++yy)
            for (int xx = 0; xx < kW; ++xx) {
                XColor c{};
                c.pixel = XGetPixel(img, xx, yy);
                server_colour::query_colors(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c, 1);
                out.push_back({uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8)});
            }
        XDestroyImage(img);
        return out;
    }

    void expect_shown()
    {
        std::vector<Rgb> got = shown();
        ASSERT_EQ(got.size(), size_t(kW * kH));
        for (int yy = 0; yy < kH; ++yy)
            for (int xx = 0; xx < kW; ++xx) {
                const Rgb want = colour_at(xx), have = got[size_t(yy) * kW + xx];
                ASSERT_TRUE(want.r == have.r && want.g == have.g && want.b == have.b)
                    << "pixel " << xx << "," << yy << ": " << int(have.r) << " " << int(have.g) << " "
                    << int(have.b) << " instead of " << int(want.r) << " " << int(want.g) << " "
                    << int(want.b);
            }
    }

    TempDir home;
    std::unique_ptr<XServer> x;
    XtAppContext context = nullptr;
    Display *dpy = nullptr;
    Widget shell = nullptr, draw = nullptr;
    Pixmap pixmap = None;
};

}  // namespace

// GeoTIFF maps are mostly RGB: their colours must come out of the shared colormap too.
TEST_P(PseudoColorRender, RgbImageShowsItsColours)
{
    RasterImagePtr img = raster_image_new(kW, kH, 0);
    for (int yy = 0; yy < kH; ++yy)
        for (int xx = 0; xx < kW; ++xx) {
            const Rgb c = colour_at(xx);
            uint8_t *p = &img->pixels[(size_t(yy) * kW + xx) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    ASSERT_TRUE(raster_render(std::move(img), draw, pixmap, 0, 1, kW));
    expect_shown();
}

TEST_P(PseudoColorRender, PaletteImageShowsItsColours)
{
    RasterImagePtr img = raster_image_new(kW, kH, 40);
    for (int i = 0; i < 40; ++i) {
        const Rgb c = colour_at(i);
        img->palette[size_t(i) * 3] = c.r;
        img->palette[i * 3 + 1] = c.g;
        img->palette[i * 3 + 2] = c.b;
    }
    for (int yy = 0; yy < kH; ++yy)
        for (int xx = 0; xx < kW; ++xx)
            img->pixels[size_t(yy) * kW + xx] = uint8_t(xx % 40);
    ASSERT_TRUE(raster_render(std::move(img), draw, pixmap, 0, 1, kW));
    expect_shown();
}

// A 16-bit image's palette: only the entries its pixels use take colormap cells.
TEST_P(PseudoColorRender, WidePaletteImageShowsItsColours)
{
    RasterImagePtr img = raster_image_new(kW, kH, 65536);
    ASSERT_EQ(img->bytes_per_pixel, 2);
    for (int i = 0; i < 65536; ++i) {
        const Rgb c = i >= 60000 ? colour_at(i - 60000) : Rgb{0, 0, 0};
        img->palette[size_t(i) * 3] = c.r;
        img->palette[size_t(i) * 3 + 1] = c.g;
        img->palette[size_t(i) * 3 + 2] = c.b;
    }
    for (int yy = 0; yy < kH; ++yy)
        for (int xx = 0; xx < kW; ++xx) {
            const uint16_t v = uint16_t(60000 + xx % 40);
            std::memcpy(&img->pixels[(size_t(yy) * kW + xx) * 2], &v, 2);
        }
    ASSERT_TRUE(raster_render(std::move(img), draw, pixmap, 0, 1, kW));
    expect_shown();
}

INSTANTIATE_TEST_SUITE_P(Nicecol, PseudoColorRender, ::testing::Values("on", "off"));

// A full colormap: the request's nearest colour by 3 x (|dR| + |dG| + |dB|) + |dSum| is taken,
// and a nearest cell that cannot be shared (another client's writable cell) is passed over.
TEST(AllocNearestColour, FullColormapGivesTheNearestShareableColour)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x(8);
    Display *other = x.dpy();   // another client, which fills the colormap
    const Colormap cmap = DefaultColormap(other, DefaultScreen(other));
    auto shared = [&](unsigned short r, unsigned short g, unsigned short b) {
        XColor c{};
        c.red = r;
        c.green = g;
        c.blue = b;
        EXPECT_TRUE(XAllocColor(other, cmap, &c));
        return c;
    };
    // Nearer by the metric: 12000 against 15000, though `euclid` is nearer in straight distance
    // (2598 against 3000). The server's own colours lie further off (the nearest grey, 27242,
    // at 33096).
    const XColor metric = shared(33000, 30000, 30000);
    const XColor euclid = shared(31500, 31500, 28500);
    // Every other cell writable by the other client; one of them holds the request exactly.
    std::vector<unsigned long> cells;
    unsigned long pixel = 0;
    while (XAllocColorCells(other, cmap, False, nullptr, 0, &pixel, 1)) cells.push_back(pixel);
    ASSERT_FALSE(cells.empty());
    for (size_t i = 0; i < cells.size(); ++i) {
        XColor c{};
        c.pixel = cells[i];
        c.flags = DoRed | DoGreen | DoBlue;
        c.red = c.green = c.blue = i == 0 ? 30000 : 0xFFFF;
        XStoreColor(other, cmap, &c);
    }
    XSync(other, False);

    Display *dpy = XOpenDisplay(x.display_name().c_str());
    ASSERT_NE(dpy, nullptr);
    XColor want{};
    want.red = want.green = want.blue = 30000;
    ASSERT_TRUE(alloc_nearest_colour(dpy, cmap, &want));
    EXPECT_EQ(want.pixel, metric.pixel) << "euclid's pixel is " << euclid.pixel;
    EXPECT_EQ(want.red, metric.red);
    XCloseDisplay(dpy);
}
