// The display's colour cache: on TrueColor screens it gives, with no request at all, the very
// pixel and colour the server's own allocation gives; on colormap screens each colour and
// each name costs one request per run, whoever asks (the shell, the chart drawing, libXpm).
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/colour_cache.h"
#include "shell/colour_names.h"
#include "shell/colours.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include <X11/Xutil.h>
#include <X11/xpm.h>

using namespace zarn::test;

namespace {

struct ScreenKind {
    int depth;
    int visual_class;
};

class TrueColorCache : public ::testing::TestWithParam<ScreenKind> {};

// 16-bit components the program asks for: chart palettes (v << 8), XPM and names (v * 257),
// and values between the levels of the smaller screens.
std::vector<XColor> sample_colours()
{
    std::vector<XColor> out;
    for (unsigned v = 0; v < 256; ++v) {
        XColor c{};
        c.red = static_cast<unsigned short>(v << 8);
        c.green = static_cast<unsigned short>(v * 257);
        c.blue = static_cast<unsigned short>((255 - v) << 8 | 0x80);
        out.push_back(c);
        c.red = c.green = c.blue = static_cast<unsigned short>(v * 257);
        out.push_back(c);
    }
    return out;
}

}  // namespace

TEST_P(TrueColorCache, GivesTheServersPixelWithoutAsking)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x(GetParam().depth, GetParam().visual_class);
    Display *dpy = XOpenDisplay(x.display_name().c_str());
    ASSERT_NE(dpy, nullptr);
    const Colormap cmap = DefaultColormap(dpy, DefaultScreen(dpy));
    ASSERT_EQ(DefaultVisual(dpy, DefaultScreen(dpy))->c_class, TrueColor);
    ColourCache &cache = colour_cache_for(dpy, cmap);
    EXPECT_TRUE(colour_cache_computed(cache));
    for (XColor want : sample_colours()) {
        want.flags = DoRed | DoGreen | DoBlue;
        XColor server = want, cached = want;
        ASSERT_TRUE(server_colour::alloc_color(x.dpy(), cmap, &server));
        ASSERT_TRUE(colour_cache_alloc(cache, &cached));
        EXPECT_EQ(cached.pixel, server.pixel) << "red " << want.red << " green " << want.green
                                              << " blue " << want.blue;
        EXPECT_EQ(cached.red, server.red);
        EXPECT_EQ(cached.green, server.green);
        EXPECT_EQ(cached.blue, server.blue);
    }
    EXPECT_EQ(colour_cache_requests(cache), 0u);
    XCloseDisplay(dpy);
}

// The names of the installed colour database, as the server knows them.
std::vector<std::string> installed_names()
{
    std::vector<std::string> names;
    const char *path = InstalledColourNames();
    if (!path) return names;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        int r, g, b;
        if (line.empty() || line[0] == '!' || !(fields >> r >> g >> b)) continue;
        std::string name;
        std::getline(fields >> std::ws, name);
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// The toolkit's colour requests on a TrueColor screen are answered by the program without a
// request, with what the server itself answers: allocations, pixel queries and every name of
// the colour database, in any case.
TEST_P(TrueColorCache, AnswersTheToolkitsColourRequestsAsTheServerWithoutAsking)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    const std::vector<std::string> names = installed_names();
    if (names.empty()) GTEST_SKIP() << "no colour database installed";
    XServer x(GetParam().depth, GetParam().visual_class);
    Display *dpy = XOpenDisplay(x.display_name().c_str());
    ASSERT_NE(dpy, nullptr);
    const Colormap cmap = DefaultColormap(dpy, DefaultScreen(dpy));
    const unsigned long before = XNextRequest(dpy);
    for (XColor want : sample_colours()) {
        XColor server = want, ours = want;
        ASSERT_TRUE(server_colour::alloc_color(x.dpy(), cmap, &server));
        ASSERT_TRUE(XAllocColor(dpy, cmap, &ours));
        EXPECT_EQ(ours.pixel, server.pixel);
        XColor shown_server{}, shown_ours{};
        shown_server.pixel = shown_ours.pixel = server.pixel;
        server_colour::query_colors(x.dpy(), cmap, &shown_server, 1);
        XQueryColor(dpy, cmap, &shown_ours);
        EXPECT_EQ(shown_ours.red, shown_server.red) << "pixel " << server.pixel;
        EXPECT_EQ(shown_ours.green, shown_server.green) << "pixel " << server.pixel;
        EXPECT_EQ(shown_ours.blue, shown_server.blue) << "pixel " << server.pixel;
    }
    int known = 0;
    std::vector<std::string> texts = names;
    for (const char *hex : {"#fff", "#4a7", "#c0c0c0", "#123456789", "#0123456789ab", "#FfEe01"})
        texts.push_back(hex);
    for (std::string name : texts) {
        if (name[0] != '#')
            for (char &c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        XColor se{}, ss{}, oe{}, os{};
        // A distribution may list a name or two its own server was built without.
        if (!server_colour::lookup_color(x.dpy(), cmap, name.c_str(), &se, &ss)) continue;
        ++known;
        ASSERT_TRUE(XLookupColor(dpy, cmap, name.c_str(), &oe, &os)) << name;
        EXPECT_EQ(std::vector<int>({oe.red, oe.green, oe.blue, os.red, os.green, os.blue}),
                  std::vector<int>({se.red, se.green, se.blue, ss.red, ss.green, ss.blue}))
            << name;
        XColor ae{}, as{}, sae{}, sas{}, parsed{};
        ASSERT_TRUE(XAllocNamedColor(dpy, cmap, name.c_str(), &as, &ae)) << name;
        ASSERT_TRUE(server_colour::alloc_named_color(x.dpy(), cmap, name.c_str(), &sas, &sae));
        EXPECT_EQ(std::vector<unsigned long>({as.pixel, as.red, as.green, as.blue, ae.red, ae.green, ae.blue}),
                  std::vector<unsigned long>({sas.pixel, sas.red, sas.green, sas.blue, sae.red, sae.green, sae.blue}))
            << name;
        ASSERT_TRUE(XParseColor(dpy, cmap, name.c_str(), &parsed)) << name;
        EXPECT_EQ(std::vector<int>({parsed.red, parsed.green, parsed.blue}),
                  std::vector<int>({se.red, se.green, se.blue})) << name;
    }
    EXPECT_GT(known, 700) << "the server knows few of the database's names";
    EXPECT_EQ(XNextRequest(dpy), before) << "a colour request reached the server";
    XColor bad{};
    EXPECT_FALSE(XAllocNamedColor(dpy, cmap, "#12", &bad, &bad));

    // What the program cannot answer goes to the server as before: an unknown name, a pixel
    // beyond the visual.
    XColor e{}, sc{};
    EXPECT_FALSE(XLookupColor(dpy, cmap, "no such colour", &e, &sc));
    EXPECT_GT(XNextRequest(dpy), before);
    XCloseDisplay(dpy);
}

INSTANTIATE_TEST_SUITE_P(Screens, TrueColorCache,
                         ::testing::Values(ScreenKind{24, TrueColor}, ScreenKind{16, TrueColor},
                                           ScreenKind{15, TrueColor}));

// On a PseudoColor screen a colour is allocated once: asked again, through the shell's
// allocation or through libXpm's hook, it comes from the cache with the same pixel, and the
// pixel shows the colour. A name is looked up once.
TEST(ColormapCache, EachColourAndNameCostsOneRequest)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x(8, PseudoColor);
    Display *dpy = XOpenDisplay(x.display_name().c_str());
    ASSERT_NE(dpy, nullptr);
    const Colormap cmap = DefaultColormap(dpy, DefaultScreen(dpy));
    ColourCache &cache = colour_cache_for(dpy, cmap);
    EXPECT_FALSE(colour_cache_computed(cache));

    std::vector<unsigned long> pixels;
    for (int i = 0; i < 30; ++i) {
        XColor c{};
        c.red = static_cast<unsigned short>((i * 8) << 8);
        c.green = static_cast<unsigned short>((255 - i * 8) << 8);
        c.blue = static_cast<unsigned short>((i % 3 * 100) << 8);
        ASSERT_TRUE(alloc_nearest_colour(dpy, cmap, &c));
        pixels.push_back(c.pixel);
    }
    const unsigned long first_pass = colour_cache_requests(cache);
    EXPECT_EQ(first_pass, 30u);
    for (int i = 0; i < 30; ++i) {
        XColor c{};
        c.red = static_cast<unsigned short>((i * 8) << 8);
        c.green = static_cast<unsigned short>((255 - i * 8) << 8);
        c.blue = static_cast<unsigned short>((i % 3 * 100) << 8);
        ASSERT_TRUE(alloc_nearest_colour(dpy, cmap, &c));
        EXPECT_EQ(c.pixel, pixels[size_t(i)]);
        XColor shown{};
        shown.pixel = c.pixel;
        server_colour::query_colors(x.dpy(), cmap, &shown, 1);
        EXPECT_EQ(shown.red >> 8, unsigned(i * 8));
        EXPECT_EQ(shown.green >> 8, unsigned(255 - i * 8));
    }
    EXPECT_EQ(colour_cache_requests(cache), first_pass);

    // Through libXpm: "#18e700" is the first pass' colour 3, "#f00000" a new one, allocated
    // once for both pictures.
    static const char *const picture[] = {"2 1 2 1", "a c #f00000", "b c #18e700", "ab"};
    XpmAttributes attrs{};
    attrs.valuemask = XpmAllocColor | XpmFreeColors;
    attrs.alloc_color = colour_cache_xpm_alloc;
    attrs.free_colors = colour_cache_xpm_free;
    Pixmap p1 = None, p2 = None;
    ASSERT_EQ(XpmCreatePixmapFromData(dpy, DefaultRootWindow(dpy), const_cast<char **>(picture), &p1,
                                      nullptr, &attrs), XpmSuccess);
    const unsigned long after_one = colour_cache_requests(cache);
    EXPECT_EQ(after_one, first_pass + 1);
    ASSERT_EQ(XpmCreatePixmapFromData(dpy, DefaultRootWindow(dpy), const_cast<char **>(picture), &p2,
                                      nullptr, &attrs), XpmSuccess);
    EXPECT_EQ(colour_cache_requests(cache), after_one);
    XImage *img = XGetImage(dpy, p2, 0, 0, 2, 1, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    XColor left{};
    left.pixel = XGetPixel(img, 0, 0);
    server_colour::query_colors(dpy, cmap, &left, 1);
    EXPECT_EQ(left.red >> 8, 0xf0);
    EXPECT_EQ(XGetPixel(img, 1, 0), pixels[3]);
    XDestroyImage(img);

    XColor exact{}, screen{};
    ASSERT_TRUE(colour_cache_lookup(cache, "navy", &exact, &screen));
    const unsigned long after_name = colour_cache_requests(cache);
    ASSERT_TRUE(colour_cache_lookup(cache, "navy", &exact, &screen));
    EXPECT_FALSE(colour_cache_lookup(cache, "no-such-colour", &exact, &screen));
    EXPECT_FALSE(colour_cache_lookup(cache, "no-such-colour", &exact, &screen));
    EXPECT_EQ(colour_cache_requests(cache), after_name + 1) << "each name asked once";
    EXPECT_EQ(screen.blue >> 8, 0x80u);
    XFreePixmap(dpy, p1);
    XFreePixmap(dpy, p2);
    XCloseDisplay(dpy);
}
