// Chart reader: header records, panel checks, row decoding and bounds, on panels made by the
// chart writer (and a few made byte by byte where the writer would not make the fault).
#include "raster/kap.h"
#include "raster/kap_writer.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

const uint8_t *bytes(const std::string &s)
{
    return reinterpret_cast<const uint8_t *>(s.data());
}

std::vector<KapRgb> grey_palette(int n)
{
    std::vector<KapRgb> pal;
    for (int i = 0; i < n; ++i) {
        uint8_t v = uint8_t(i * 255 / (n > 1 ? n - 1 : 1));
        pal.push_back({v, uint8_t(255 - v), uint8_t(i)});
    }
    return pal;
}

// Runs of many lengths, different on every row, over all colours.
std::vector<uint8_t> pattern(int32_t w, int32_t h, int colours)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
        int32_t x = 0, run = 1 + y % 7;
        int c = y % colours;
        while (x < w) {
            for (int32_t i = 0; i < run && x < w; ++i)
                px[size_t(y) * size_t(w) + size_t(x++)] = uint8_t(c);
            c = (c + 1 + y) % colours;
            run = run * 3 % 401 + 1;   // up to 401: long runs need continuation bytes
        }
    }
    return px;
}

std::string record(const std::string &text, const char *key, size_t cap = 256)
{
    std::vector<char> out(cap + 1, 'x');
    if (!kap_header_record(bytes(text), text.size(), key, out.data(), cap))
        return "<missing>";
    return out.data();
}

// Writes the panel and returns its bytes (failing the test if the writer refuses).
std::string make_panel(int32_t w, int32_t h, const std::vector<uint8_t> &px,
                       const std::vector<KapRgb> &pal, const KapWriteOptions &opt = {})
{
    std::string err;
    std::string file = kap_write(w, h, px, pal, opt, &err);
    EXPECT_FALSE(file.empty()) << err;
    return file;
}

uint32_t be32_at(const std::string &f, size_t off)
{
    return (uint32_t(uint8_t(f[off])) << 24) | (uint32_t(uint8_t(f[off + 1])) << 16) |
           (uint32_t(uint8_t(f[off + 2])) << 8) | uint8_t(f[off + 3]);
}

void put_be32_at(std::string &f, size_t off, uint32_t v)
{
    f[off] = char(v >> 24);
    f[off + 1] = char(v >> 16);
    f[off + 2] = char(v >> 8);
    f[off + 3] = char(v);
}

// Offset of row r's entry in the row index.
size_t index_entry(const std::string &f, int32_t r)
{
    return be32_at(f, f.size() - 4) + 4 * size_t(r);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Header records.

struct RecordCase {
    const char *name;
    std::string text;
    const char *key;
    const char *expect;
};

TEST(KapHeader, RecordTable)
{
    const RecordCase cases[] = {
        {"lf", "VER/3.0\nBSB/NA=A,RA=10,20\n", "BSB/", "NA=A,RA=10,20"},
        {"crlf", "VER/3.0\r\nBSB/NA=A,RA=10,20\r\n", "BSB/", "NA=A,RA=10,20"},
        {"continuation lf", "KNP/SC=1\n    PR=MERCATOR\nIFM/4\n", "KNP/", "SC=1,PR=MERCATOR"},
        {"continuation crlf", "KNP/SC=1\r\n    PR=MERCATOR\r\n    UN=M\r\nIFM/4\r\n", "KNP/",
         "SC=1,PR=MERCATOR,UN=M"},
        {"three spaces do not continue", "KNP/SC=1\n   PR=X\n", "KNP/", "SC=1"},
        {"three spaces do not continue crlf", "KNP/SC=1\r\n   PR=X\r\n", "KNP/", "SC=1"},
        {"spaces beyond four stay crlf", "KNP/SC=1\r\n     PR=X\r\n", "KNP/", "SC=1, PR=X"},
        {"spaces beyond four stay", "KNP/SC=1\n      PR=X\n", "KNP/", "SC=1,  PR=X"},
        {"tab does not continue", "KNP/SC=1\n\tPR=X\n", "KNP/", "SC=1"},
        {"sub ends the text", "IFM/4\x1A\x01rest", "IFM/", "4"},
        {"key only at a line start", "CRR/see VER/9\nVER/3.0\n", "VER/", "3.0"},
        {"missing", "VER/3.0\nBSB/NA=A\n", "IFM/", "<missing>"},
        {"prefix K01 finds K01/", "CHK/1\nK01/NA=Only,FN=ONE.KAP\n", "K01", "/NA=Only,FN=ONE.KAP"},
        {"first of several", "RGB/1,1,2,3\nRGB/1,9,9,9\n", "RGB/1", ",1,2,3"},
        {"key at the very end", "VER/3.0\nIFM/", "IFM/", ""},
        {"continuation at the end", "KNP/A\n    ", "KNP/", "A,"},
        {"lone cr ends", "KNP/A\rB\n", "KNP/", "A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(record(c.text, c.key), c.expect) << c.name;
}

TEST(KapHeader, ValueIsCutToCapacity)
{
    const std::string text = "BSB/NA=ABCDEFGHIJ\n";
    EXPECT_EQ(record(text, "BSB/", 5), "NA=A");
    EXPECT_EQ(record(text, "BSB/", 1), "");
}

TEST(KapHeader, Fields)
{
    const std::string text = "BSB/NA=Harbor,NU=123\r\nK01/NA=One,TY=BASE\r\n    FN=ONE.KAP\r\nX/NA=\r\n";
    char out[64];
    auto field = [&](const char *key, const char *f) -> std::string {
        const char *r = kap_header_field(bytes(text), text.size(), key, f, out, sizeof out);
        return r ? r : "<none>";
    };
    EXPECT_EQ(field("BSB/", "NA="), "Harbor");
    EXPECT_EQ(field("BSB/", "NU="), "123");
    EXPECT_EQ(field("K01", "FN="), "ONE.KAP");   // from the continuation line
    EXPECT_EQ(field("K01", "NA="), "One");
    EXPECT_EQ(field("X/", "NA="), "");           // a field at the very end is empty
    EXPECT_EQ(field("BSB/", "RA="), "<none>");
    EXPECT_EQ(field("NOPE/", "NA="), "<none>");
    EXPECT_EQ(field("BSB/", nullptr), "NA=Harbor,NU=123");
}

// ---------------------------------------------------------------------------------------
// Chart-set files.

TEST(KapChartSet, OpensFromTheMapDirectoryAndReadsPanels)
{
    TempDir dir;
    write_file(dir.file("set.bsb"),
               "!\r\nVER/3.0\r\nCHK/2,1,2\r\nK01/NA=FIRST PANEL,NU=1,TY=BASE\r\n    FN=SET_1.KAP\r\n"
               "K02/NA=SECOND,NU=2,FN=SET_2.KAP\r\n");
    write_file(dir.file("other.bsb"), "CHK/1\r\nK01/NA=OTHER,FN=O.KAP\r\n");
    Result<ChartSet> opened = chart_set_open(dir.path(), "set.bsb");
    ASSERT_TRUE(opened) << opened.failure().Text();
    // A second set open at once is a value of its own.
    Result<ChartSet> other = chart_set_open(dir.path(), "other.bsb");
    ASSERT_TRUE(other) << other.failure().Text();
    ChartSet set = std::move(opened).value();
    char buf[256];
    ASSERT_TRUE(chart_set_record(set, "CHK/", buf, sizeof buf));
    EXPECT_STREQ(buf, "2,1,2");
    ASSERT_NE(chart_set_field(set, "K01/", "FN=", buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "SET_1.KAP");
    ASSERT_NE(chart_set_field(set, "K02/", "NA=", buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "SECOND");
    EXPECT_EQ(chart_set_field(set, "K03/", "NA=", buf, sizeof buf), nullptr);
    ASSERT_NE(chart_set_field(other.value(), "K01/", "NA=", buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "OTHER");
    chart_set_close(set);
    EXPECT_FALSE(chart_set_record(set, "CHK/", buf, sizeof buf));   // closed: nothing to search
}

TEST(KapChartSet, MissingFileGivesTheDialogText)
{
    TempDir dir;
    Result<ChartSet> opened = chart_set_open(dir.path(), "none.bsb");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.failure().system_error, ENOENT);
    EXPECT_EQ(opened.failure().Text(), "bsb_open_bsb: " + dir.path() + "/none.bsb\n" + std::strerror(ENOENT));
}

// ---------------------------------------------------------------------------------------
// Panels: every depth, both line ends, with and without continuation lines.

struct PanelCase {
    int depth;
    int colours;
    int32_t width, height;
    bool crlf;
    size_t wrap;
};

TEST(KapPanel, RoundTripTable)
{
    const PanelCase cases[] = {
        {1, 1, 37, 5, true, 72},    {2, 3, 390, 4, false, 72}, {3, 7, 200, 9, true, 0},
        {4, 15, 1000, 6, false, 40}, {5, 31, 301, 5, true, 72}, {6, 63, 129, 7, false, 72},
        {7, 127, 777, 4, true, 30},  {7, 2, 5, 3, false, 72},   {4, 2, 40000, 2, true, 72},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " colours " << c.colours << " width "
                                        << c.width << (c.crlf ? " crlf" : " lf") << " wrap " << c.wrap);
        KapWriteOptions opt;
        opt.depth = c.depth;
        opt.crlf = c.crlf;
        opt.wrap = c.wrap;
        opt.title = "Test Harbor";
        opt.refs = {{0, 0, 41.5, -70.5}, {c.width - 1, c.height - 1, 41.0, -70.0}};
        const auto pal = grey_palette(c.colours);
        const auto px = pattern(c.width, c.height, c.colours);
        const std::string file = make_panel(c.width, c.height, px, pal, opt);
        if (c.wrap == 30) {
            EXPECT_NE(file.find(c.crlf ? "\r\n    " : "\n    "), std::string::npos);
        }
        if (!c.crlf) {
            EXPECT_EQ(file.substr(0, file.find('\0')).find('\r'), std::string::npos);
        }

        ChartPanel p;
        std::string msg;
        ASSERT_EQ(kap_open_memory(p, bytes(file), file.size(), &msg), KapOpenError::none) << msg;
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.depth, c.depth);
        EXPECT_EQ(p.declared_depth, c.depth);
        EXPECT_EQ(kap_panel_title(p), "Test Harbor");
        const auto got_pal = kap_panel_palette(p);
        ASSERT_EQ(got_pal.size(), pal.size());
        for (size_t i = 0; i < pal.size(); ++i)
            EXPECT_TRUE(got_pal[i].red == pal[i].red && got_pal[i].green == pal[i].green &&
                        got_pal[i].blue == pal[i].blue)
                << "RGB/" << i + 1;
        char ref[90];
        EXPECT_TRUE(kap_panel_record(p, "REF/2,", ref, sizeof ref));

        std::vector<uint8_t> row(size_t(c.width));
        for (int32_t y = 0; y < c.height; ++y) {
            ASSERT_EQ(kap_panel_decode(p, y, row.data(), c.width), KapRow::ok) << "row " << y;
            ASSERT_EQ(0, std::memcmp(row.data(), px.data() + size_t(y) * size_t(c.width), row.size()))
                << "row " << y;
        }
        // Thinned decoding from a starting column: the pixels a zoomed view shows.
        for (int32_t step : {2, 3, 4, 12}) {
            for (int32_t first : {0, 1, c.width / 3}) {
                const int32_t n = (c.width - first + step - 1) / step;
                std::vector<uint8_t> thin(size_t(n) + 1, 0xEE);
                const int32_t y = c.height - 1;
                ASSERT_EQ(kap_panel_decode(p, y, thin.data(), n, first, step), KapRow::ok);
                for (int32_t i = 0; i < n; ++i)
                    ASSERT_EQ(thin[size_t(i)], px[size_t(y) * size_t(c.width) + size_t(first + i * step)])
                        << "step " << step << " first " << first << " i " << i;
                EXPECT_EQ(thin[size_t(n)], 0xEE) << "wrote past the requested pixels";
            }
        }
    }
}

TEST(KapPanel, LongRunUsesContinuationBytes)
{
    // Depth 4: 390 pixels of palette index 0 are the run bytes 0x8B 0x05
    // (colour 1, count (0x03 << 7) | 0x05 = 389); one pixel of index 1 follows.
    std::vector<uint8_t> px(391, 0);
    px[390] = 1;
    KapWriteOptions opt;
    opt.depth = 4;
    const std::string file = make_panel(391, 1, px, grey_palette(2), opt);
    const uint32_t row0 = be32_at(file, index_entry(file, 0));
    EXPECT_EQ(file.substr(row0, 5), std::string("\x01\x8B\x05\x10\x00", 5));

    ChartPanel p;
    ASSERT_EQ(kap_open_memory(p, bytes(file), file.size()), KapOpenError::none);
    std::vector<uint8_t> row(391, 0xEE);
    ASSERT_EQ(kap_panel_decode(p, 0, row.data(), 391), KapRow::ok);
    EXPECT_EQ(row, px);
}

TEST(KapPanel, DepthSevenNeedsContinuationForAnyLongerRun)
{
    std::vector<uint8_t> px = {5, 5, 6};
    KapWriteOptions opt;
    opt.depth = 7;
    const std::string file = make_panel(3, 1, px, grey_palette(7), opt);
    const uint32_t row0 = be32_at(file, index_entry(file, 0));
    // colour 6 with the continuation bit, count 1 in the next byte; then colour 7, one pixel.
    EXPECT_EQ(file.substr(row0, 5), std::string("\x01\x86\x01\x07\x00", 5));
    ChartPanel p;
    ASSERT_EQ(kap_open_memory(p, bytes(file), file.size()), KapOpenError::none);
    std::vector<uint8_t> row(3);
    ASSERT_EQ(kap_panel_decode(p, 0, row.data(), 3), KapRow::ok);
    EXPECT_EQ(row, px);
}

TEST(KapPanel, RowsOutsideThePanelReadAsZero)
{
    const std::string file = make_panel(50, 4, std::vector<uint8_t>(200, 3), grey_palette(5));
    ChartPanel p;
    ASSERT_EQ(kap_open_memory(p, bytes(file), file.size()), KapOpenError::none);
    for (int32_t r : {4, 5, 1000000, -1}) {
        std::vector<uint8_t> row(50, 0xEE);
        EXPECT_EQ(kap_panel_decode(p, r, row.data(), 50), KapRow::outside) << r;
        EXPECT_EQ(row, std::vector<uint8_t>(50, 0)) << r;
    }
}

TEST(KapPanel, ShortRowFillsTheRestWithZero)
{
    // A row whose runs cover fewer pixels than the width: the rest reads as index 0.
    const std::string file = make_panel(10, 1, std::vector<uint8_t>(10, 2), grey_palette(3));
    ChartPanel p;
    ASSERT_EQ(kap_open_memory(p, bytes(file), file.size()), KapOpenError::none);
    std::vector<uint8_t> row(16, 0xEE);
    EXPECT_EQ(kap_panel_decode(p, 0, row.data(), 16), KapRow::short_);
    EXPECT_EQ(row, std::vector<uint8_t>({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------------------
// Refused panels: each fault in one table.

struct BadCase {
    const char *name;
    KapOpenError error;
    const char *message;
    std::string (*make)();
};

namespace {

std::string good_panel(const KapWriteOptions &opt = {})
{
    return kap_write(8, 3, std::vector<uint8_t>(24, 1), grey_palette(3), opt);
}

std::string replace(std::string s, const std::string &from, const std::string &to)
{
    size_t at = s.find(from);
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

}  // namespace

TEST(KapPanel, RefusedTable)
{
    const BadCase cases[] = {
        {"no nul", KapOpenError::header, "No end of the chart header found!\n",
         [] { return std::string("VER/3.0\r\nBSB/RA=1,1\r\nIFM/1\r\n"); }},
        {"no BSB/", KapOpenError::header, "No BSB/ record found!\n",
         [] { return replace(good_panel(), "BSB/", "BSX/"); }},
        {"no RA=", KapOpenError::header, "No RA= found!\n",
         [] { return replace(good_panel(), "RA=", "RX="); }},
        {"bad RA=", KapOpenError::header, "Invalid RA= values!\n",
         [] { return replace(good_panel(), "RA=8,3", "RA=8;3"); }},
        {"RA= zero", KapOpenError::header, "Invalid RA= values!\n",
         [] { return replace(good_panel(), "RA=8,3", "RA=0,3"); }},
        {"RA= negative", KapOpenError::header, "Invalid RA= values!\n",
         [] { return replace(good_panel(), "RA=8,3", "RA=8,-3"); }},
        {"no IFM/", KapOpenError::header, "No IFM/ found\n",
         [] { return replace(good_panel(), "IFM/", "IFX/"); }},
        {"bad IFM/", KapOpenError::header, "Invalid IFM value!\n",
         [] { return replace(good_panel(), "IFM/2", "IFM/x"); }},
        {"depth 0 both", KapOpenError::header, "Invalid IFM value!\n",
         [] {
             KapWriteOptions o;
             o.depth_byte = 0;
             return replace(good_panel(o), "IFM/2", "IFM/0");
         }},
        {"depth 8 both", KapOpenError::header, "Invalid IFM value!\n",
         [] {
             KapWriteOptions o;
             o.depth_byte = 8;
             return replace(good_panel(o), "IFM/2", "IFM/8");
         }},
        {"depth byte differs from IFM/", KapOpenError::silent, nullptr,
         [] {
             KapWriteOptions o;
             o.depth = 4;
             o.depth_byte = 3;
             return good_panel(o);
         }},
        {"no VER/", KapOpenError::silent, nullptr,
         [] {
             KapWriteOptions o;
             o.write_ver = false;
             return good_panel(o);
         }},
        {"no row numbered inside RA=", KapOpenError::header, "Row index points outside the file!\n",
         [] {
             // One row, numbered 9 of 1, and an index pointer of all ones: the walk finds
             // nothing it could index.
             return std::string("VER/3.0\nBSB/NA=T,RA=8,1\nIFM/2\nRGB/1,0,0,0\n\x1A") +
                    std::string("\0\x02\x09\x47\x00\xFF\xFF\xFF\xFF", 9);
         }},
        {"nothing after the depth byte", KapOpenError::header, "No raster data found!\n",
         [] {
             std::string f = good_panel();
             return f.substr(0, f.find('\0') + 2);
         }},
        {"empty", KapOpenError::header, "No end of the chart header found!\n",
         [] { return std::string(); }},
    };
    for (const auto &c : cases) {
        const std::string file = c.make();
        ChartPanel p;
        std::string msg;
        EXPECT_EQ(kap_open_memory(p, bytes(file), file.size(), &msg), c.error) << c.name;
        if (c.message) {
            EXPECT_EQ(msg, c.message) << c.name;
        }
        EXPECT_EQ(p.mapping, nullptr) << c.name << ": a refused panel stays closed";
        std::vector<uint8_t> row(8, 0xEE);
        EXPECT_EQ(kap_panel_decode(p, 0, row.data(), 8), KapRow::outside) << c.name;
    }
}

TEST(KapPanel, BadRowOffsetsReadAsZero)
{
    std::string g = kap_write(8, 4, std::vector<uint8_t>(32, 2), grey_palette(3), {});
    const size_t ix = be32_at(g, g.size() - 4);
    put_be32_at(g, ix + 0, uint32_t(g.size()));
    put_be32_at(g, ix + 4, 0x7FFFFFF0u);
    put_be32_at(g, ix + 8, uint32_t(g.find('\0')));
    // The last row starts three bytes before the end, inside the index pointer: whatever
    // those bytes say, decoding stops at the end of the file.
    put_be32_at(g, ix + 12, uint32_t(g.size() - 3));

    ChartPanel p;
    ASSERT_EQ(kap_open_memory(p, bytes(g), g.size()), KapOpenError::none);
    std::vector<uint8_t> row(8, 0xEE);
    EXPECT_EQ(kap_panel_decode(p, 0, row.data(), 8), KapRow::bad);
    EXPECT_EQ(row, std::vector<uint8_t>(8, 0));
    EXPECT_EQ(kap_panel_decode(p, 1, row.data(), 8), KapRow::bad);
    EXPECT_EQ(kap_panel_decode(p, 2, row.data(), 8), KapRow::bad);
    // Three bytes cannot cover a thousand pixels: the row ends short, the rest zero.
    std::vector<uint8_t> wide(1000, 0xEE);
    EXPECT_EQ(kap_panel_decode(p, 3, wide.data(), 1000), KapRow::short_);
    EXPECT_EQ(wide[999], 0);
}

// A file whose tail is cut or damaged has lost its row index, not its rows: the rows before
// the damage are found by walking the row data and decode as in the whole file; the rest
// read as missing.
TEST(KapPanel, DamagedTailRowsFoundByWalkingTheRows)
{
    const int32_t w = 40, h = 6;
    const std::vector<uint8_t> px = pattern(w, h, 5);
    const std::string whole = make_panel(w, h, px, grey_palette(5));
    const size_t index = be32_at(whole, whole.size() - 4);
    const size_t row4 = be32_at(whole, index_entry(whole, 4));
    struct Case {
        const char *name;
        std::string file;
        int32_t rows_kept;   // rows 0 .. rows_kept - 1 decode whole
    };
    std::string beyond = whole, past_end = whole, into_header = whole;
    put_be32_at(beyond, beyond.size() - 4, uint32_t(beyond.size()));
    put_be32_at(past_end, past_end.size() - 4, uint32_t(index + 8));
    put_be32_at(into_header, into_header.size() - 4, 4);
    const Case cases[] = {
        {"index pointer gone", whole.substr(0, whole.size() - 4), h},
        {"index pointer cut in two", whole.substr(0, whole.size() - 2), h},
        {"index cut in the middle", whole.substr(0, index + 10), h},
        {"cut inside row 4", whole.substr(0, row4 + 2), 4},
        {"cut just before row 4", whole.substr(0, row4), 4},
        {"index beyond the file", beyond, h},
        {"index runs past the end", past_end, h},
        {"index into the header", into_header, h},
    };
    for (const auto &c : cases) {
        // An exact-size copy, so that a read past its end is caught by the address sanitizer.
        const std::vector<uint8_t> exact(c.file.begin(), c.file.end());
        ChartPanel p;
        std::string msg;
        ASSERT_EQ(kap_open_memory(p, exact.data(), exact.size(), &msg), KapOpenError::none) << c.name << msg;
        EXPECT_TRUE(p.index_rebuilt) << c.name;
        std::vector<uint8_t> row(static_cast<size_t>(w));
        for (int32_t y = 0; y < h; ++y) {
            const KapRow got = kap_panel_decode(p, y, row.data(), w);
            if (y < c.rows_kept) {
                EXPECT_EQ(got, KapRow::ok) << c.name << " row " << y;
                EXPECT_TRUE(std::equal(row.begin(), row.end(), px.begin() + static_cast<std::ptrdiff_t>(y) * w)) << c.name << " row " << y;
            } else {
                EXPECT_NE(got, KapRow::ok) << c.name << " row " << y;
            }
        }
    }
    // The whole file keeps its own index.
    ChartPanel p;
    ASSERT_EQ(kap_open_memory(p, bytes(whole), whole.size()), KapOpenError::none);
    EXPECT_FALSE(p.index_rebuilt);
}

// A header may declare a size its rows cannot fill; nothing is sized from it.
TEST(KapPanel, WidthTheRowsCannotReachIsRefused)
{
    const std::string f = replace(good_panel(), "RA=8,3", "RA=2000000000,3");
    ChartPanel p;
    std::string msg;
    EXPECT_EQ(kap_open_memory(p, bytes(f), f.size(), &msg), KapOpenError::header);
    EXPECT_EQ(msg, "RA= width is wider than the chart's rows!\n");
    // Rows of 8 pixels: a width of 16 is rows cut short (shown as far as they go), one of 17
    // is more than twice anything the rows hold.
    const std::string cut = replace(good_panel(), "RA=8,3", "RA=16,3");
    EXPECT_EQ(kap_open_memory(p, bytes(cut), cut.size(), &msg), KapOpenError::none) << msg;
    EXPECT_EQ(kap_panel_decode(p, 0, std::vector<uint8_t>(16).data(), 16), KapRow::short_);
    const std::string wide = replace(good_panel(), "RA=8,3", "RA=17,3");
    EXPECT_EQ(kap_open_memory(p, bytes(wide), wide.size(), &msg), KapOpenError::header);
}

TEST(KapPanel, RowWithoutTerminatorStopsAtTheEndOfTheFile)
{
    // Built by hand: header, NUL, depth, a one-entry index, then the only row, cut short:
    // its last run byte announces a continuation byte, and only the 4-byte index pointer
    // follows. The pointer's bytes are read as the row's runs; nothing past the file is.
    std::string f = "VER/3.0\nBSB/NA=T,RA=400,1\nIFM/4\nRGB/1,0,0,0\nRGB/2,9,9,9\n";
    f += '\x1A';
    f += '\0';
    f += '\x04';
    const size_t index = f.size();
    f += std::string(4, '\0');
    const size_t row = f.size();
    f += "\x01\x10\x8B";   // row 1; colour 2 for one pixel; colour 1 continued...
    put_be32_at(f, index, uint32_t(row));
    std::string tail(4, '\0');
    put_be32_at(tail, 0, uint32_t(index));
    f += tail;

    // Decode from a copy that ends exactly at the file's end, so a read past it is caught
    // by the address sanitizer.
    std::vector<uint8_t> exact(f.begin(), f.end());
    ChartPanel p;
    std::string msg;
    ASSERT_EQ(kap_open_memory(p, exact.data(), exact.size(), &msg), KapOpenError::none) << msg;
    std::vector<uint8_t> out(401, 0xEE);
    EXPECT_EQ(kap_panel_decode(p, 0, out.data(), 400), KapRow::short_);
    EXPECT_EQ(out[0], 1);
    for (size_t i = 1; i < 400; ++i)
        ASSERT_EQ(out[i], 0) << i;
    EXPECT_EQ(out[400], 0xEE);
}

// ---------------------------------------------------------------------------------------
// A chart opened from the map directory into the caller's panel.

TEST(KapChart, FoldsTheNameAndFallsBackToItAsWritten)
{
    TempDir dir;
    KapWriteOptions a, b;
    a.title = "lower";
    b.title = "upper";
    write_file(dir.file("both_1.kap"), good_panel(a));
    write_file(dir.file("BOTH_1.KAP"), good_panel(b));
    write_file(dir.file("ONLY_2.KAP"), good_panel(b));

    ChartPanel panel;
    ASSERT_TRUE(kap_open_chart(panel, dir.path(), "BOTH_1.KAP"));
    EXPECT_EQ(kap_panel_title(panel), "lower");
    ASSERT_TRUE(kap_open_chart(panel, dir.path(), "ONLY_2.KAP"));
    EXPECT_EQ(kap_panel_title(panel), "upper");
    // A name already folded (as the map history keeps it) still finds the upper-case file.
    ASSERT_TRUE(kap_open_chart(panel, dir.path(), "only_2.kap"));
    EXPECT_EQ(kap_panel_title(panel), "upper");
    EXPECT_EQ(kap_resolve_path(dir.path(), "Only_2.Kap"), dir.file("ONLY_2.KAP"));
    EXPECT_EQ(kap_resolve_path(dir.path(), "NONE.KAP"), dir.file("none.kap"));
    int32_t w = 0, h = 0, d = 0;
    ASSERT_TRUE(kap_panel_size(panel, &w, &h, &d));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(d, 2);
    KapRgb c;
    EXPECT_TRUE(kap_panel_rgb(panel, 3, &c));
    EXPECT_EQ(c.red, 255);
    EXPECT_FALSE(kap_panel_rgb(panel, 4, &c));
    std::vector<uint8_t> row(8);
    kap_panel_decode(panel, 0, row.data(), 8);
    EXPECT_EQ(row, std::vector<uint8_t>(8, 1));

    // Two panels open at once are two values: neither reads the other's file.
    ChartPanel other;
    ASSERT_TRUE(kap_open_chart(other, dir.path(), "both_1.kap"));
    EXPECT_EQ(kap_panel_title(other), "lower");
    EXPECT_EQ(kap_panel_title(panel), "upper");
    kap_close(panel);
    EXPECT_EQ(panel.mapping, nullptr);
    EXPECT_EQ(kap_panel_title(other), "lower");
}

// How an opening fails, said by the result and never on standard error: the file name with
// the system's error, the header check's text, or nothing for a panel the reader refuses
// without a word. Each failure leaves the panel closed, even one that held a chart.
TEST(KapChart, FailuresAreTheResultsTextAndLeaveNoPanel)
{
    TempDir dir;
    write_file(dir.file("ok.kap"), good_panel());
    write_file(dir.file("bad.kap"), replace(good_panel(), "IFM/", "IFX/"));
    KapWriteOptions o;
    o.write_ver = false;
    write_file(dir.file("nover.kap"), good_panel(o));
    const struct {
        const char *name;
        std::string message;
        int system_error;
    } cases[] = {
        {"Missing.KAP", "bsb_open_kap: " + dir.path() + "/missing.kap", ENOENT},
        {"bad.kap", "No IFM/ found\n", 0},
        {"nover.kap", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChartPanel panel;
        ASSERT_TRUE(kap_open_chart(panel, dir.path(), "ok.kap"));
        testing::internal::CaptureStderr();
        const Result<void> r = kap_open_chart(panel, dir.path(), c.name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.failure().message, c.message);
        EXPECT_EQ(r.failure().system_error, c.system_error);
        EXPECT_EQ(panel.mapping, nullptr);
    }
}

TEST(KapWriter, RefusesWhatDoesNotFit)
{
    std::string err;
    EXPECT_TRUE(kap_write(2, 1, {0, 3}, grey_palette(3), {}, &err).empty());
    EXPECT_EQ(err, "pixel index beyond the palette");
    KapWriteOptions o;
    o.depth = 2;
    EXPECT_TRUE(kap_write(2, 1, {0, 1}, grey_palette(4), o, &err).empty());
    EXPECT_EQ(err, "too many colours for the depth");
    EXPECT_TRUE(kap_write(2, 2, {0, 1}, grey_palette(2), {}, &err).empty());
    EXPECT_EQ(kap_depth_for(1), 1);
    EXPECT_EQ(kap_depth_for(3), 2);
    EXPECT_EQ(kap_depth_for(4), 3);
    EXPECT_EQ(kap_depth_for(127), 7);
}
