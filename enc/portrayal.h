// Drawing a cell as a chart, through the vector canvas (so the window, `zarn-tool enc
// render` and printing draw alike): depth areas shaded by bands against the safety contour,
// land, coast, contours, soundings, aids to navigation by shape and colour, lights with
// their characteristics and sectors, dangers, boundaries, structures and names, each object
// left out when the view is at a smaller scale than its SCAMIN.
#pragma once
#include "enc/cell.h"
#include "enc/chart_view.h"
#include "enc/palette.h"
#include "canvas/canvas.h"

#include <string>
#include <vector>

struct ChartSettings {
    ChartPalette palette = ChartPalette::day;
    double shallow = 2, safety = 10, deep = 30;   // contours in metres
    int units = 2;                                // soundings: 1 feet, 2 metres, 3 fathoms
};

class ChartPortrayal {
public:
    // The cell must outlive the portrayal (or the next set_cell).
    void set_cell(const EncCell *cell);
    void set_settings(const ChartSettings &s);
    const ChartSettings &settings() const { return settings_; }
    const EncCell *cell() const { return cell_; }

    // The depth drawn as the safety contour: the shallowest contour of the cell at or below
    // the safety depth (the setting itself when the cell has none deeper).
    double safety_contour() const { return safety_contour_; }
    // The colour of a depth area whose shallower limit is `drval1`.
    ChartColour band_of(double drval1) const;

    void draw(VectorCanvas &canvas, const ChartView &view);

    // Shown in the view: not hidden by SCAMIN at the view's scale.
    bool shown_at(const EncObject &o, double scale) const;

    // Plane position (Mercator metres from the cell's centre) of each point of the cell.
    struct Plane {
        float x, y;
    };
    const std::vector<Plane> &plane() const { return plane_; }
    double origin_x() const { return ox_; }
    double origin_y() const { return oy_; }

private:
    enum class Kind : uint8_t;
    struct Item {
        uint32_t object;
        Kind kind;
        uint8_t layer;           // drawing order
        ChartColour colour;      // area fill, line colour
        float scamin;            // 0: none
        float x0, y0, x1, y1;    // plane bounds
        double value;            // depth-area DRVAL1, contour VALDCO, danger VALSOU (NaN: none)
        float around;            // dangers: the shallowest DRVAL1 of the depth areas they lie in
    };
    struct Pen {
        StyleBlock block;
        bool made = false;
    };

    void classify();
    void recolour();
    uintptr_t pen(ChartColour c, int width);
    bool visible(const Item &it) const;
    void to_px(uint32_t point, double *x, double *y) const
    {
        *x = cx_ + (plane_[point].x - vx_) * k_;
        *y = cy_ - (plane_[point].y - vy_) * k_;
    }
    void px_of(double lat, double lon, double *x, double *y) const;
    // Drawing of one item by its kind.
    void fill_area(const Item &it);
    void stroke_object(const Item &it, ChartColour c, int width, int dash);
    void ring_to_clipped(const EncPart &part);
    void polyline_clipped(const EncPart &part, uintptr_t gc, int dash);
    void draw_soundings(const Item &it);
    void draw_figure(double x, double y, double depth, uintptr_t gc);
    void draw_point_symbol(const Item &it);
    void draw_light(const Item &it);
    void draw_name(const Item &it);
    void draw_danger(const Item &it, double x, double y);
    void dashed(double x1, double y1, double x2, double y2, uintptr_t gc, int dash, double &phase);
    void poly(const double *xy, int n, uintptr_t gc, bool fill);
    // Separate lines go out together, one request per run of one pen.
    void seg(int x1, int y1, int x2, int y2, uintptr_t gc);
    void flush_segments();
    void circle(double x, double y, double r, uintptr_t gc, bool fill);

    const EncCell *cell_ = nullptr;
    ChartSettings settings_;
    double safety_contour_ = 10;
    std::vector<Plane> plane_;
    double ox_ = 0, oy_ = 0;
    std::vector<Item> items_;
    std::vector<Pen> pens_;          // colour x width 1..4

    // Per drawing.
    VectorCanvas *canvas_ = nullptr;
    ChartView view_;
    double k_ = 1, cx_ = 0, cy_ = 0, vx_ = 0, vy_ = 0;
    double clip_x0_ = 0, clip_y0_ = 0, clip_x1_ = 0, clip_y1_ = 0;
    std::vector<VecPoint> pts_;
    std::vector<VecPoint> segs_;
    uintptr_t segs_gc_ = 0;
    std::vector<double> ring_, tmp_;
    // Attribute indexes used at every drawing.
    int a_objnam_ = -1, a_scamin_ = -1;
};

// Soundings' figures: the whole number and the subscript in the chosen unit ("12" and "3"
// for 12.3 m; "6" and "4" for 6 fathoms 4 feet); drying heights as their positive height.
void SoundingFigures(double metres, int units, std::string &whole, std::string &fraction);
