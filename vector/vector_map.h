// The vector map context: view, projection, style tables and the buffers of one drawing.
#pragma once
#include "base/result.h"
#include "canvas/canvas.h"
#include "vector/style_config.h"

#include <cstdint>
#include <string>
#include <set>
#include <vector>

// Header of the object being drawn, read from its record (checked against the file).
struct ObjectHeader {
    int type = 0;          // 3 point, 4 line, 5 area
    char code[4] = "";     // feature class code
    const uint8_t *vertices = nullptr;  // the vertex block: count, then the vertices
    size_t vertices_size = 0;
};

// Division by one divisor without a divide instruction: q = (n * m) >> shift is exact for
// every 32-bit magnitude (the round-up method of Granlund and Montgomery). The projection
// divides every vertex by the microdegrees per pixel with it.
struct ExactDivider {
    unsigned __int128 m = 1;
    int shift = 0;
    void set(uint32_t d)
    {
        int l = 0;
        while ((uint64_t(1) << l) < d) ++l;
        shift = 32 + l;
        const unsigned __int128 p = (unsigned __int128)1 << shift;
        m = (p + d - 1) / d;
    }
    // Truncates toward zero, as integer division does.
    int32_t divide(int64_t n) const
    {
        const uint64_t u = n < 0 ? uint64_t(-n) : uint64_t(n);
        const int64_t q = int64_t((u * m) >> shift);
        return int32_t(n < 0 ? -q : q);
    }
};

constexpr int kPolygonPointLimit = 15000;
constexpr size_t kVertexBufferSize = 262144;

struct VectorMap {
    int gridSpacingPixels = 0;        // 0: 150
    float centerLon = 0, centerLat = 0;
    float lonSpan = 0, globeLonSpan = 0, latSpan = 0;
    int width = 0, height = 0;
    int lat0 = 0, lon0 = 0;
    int halfWidth = 0;
    int viewWest = 0, viewSouth = 0, viewEast = 0, viewNorth = 0;
    int clipWest = 0, clipSouth = 0, clipEast = 0, clipNorth = 0;
    int microPerPixel = 1;
    ExactDivider perPixel;            // divides by microPerPixel
    unsigned scale = 0;
    int shift = 0;
    StyleTable<16> datasets;
    StyleTable<25> layers;
    StyleTable<100> features;
    std::vector<VecPoint> points;      // polygon vertices in window pixels
    ObjectHeader object;
    std::vector<uint8_t> vertex_buffer;

    // Set by the driver for each drawing.
    std::string data_dir;              // the vector map directory
    bool grid_on = false;              // the grid display switch

    // What the last drawing could not read, for the driver to show when it is done: files
    // that cannot be opened (the plain error dialog), and the damage found in files that
    // opened, as text for standard error. Emptied at the start of every drawing.
    std::vector<Failure> errors;
    std::string damage;
    // Files whose damage was already told: a bad line or record is named once per file and
    // run, not at every drawing (the map is drawn again at every pan).
    std::set<std::string> told_damaged;
};

