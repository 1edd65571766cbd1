// The one-page PostScript document of the visible map: the paper table, fitting the view into
// the paper's box, the header, the run-length coded colour image of a raster map and the frame
// of a vector map. Core: it writes to a FILE and knows nothing of X.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// A paper's printable box (inches): its centre on the sheet and its sides. Every row's box
// lies on its physical sheet (Letter 8.5 x 11, Legal 8.5 x 14, A4, A3) with margins left.
struct PaperRow {
    float centre_x, centre_y;
    float box_long, box_short;
};

// The row of a paper code; a code outside the table (only reachable by editing the profile)
// takes "Letter", the preference's default.
const PaperRow &paper_row(int code);

// The image's extents (inches) and placement on the page.
struct PageFit {
    double sx = 0, sy = 0;   // extents of the view's width and height
    double tx = 0, ty = 0;   // the translation
    bool landscape = false;
};
PageFit fit_page(int width, int height, int paper, bool landscape);

// The texts the image part is made of.
std::string translation_text(const PageFit &fit);  // "%f inch %f inch translate"
std::string scale_text(const PageFit &fit);        // "%f inch %f inch scale", turned in landscape
std::string matrix_text(int width, int height);    // "  [W 0 0 -H 0 H]"

// Who and when, for the header comments.
struct DocumentInfo {
    std::string title;          // the map's title
    std::string creation_date;  // ctime form, with its newline
    std::string host, login, full_name;
    bool error_handler = false;
};
// The local date and time, this host and the user, as the header names them.
DocumentInfo current_document_info(const std::string &title, bool error_handler);

void ps_write_header(FILE *out, const DocumentInfo &info);

// The colour helper: "%.3f %.3f %.3f setrgbcolor" when the colour differs from the last one
// this document set (16-bit components).
class PsColour {
public:
    void reset() { known_ = false; }
    void set(FILE *out, uint16_t red, uint16_t green, uint16_t blue);

private:
    bool known_ = false;
    uint16_t r_ = 0, g_ = 0, b_ = 0;
};

// Raster maps: the image part with the run-length data of `rgb`, width x height pixels of three
// bytes each, row by row from the top.
void ps_write_image_part(FILE *out, int width, int height, const PageFit &fit, const uint8_t *rgb);

// The run-length data alone (for the tests): runs of up to 256 equal pixels as "%02x%02x%02x%02x"
// (length - 1, red, green, blue), a line break once more than 34 bytes are on the line, and no
// run across a row's end.
void ps_write_runs(FILE *out, int width, int height, const uint8_t *rgb);

// Vector maps: the view fitted into the paper's box as a raster map is (turned a quarter in
// landscape), its pixels as the drawing's units with y running down, the clip frame, and the
// frame filled with the map's background (the sea) before the drawing; the stroked frame
// after it. The label fonts are defined re-encoded to ISO Latin-1.
void ps_write_vector_start(FILE *out, int width, int height, int paper, bool landscape, PsColour &colour);
void ps_write_vector_end(FILE *out, int width, int height);

// "/#copies 1 def", "showpage grestore" and the trailer comment.
void ps_write_trailer(FILE *out);
