// The compiled-in images: well-formed XPM, the counts and sizes the program lays out
// buttons and overlays by, and the exact pixels of the images whose look is fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/builtin_images_data.h"

namespace {

// An XPM array decoded into colour strings ("#rrggbb" or "None"), row-major.
struct Decoded {
  int width = 0, height = 0, hot_x = -1, hot_y = -1;
  std::vector<std::string> pixels;
  std::set<std::string> colours;
  const std::string &at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Decodes and checks the structure: header, colour table, rows of the right length,
// every pixel symbol defined. Fails the current test on any defect.
Decoded Decode(XpmData xpm, const std::string &what) {
  Decoded d;
  int ncolours = 0, cpp = 0;
  EXPECT_NE(xpm, nullptr) << what;
  if (xpm == nullptr) return d;
  int n = std::sscanf(xpm[0], "%d %d %d %d %d %d", &d.width, &d.height, &ncolours, &cpp,
                      &d.hot_x, &d.hot_y);
  EXPECT_TRUE(n == 4 || n == 6) << what << ": header \"" << xpm[0] << "\"";
  if (n != 6) d.hot_x = d.hot_y = -1;
  EXPECT_GT(d.width, 0) << what;
  EXPECT_GT(d.height, 0) << what;
  EXPECT_GT(ncolours, 0) << what;
  EXPECT_TRUE(cpp == 1 || cpp == 2) << what;
  if (d.width <= 0 || d.height <= 0 || ncolours <= 0 || cpp < 1 || cpp > 2) return d;

  std::map<std::string, std::string> table;
  for (int i = 0; i < ncolours; i++) {
    std::string line = xpm[1 + i];
    EXPECT_GT(line.size(), size_t(cpp)) << what << ": colour line " << i;
    std::string sym = line.substr(0, cpp);
    std::istringstream rest(line.substr(cpp));
    std::string key, value;
    rest >> key >> value;
    EXPECT_EQ(key, "c") << what << ": colour line \"" << line << "\"";
    bool hex = value.size() == 7 && value[0] == '#' &&
               value.find_first_not_of("0123456789abcdef", 1) == std::string::npos;
    EXPECT_TRUE(hex || value == "None") << what << ": colour \"" << value << "\"";
    EXPECT_EQ(table.count(sym), 0u) << what << ": symbol defined twice";
    table[sym] = value;
  }
  for (int y = 0; y < d.height; y++) {
    std::string row = xpm[1 + ncolours + y];
    EXPECT_EQ(row.size(), size_t(d.width * cpp)) << what << ": row " << y;
    for (int x = 0; x < d.width; x++) {
      auto it = table.find(row.substr(size_t(x) * cpp, cpp));
      EXPECT_NE(it, table.end()) << what << ": undefined symbol at " << x << "," << y;
      std::string c = it == table.end() ? "?" : it->second;
      d.pixels.push_back(c);
      d.colours.insert(c);
    }
  }
  return d;
}

struct Size {
  int w, h;
};

void ExpectSize(XpmData xpm, Size want, const std::string &what) {
  Decoded d = Decode(xpm, what);
  EXPECT_EQ(d.width, want.w) << what;
  EXPECT_EQ(d.height, want.h) << what;
  int w = 0, h = 0;
  EXPECT_TRUE(xpm_image_size(xpm, &w, &h)) << what;
  EXPECT_EQ(w, want.w) << what;
  EXPECT_EQ(h, want.h) << what;
}

// Colour runs met when walking from (x, y) in direction (dx, dy) to the edge.
std::vector<std::string> Runs(const Decoded &d, int x, int y, int dx, int dy) {
  std::vector<std::string> runs;
  for (; x >= 0 && y >= 0 && x < d.width && y < d.height; x += dx, y += dy)
    if (runs.empty() || runs.back() != d.at(x, y)) runs.push_back(d.at(x, y));
  return runs;
}

TEST(BuiltinImages, ToolbarIsNineteenTwentyTwoSquareButOneEighteen) {
  int small = 0;
  for (int i = 0; i < kToolbarImages; i++) {
    Decoded d = Decode(toolbar_xpm[i], "toolbar " + std::to_string(i));
    bool big = d.width == 22 && d.height == 22;
    bool little = d.width == 18 && d.height == 18;
    EXPECT_TRUE(big || little) << "toolbar " << i << ": " << d.width << "x" << d.height;
    small += little;
    // Transparent parts take the toolbar's colour through the symbol "None".
    EXPECT_EQ(d.colours.count("None"), 1u) << "toolbar " << i;
  }
  EXPECT_EQ(small, 1);
  // Shown buttons are laid out every 28 pixels; a shown 18 x 18 one would sit apart.
  for (int shown : {TB_OPEN, TB_SAVE, TB_PRINT, TB_DRAW, TB_STAMP, TB_ROUTE, TB_LEGEND,
                    TB_OVERVIEW, TB_ZOOM_IN, TB_ZOOM_OUT, TB_TRACKING, TB_HELP})
    ExpectSize(toolbar_xpm[shown], {22, 22}, "shown toolbar " + std::to_string(shown));
}

TEST(BuiltinImages, HelpToolbarAndMotionFrames) {
  for (int i = 0; i < kHelpToolbarImages; i++) {
    ExpectSize(help_toolbar_xpm[i], {22, 22}, "help toolbar " + std::to_string(i));
    EXPECT_EQ(Decode(help_toolbar_xpm[i], "help").colours.count("None"), 1u);
  }
  std::vector<Decoded> frames;
  for (int i = 0; i < kMotionImages; i++) {
    ExpectSize(motion_xpm[i], {22, 22}, "motion " + std::to_string(i));
    frames.push_back(Decode(motion_xpm[i], "motion"));
  }
  // Each frame differs from the one before it, the last from the first (it wraps).
  for (int i = 0; i < kMotionImages; i++)
    EXPECT_NE(frames[i].pixels, frames[(i + 1) % kMotionImages].pixels) << "frame " << i;
}

TEST(BuiltinImages, GroupSizes) {
  struct Case {
    const XpmData *group;
    int count;
    Size size;
    const char *what;
  } cases[] = {
      {feature_xpm, kFeatureImages, {39, 23}, "feature"},
      {pbutton_xpm, kPbuttonImages, {16, 16}, "pbutton"},
      {&legend_xpm_data, 1, {200, 357}, "legend"},
      {&splash_xpm_data, 1, {293, 239}, "splash"},
      {&speedo100_xpm_data, 1, {162, 162}, "speedo100"},
      {&speedo200_xpm_data, 1, {162, 162}, "speedo200"},
      {&speedo999_xpm_data, 1, {162, 162}, "speedo999"},
      {&dir_opened_xpm_data, 1, {16, 16}, "dir_opened"},
      {&dir_closed_xpm_data, 1, {16, 16}, "dir_closed"},
      {&map_icon_xpm_data, 1, {16, 16}, "map"},
  };
  for (const Case &c : cases)
    for (int i = 0; i < c.count; i++)
      ExpectSize(c.group[i], c.size, std::string(c.what) + " " + std::to_string(i));
}

TEST(BuiltinImages, StampsFitTheirDrawnSquareAndHaveATransparentPart) {
  for (int i = 0; i < kObjectImages; i++) {
    std::string what = "object " + std::to_string(i);
    Decoded d = Decode(object_xpm[i], what);
    EXPECT_TRUE(d.width >= 16 && d.width <= 18 && d.height >= 16 && d.height <= 18)
        << what << ": " << d.width << "x" << d.height;
    // Only the top-left 16 x 16 pixels are copied onto the map, through the mask.
    EXPECT_EQ(d.colours.count("None"), 1u) << what;
    for (int y = 0; y < d.height; y++) {
      for (int x = 0; x < d.width; x++) {
        if (x >= 16 || y >= 16) {
          EXPECT_EQ(d.at(x, y), "None") << what << " at " << x << "," << y;
        }
      }
    }
  }
}

// 0..255 brightness of an opaque "#rrggbb" pixel.
int Brightness(const std::string &c) {
  unsigned r = 0, g = 0, b = 0;
  if (std::sscanf(c.c_str(), "#%2x%2x%2x", &r, &g, &b) != 3) return -1;
  return int((299 * r + 587 * g + 114 * b) / 1000);
}

// The program writes text over these pictures; the ground under it must let it be read.
TEST(BuiltinImages, TextDrawnOverPicturesStaysLegible) {
  struct Box {
    XpmData xpm;
    int x0, y0, x1, y1;  // inclusive
    bool light;          // light ground for black text, else dark ground for white text
    const char *what;
  } boxes[] = {
      // Splash: black text in the 6 x 13 default font at the baselines given.
      {splash_xpm_data, 140, 19, 180, 32, true, "splash company word"},
      {splash_xpm_data, 110, 109, 178, 122, true, "splash version"},
      {splash_xpm_data, 80, 139, 240, 152, true, "splash build date"},
      // Dials: the white unit label centred at baseline 145.
      {speedo100_xpm_data, 62, 135, 100, 146, false, "speedo100 unit"},
      {speedo200_xpm_data, 62, 135, 100, 146, false, "speedo200 unit"},
      {speedo999_xpm_data, 62, 135, 100, 146, false, "speedo999 unit"},
  };
  for (const Box &b : boxes) {
    Decoded d = Decode(b.xpm, b.what);
    ASSERT_GT(d.width, b.x1) << b.what;
    ASSERT_GT(d.height, b.y1) << b.what;
    for (int y = b.y0; y <= b.y1; y++)
      for (int x = b.x0; x <= b.x1; x++) {
        int v = Brightness(d.at(x, y));
        if (b.light)
          EXPECT_GE(v, 170) << b.what << " at " << x << "," << y;
        else
          EXPECT_TRUE(v >= 0 && v <= 70) << b.what << " at " << x << "," << y;
      }
  }
}

TEST(BuiltinImages, PositionMarksAreRingsWithABlackCentre) {
  const char *colour[3] = {"#ff0000", "#ffff00", "#00ff00"};
  for (int k = 0; k < 3; k++) {
    std::string what = "mark " + std::to_string(k);
    Decoded d = Decode(mark_xpm[k], what);
    ASSERT_EQ(d.width, 16) << what;
    ASSERT_EQ(d.height, 16) << what;
    EXPECT_EQ(d.colours, (std::set<std::string>{"None", "#000000", colour[k]})) << what;
    // The 2 x 2 centre sits where DrawMark puts the position (x - 7, y - 7 is the corner).
    for (int y = 7; y <= 8; y++)
      for (int x = 7; x <= 8; x++) EXPECT_EQ(d.at(x, y), "#000000") << what;
    // Outwards from the centre in each direction: centre, hole, outline, ring, outline.
    std::vector<std::string> ring = {"#000000", "None", "#000000", colour[k], "#000000"};
    struct Walk {
      int x, y, dx, dy;
    } walks[] = {{8, 7, 1, 0}, {7, 7, -1, 0}, {7, 8, 0, 1}, {7, 7, 0, -1}, {8, 8, 1, 1}};
    for (const Walk &w : walks) {
      std::vector<std::string> runs = Runs(d, w.x, w.y, w.dx, w.dy);
      if (runs.size() == 6) {
        EXPECT_EQ(runs.back(), "None") << what;
        runs.pop_back();
      }
      EXPECT_EQ(runs, ring) << what << " walking " << w.dx << "," << w.dy;
    }
    for (int c : {0, 15})
      for (int r : {0, 15}) EXPECT_EQ(d.at(c, r), "None") << what << " corner";
  }
}

TEST(BuiltinImages, OtherMarksAndTheRecordingIndicator) {
  for (int k = 3; k < 6; k++) ExpectSize(mark_xpm[k], {16, 16}, "mark " + std::to_string(k));
  ExpectSize(mark_xpm[MARK_RECORDING], {10, 11}, "recording mark");
  // The status bar shows only its top-left 9 x 9 pixels: the picture must be there.
  Decoded d = Decode(mark_xpm[MARK_RECORDING], "recording mark");
  ASSERT_EQ(d.width, 10);
  EXPECT_NE(d.at(4, 4), "None");
  for (int y = 0; y < d.height; y++) {
    for (int x = 0; x < d.width; x++) {
      if (x >= 9 || y >= 9) {
        EXPECT_EQ(d.at(x, y), "None") << x << "," << y;
      }
    }
  }
}

TEST(BuiltinImages, WaypointIsARedRingWithDotAndWhiteOutline) {
  Decoded d = Decode(waypoint_xpm_data, "waypoint");
  ASSERT_EQ(d.width, 9);
  ASSERT_EQ(d.height, 9);
  EXPECT_EQ(d.colours, (std::set<std::string>{"None", "#ffffff", "#ff0000"}));
  // DrawSymbol puts the corner at x - 4, y - 4: the dot is at (4, 4).
  EXPECT_EQ(d.at(4, 4), "#ff0000");
  std::vector<std::string> ring = {"#ff0000", "#ffffff", "#ff0000", "#ffffff"};
  EXPECT_EQ(Runs(d, 4, 4, 1, 0), ring);
  EXPECT_EQ(Runs(d, 4, 4, -1, 0), ring);
  EXPECT_EQ(Runs(d, 4, 4, 0, 1), ring);
  EXPECT_EQ(Runs(d, 4, 4, 0, -1), ring);
  for (int c : {0, 8})
    for (int r : {0, 8}) EXPECT_EQ(d.at(c, r), "None");
}

TEST(BuiltinImages, BullsIsABlackCrossHairAroundItsHotSpot) {
  Decoded d = Decode(bulls_xpm_data, "bulls");
  ASSERT_EQ(d.width, 32);
  ASSERT_EQ(d.height, 32);
  EXPECT_EQ(d.hot_x, 15);
  EXPECT_EQ(d.hot_y, 15);
  // Used as its own mask: only black and transparent.
  EXPECT_EQ(d.colours, (std::set<std::string>{"None", "#000000"}));
  EXPECT_EQ(d.at(15, 15), "#000000");
  // Symmetric about the hot spot, so the pointer's point is the bull's-eye.
  for (int y = 1; y < 31; y++)
    for (int x = 1; x < 31; x++) {
      EXPECT_EQ(d.at(x, y), d.at(30 - x, y)) << x << "," << y;
      EXPECT_EQ(d.at(x, y), d.at(x, 30 - y)) << x << "," << y;
    }
  // The diagonal meets the centre and at least two rings; the arms reach out 10 pixels.
  std::vector<std::string> diag = Runs(d, 15, 15, 1, 1);
  EXPECT_GE(std::count(diag.begin(), diag.end(), "#000000"), 3);
  EXPECT_EQ(d.at(25, 15), "#000000");
  EXPECT_EQ(d.at(15, 25), "#000000");
}

TEST(BuiltinImages, RubberBandTileIsEightBluePixels) {
  Decoded d = Decode(rubber_band_xpm_data, "rubber band");
  EXPECT_EQ(d.width, 8);
  EXPECT_EQ(d.height, 1);
  EXPECT_EQ(d.colours, (std::set<std::string>{"#0000ff"}));
}

TEST(BuiltinImages, CheckerboardRowsAlternate) {
  for (int y = 0; y < kCheckerSize; y++) EXPECT_EQ(checker_bits[y], y % 2 ? 0xaa : 0x55) << y;
}

TEST(BuiltinImages, SizeOfAMalformedHeaderIsRefused) {
  const char *bad_header[] = {"22 x 3 1", "a c None", "a"};
  const char *zero_width[] = {"0 22 1 1", "a c None"};
  int w = 7, h = 7;
  EXPECT_FALSE(xpm_image_size(bad_header, &w, &h));
  EXPECT_FALSE(xpm_image_size(zero_width, &w, &h));
  EXPECT_FALSE(xpm_image_size(nullptr, &w, &h));
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 7);
}

}  // namespace
