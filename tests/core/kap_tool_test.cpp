// zarn-tool kap: encode a picture, read its information back, decode it to the same pixels.
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <string>

using zarn::test::read_file;
using zarn::test::run;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

std::string ppm(int w, int h)
{
    std::string s = "P6\n# made by the test\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    const unsigned char colours[5][3] = {{0, 0, 0}, {255, 255, 255}, {219, 73, 150}, {94, 153, 193}, {1, 2, 3}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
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
    write_file(dir.file("bad.kap"), std::string("VER/3.0\r\nIFM/4\r\n\x1A\0\x04", 19));
    auto r = run({ZARN_TOOL_BIN, "kap", "decode", dir.file("bad.kap"), dir.file("out.ppm")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No BSB/ record found!"), std::string::npos) << r.err;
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
    write_file(dir.file("short.ppm"), "P6\n10 10\n255\nabc");
    r = run({ZARN_TOOL_BIN, "kap", "encode", dir.file("short.ppm"), dir.file("o.kap")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("truncated"), std::string::npos) << r.err;
    r = run({ZARN_TOOL_BIN, "kap", "encode", "--ref", "1,2", dir.file("in.ppm"), dir.file("o.kap")});
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(zarn::test::file_exists(dir.file("o.kap")));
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
    EXPECT_EQ(read_file(dir.file("out.ppm")).size(), std::string("P6\n500 200\n255\n").size() + 500 * 200 * 3);
    EXPECT_EQ(read_file(dir.file("out.ppm.tmp")), "kept by the user");
}
