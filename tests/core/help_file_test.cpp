// The help file: directory reading, page and image lookup, history and chapter stepping,
// the fallbacks for missing pages, the placement rule, and zarn-tool hlp.
#include "help/help_file.h"
#include "help/help_history.h"
#include "help/help_layout.h"
#include "help/help_pack.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const char kTinyXpm[] = "/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \". c #ff0000\", \".\"};\n";

std::string packed(const std::vector<HelpPackEntry> &pages, const std::vector<HelpPackEntry> &images)
{
    std::string out, error;
    EXPECT_TRUE(HelpPack(pages, images, out, error)) << error;
    return out;
}

struct Loaded {
    std::string bytes;
    HelpFile file;
    explicit Loaded(std::string b) : bytes(std::move(b))
    {
        EXPECT_EQ(file.load(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()),
                  HelpFileStatus::ok);
    }
};

// The two-page file with one picture that most cases below use.
std::string two_pages()
{
    return packed({{"index.html", "<P>Index"}, {"navigate.html", "<P>Navigate"}},
                  {{"map.xpm", kTinyXpm}});
}

}  // namespace

TEST(HelpFile, DirectoryGivesEveryEntrysNameAndData)
{
    Loaded l(two_pages());
    ASSERT_EQ(l.file.pages(), 2);
    ASSERT_EQ(l.file.entries(), 3);
    EXPECT_EQ(l.file.name(1), "navigate.html");
    EXPECT_EQ(l.file.data(0), "<P>Index");
    EXPECT_EQ(l.file.data(1), "<P>Navigate");
    EXPECT_EQ(l.file.data(2), kTinyXpm);
}

TEST(HelpFile, LookupByPrefixKeepsPagesAndImagesApart)
{
    // "same.xpm" is both a page and an image: each lookup sees only its own kind.
    Loaded l(packed({{"index.html", "i"}, {"navigate.html", "n"}, {"same.xpm", "page"}},
                    {{"same.xpm", kTinyXpm}, {"map.xpm", kTinyXpm}}));
    struct Case {
        const char *request;
        int page, image;
    } cases[] = {
        {"index.html", 0, -1},
        {"index.html#top", 0, -1},      // a fragment after the name still finds the page
        {"navigate.htmlx", 1, -1},
        {"navigate.htm", -1, -1},       // shorter than the name: no match
        {"Index.html", -1, -1},         // names are case-sensitive
        {"same.xpm", 2, 3},
        {"map.xpm", -1, 4},
        {"", -1, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(l.file.find_page(c.request), c.page) << c.request;
        EXPECT_EQ(l.file.find_image(c.request), c.image) << c.request;
    }
}

TEST(HelpFile, MissingPageFallsBackToIndexThenSorry)
{
    Loaded with_index(two_pages());
    HelpRequestResult r = ResolveHelpRequest(with_index.file, "navigate.html");
    EXPECT_EQ(r.page, 1);
    EXPECT_EQ(r.bells, 0);
    r = ResolveHelpRequest(with_index.file, "nothere.html");
    EXPECT_EQ(r.page, 0);
    EXPECT_EQ(r.bells, 1);

    // An image named index.html is no index page.
    Loaded without(packed({{"navigate.html", "n"}}, {{"index.html", kTinyXpm}}));
    r = ResolveHelpRequest(without.file, "nothere.html");
    EXPECT_EQ(r.page, -1);
    EXPECT_EQ(r.bells, 2);
    EXPECT_NE(std::strstr(kHelpSorryPage, "<H1>Sorry!</H1>"), nullptr);
}

TEST(HelpHistory, ChaptersAndBackWalkTheTwoPageFile)
{
    Loaded l(two_pages());
    HelpHistory h;
    h.go_to_page(ResolveHelpRequest(l.file, "navigate.html").page);
    EXPECT_EQ(h.current(), 1);
    EXPECT_FALSE(h.next_chapter(l.file.pages()));   // last page: bell
    EXPECT_EQ(h.current(), 1);
    EXPECT_TRUE(h.previous_chapter());
    EXPECT_EQ(h.current(), 0);
    EXPECT_FALSE(h.previous_chapter());              // first page: bell
    EXPECT_TRUE(h.back());
    EXPECT_EQ(h.current(), 1);
    EXPECT_TRUE(h.back());                           // to the page shown before any request
    EXPECT_EQ(h.current(), 0);
    EXPECT_FALSE(h.back());                          // the bottom entry is the page shown
}

TEST(HelpHistory, FirstBackGoesToPageZeroOrRingsWhenItIsShown)
{
    HelpHistory a;
    a.go_to_page(3);
    EXPECT_TRUE(a.back());
    EXPECT_EQ(a.current(), 0);

    HelpHistory b;
    b.go_to_page(0);
    EXPECT_FALSE(b.back());
    EXPECT_EQ(b.current(), 0);
}

TEST(HelpHistory, KeepsTheMostRecentSixtyThree)
{
    HelpHistory h;
    for (int page = 1; page <= 100; ++page)
        h.go_to_page(page);   // leaves 0 .. 99 behind; 37 .. 99 are kept
    EXPECT_EQ(h.depth(), HelpHistory::kKept);
    for (int expect = 99; expect >= 37; --expect) {
        ASSERT_TRUE(h.back()) << expect;
        ASSERT_EQ(h.current(), expect);
    }
    EXPECT_FALSE(h.back());   // 36 and older were dropped
    EXPECT_EQ(h.current(), 37);
}

TEST(HelpLayout, GeometryIsStoredOnlyWhenWorthRestoring)
{
    struct Case {
        HelpGeometry g;
        const char *text;
    } cases[] = {
        {{310, 500, 20, 70}, "310x500+20+70"},
        {{101, 101, 1, 1}, "101x101+1+1"},
        {{80, 600, 20, 70}, ""},    // too narrow
        {{310, 100, 20, 70}, ""},   // too low
        {{310, 500, 0, 70}, ""},    // at the left edge
        {{310, 500, 20, 0}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HelpLayoutText(c.g), c.text) << c.g.width << "x" << c.g.height;

    HelpGeometry d = HelpInitialGeometry("", 40, 60);
    EXPECT_EQ(d.width, 310);
    EXPECT_EQ(d.height, 500);
    EXPECT_EQ(d.x, 40);
    EXPECT_EQ(d.y, 110);
    HelpGeometry s = HelpInitialGeometry("400x300+5+6", 40, 60);
    EXPECT_EQ(s.width, 400);
    EXPECT_EQ(s.y, 6);
}

TEST(HelpFile, BrokenFilesAreRefusedWithoutReadingPastTheEnd)
{
    const std::string good = two_pages();
    // Every truncation of a good file is refused (the last data block ends the file).
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        HelpFile f;
        const HelpFileStatus st = f.load(cut.data(), cut.size());
        EXPECT_NE(st, HelpFileStatus::ok) << n;
        EXPECT_EQ(st, n < 5 ? HelpFileStatus::bad_magic : HelpFileStatus::malformed) << n;
        EXPECT_FALSE(f.is_open());
    }

    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string b = good;
        for (uint8_t v : bytes)
            b[at++] = static_cast<char>(v);
        HelpFile f;
        return f.load(reinterpret_cast<const uint8_t *>(b.data()), b.size());
    };
    EXPECT_EQ(patched(0, {'h', 'l', 'p', '0', '6'}), HelpFileStatus::bad_magic);
    EXPECT_EQ(patched(64, {0, 0, 0, 4}), HelpFileStatus::malformed);            // pages > entries
    EXPECT_EQ(patched(68, {0x7f, 0xff, 0xff, 0xff}), HelpFileStatus::malformed); // entry count
    EXPECT_EQ(patched(72, {0xff, 0xff, 0xff, 0xf0}), HelpFileStatus::malformed); // data base
    EXPECT_EQ(patched(76, {0x80}), HelpFileStatus::malformed);                   // negative name length
    EXPECT_EQ(patched(76 + 1 + 10, {0, 0, 0x10, 0}), HelpFileStatus::malformed); // page size
    EXPECT_EQ(patched(5, {'x', 'y'}), HelpFileStatus::ok);                       // bytes 5..63 are free
}

TEST(HelpPackTool, PacksInChapterOrderAndListsIt)
{
    zarn::test::TempDir d;
    zarn::test::write_file(d.file("index.html"), "<P>Start");
    zarn::test::write_file(d.file("b.html"), "<P>B");
    zarn::test::write_file(d.file("a.html"), "<P>A");
    zarn::test::write_file(d.file("pic.xpm"), kTinyXpm);
    zarn::test::write_file(d.file("notes.txt"), "not packed");
    zarn::test::write_file(d.file("chapters"), "index.html\nb.html\na.html\n");
    const std::string out = d.file("zarn.hlp");
    auto r = zarn::test::run({ZARN_TOOL_BIN, "hlp", "pack", d.path(), out});
    ASSERT_EQ(r.status, 0) << r.err;

    HelpFile f;
    ASSERT_EQ(f.open(out), HelpFileStatus::ok);
    ASSERT_EQ(f.pages(), 3);
    ASSERT_EQ(f.entries(), 4);
    EXPECT_EQ(f.name(1), "b.html");
    EXPECT_EQ(f.data(2), "<P>A");
    EXPECT_EQ(f.find_image("pic.xpm"), 3);

    r = zarn::test::run({ZARN_TOOL_BIN, "hlp", "list", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "3 pages, 1 images");
    EXPECT_NE(r.out.find("  1 page         4 b.html\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  3 image"), std::string::npos) << r.out;

    // Without the chapter list the index leads and the rest follow by name.
    std::remove(d.file("chapters").c_str());
    ASSERT_EQ(zarn::test::run({ZARN_TOOL_BIN, "hlp", "pack", d.path(), out}).status, 0);
    ASSERT_EQ(f.open(out), HelpFileStatus::ok);
    EXPECT_EQ(f.name(0), "index.html");
    EXPECT_EQ(f.name(1), "a.html");
}

TEST(HelpPackTool, RefusesWhatTheReaderCouldNotRead)
{
    zarn::test::TempDir d;
    zarn::test::write_file(d.file("index.html"), "i");
    zarn::test::write_file(d.file("chapters"), "index.html\nmissing.html\n");
    auto r = zarn::test::run({ZARN_TOOL_BIN, "hlp", "pack", d.path(), d.file("o.hlp")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing.html"), std::string::npos) << r.err;
    EXPECT_FALSE(zarn::test::file_exists(d.file("o.hlp")));

    std::string out, error;
    EXPECT_FALSE(HelpPack({{std::string(128, 'a') + ".html", "x"}}, {}, out, error));
    EXPECT_TRUE(HelpPack({{std::string(127, 'a'), "x"}}, {}, out, error)) << error;

    zarn::test::write_file(d.file("bad.hlp"), "hlp06 not a help file");
    r = zarn::test::run({ZARN_TOOL_BIN, "hlp", "list", d.file("bad.hlp")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not a help file"), std::string::npos);
}
