// zarn-tool kap: encode a picture, read its information back, decode it to the same pixels.
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <string>

using zarn::test::read_file;
using zarn::test::run;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

// Builds a binary P6 picture of w x h pixels. The comment line in the header gives the encoder
// something to skip, and the five colours fit --depth 5 but are too many for --depth 2.
std::string ppm(int w, int h)
{
    std::string s = "P6\n# made by the test\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    const unsigned char colours[5][3] = {{0, 0, 0}, {255, 255, 255}, {219, 73, 150}, {94, 153, 193}, {1, 2, 3}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row y holds runs of y + 1 equal pixels starting at colour y % 5: row 0 changes at
            // each pixel, row 19 every 20, so one picture covers many run lengths. At x = 8, y = 3
            // the index is (8 / 4 + 3) % 5 = 0.
            const auto *c = colours[(x / (y + 1) + y) % 5];
            s.append(reinterpret_cast<const char *>(c), 3);
        }
    return s;
}

}  // namespace

TEST(KapTool, EncodeInfoDecodeRoundTrip)
{
    TempDir dir;
    const std::string in = ppm(500, 20);
    write_file(dir.file("in.ppm"), in);
    auto r = run({ZARN_TOOL_BIN, "kap", "encode", "--title", "Round Trip", "--depth", "5", "--ref",
                  "0,0,41.5,-70.5", "--ref", "499,0,41.5,-70.0", "--ref", "0,19,41.4,-70.5", "--lf",
                  dir.file("in.ppm"), dir.file("out.kap")});
    ASSERT_EQ(r.status, 0) << r.err;

    r = run({ZARN_TOOL_BIN, "kap", "info", dir.file("out.kap")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "size: 500 x 20\ndepth: 5\npalette: 5\nrefs: 3\ntitle: Round Trip\nfit order: 1\n"
              "fit status: 1\n");

    r = run({ZARN_TOOL_BIN, "kap", "decode", dir.file("out.kap"), dir.file("back.ppm")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string back = read_file(dir.file("back.ppm"));
    // The same pixels under the plain header.
    const std::string body = in.substr(in.size() - size_t(500 * 20 * 3));
    EXPECT_EQ(back, "P6\n500 20\n255\n" + body);
}

TEST(KapTool, RefusedPanelExitsWithTheReadersMessage)
{
    TempDir dir;
    // The length is given because the text holds a NUL: 16 characters of header lines plus the
    // bytes 1A 00 04 make 19.
    write_file(dir.file("bad.kap"), std::string("VER/3.0\r\nIFM/4\r\n\x1A\0\x04", 19));
    auto r = run({ZARN_TOOL_BIN, "kap", "decode", dir.file("bad.kap"), dir.file("out.ppm")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No BSB/ record found!"), std::string::npos) << r.err;
    // A refused panel must leave no output behind, not even an empty file.
    EXPECT_FALSE(zarn::test::file_exists(dir.file("out.ppm")));

    r = run({ZARN_TOOL_BIN, "kap", "info", dir.file("missing.kap")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
}

TEST(KapTool, EncodeRefusesBadInput)
{
    TempDir dir;
    write_file(dir.file("in.ppm"), ppm(10, 2));
    auto r = run({ZARN_TOOL_BIN, "kap", "encode", "--depth", "2", dir.file("in.ppm"), dir.file("o.kap")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("too many colours for the depth"), std::string::npos) << r.err;
    // The header promises 10 x 10 pixels of three bytes, 300 in all, and only three follow.
    write_file(dir.file("short.ppm"), "P6\n10 10\n255\nabc");
    r = run({ZARN_TOOL_BIN, "kap", "encode", dir.file("short.ppm"), dir.file("o.kap")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("truncated"), std::string::npos) << r.err;
    r = run({ZARN_TOOL_BIN, "kap", "encode", "--ref", "1,2", dir.file("in.ppm"), dir.file("o.kap")});
    // A --ref with two numbers in place of four is a command-line mistake, told apart from bad
    // input by status 2.
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(zarn::test::file_exists(dir.file("o.kap")));
}

// A chart cut short fails, names the rows it lacks and leaves no output; a chart that lost
// only its row index (every row found without it) decodes whole with a warning.
TEST(KapTool, CutChartNamesItsMissingRows)
{
    TempDir dir;
    const std::string in = ppm(60, 10);
    write_file(dir.file("in.ppm"), in);
    auto r = run({ZARN_TOOL_BIN, "kap", "encode", dir.file("in.ppm"), dir.file("whole.kap")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string whole = read_file(dir.file("whole.kap"));
    // Offset of row 7 from the row index: the file is cut just after its row number.
    const size_t index = (size_t(uint8_t(whole[whole.size() - 4])) << 24) | (size_t(uint8_t(whole[whole.size() - 3])) << 16) |
                         (size_t(uint8_t(whole[whole.size() - 2])) << 8) | size_t(uint8_t(whole[whole.size() - 1]));
    const size_t e = index + size_t{4} * 7;
    const size_t row7 = (size_t(uint8_t(whole[e])) << 24) | (size_t(uint8_t(whole[e + 1])) << 16) |
                        (size_t(uint8_t(whole[e + 2])) << 8) | size_t(uint8_t(whole[e + 3]));
    write_file(dir.file("cut.kap"), whole.substr(0, row7 + 1));

    r = run({ZARN_TOOL_BIN, "kap", "decode", dir.file("cut.kap"), dir.file("cut.ppm")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("damaged chart: rows 7-9 missing"), std::string::npos) << r.err;
    EXPECT_FALSE(zarn::test::file_exists(dir.file("cut.ppm"))) << "a failed decode left a file";
    EXPECT_EQ(zarn::test::dir_entries(dir.path()).size(), 3u) << "a temporary file was left";   // in.ppm, whole.kap, cut.kap
    const std::string body = in.substr(in.size() - size_t(60 * 10 * 3));

    // Only the index pointer lost: every row is there; the decode succeeds and says so.
    write_file(dir.file("tail.kap"), whole.substr(0, whole.size() - 4));
    r = run({ZARN_TOOL_BIN, "kap", "decode", dir.file("tail.kap"), dir.file("tail.ppm")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: row index damaged, rebuilt from the rows"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("tail.ppm")), "P6\n60 10\n255\n" + body);
}

// A width of two thousand million in a small file is refused before anything is sized from
// it: a message, no output, and memory far below what the header claims.
TEST(KapTool, HugeDeclaredWidthIsRefusedWithBoundedMemory)
{
    TempDir dir;
    write_file(dir.file("in.ppm"), ppm(60, 10));
    auto r = run({ZARN_TOOL_BIN, "kap", "encode", dir.file("in.ppm"), dir.file("c.kap")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string f = read_file(dir.file("c.kap"));
    const size_t at = f.find("RA=60,10");
    ASSERT_NE(at, std::string::npos);
    f.replace(at, 8, "RA=2000000000,10");
    write_file(dir.file("huge.kap"), f);
    r = run({ZARN_TOOL_BIN, "kap", "decode", dir.file("huge.kap"), dir.file("out.ppm")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("RA= width is wider than the chart's rows!"), std::string::npos) << r.err;
    EXPECT_FALSE(zarn::test::file_exists(dir.file("out.ppm")));
    EXPECT_FALSE(zarn::test::file_exists(dir.file("out.ppm.tmp")));
    EXPECT_LT(r.peak_kb, 100 * 1024);
}

// A decode cut short (the file size limit kills the tool part-way through its output, as a
// crash would) leaves the old output as it was; a file the user keeps as OUT.tmp is never
// the tool's scratch file.
TEST(KapTool, CutShortDecodeKeepsTheOldOutput)
{
    if (!zarn::test::have_program("prlimit"))
        GTEST_SKIP() << "prlimit not installed";
    TempDir dir;
    write_file(dir.file("in.ppm"), ppm(500, 200));
    auto r = run({ZARN_TOOL_BIN, "kap", "encode", dir.file("in.ppm"), dir.file("c.kap")});
    ASSERT_EQ(r.status, 0) << r.err;
    write_file(dir.file("out.ppm"), "old picture");
    write_file(dir.file("out.ppm.tmp"), "kept by the user");
    r = run({"prlimit", "--fsize=100000", ZARN_TOOL_BIN, "kap", "decode", dir.file("c.kap"),
             dir.file("out.ppm")});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(read_file(dir.file("out.ppm")), "old picture");
    EXPECT_EQ(read_file(dir.file("out.ppm.tmp")), "kept by the user");
    r = run({ZARN_TOOL_BIN, "kap", "decode", dir.file("c.kap"), dir.file("out.ppm")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("out.ppm")).size(), std::string("P6\n500 200\n255\n").size() + size_t{500} * 200 * 3);
    EXPECT_EQ(read_file(dir.file("out.ppm.tmp")), "kept by the user");
}
