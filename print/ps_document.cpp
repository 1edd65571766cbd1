#include "print/ps_document.h"

#include <ctime>
#include <pwd.h>
#include <unistd.h>

namespace {

const PaperRow kPaper[] = {
    {4.25f, 5.71f, 8.5f, 7.0f},     // Letter, 8.5 x 11
    {4.25f, 7.0f, 11.5f, 7.0f},     // Legal, 8.5 x 14
    {4.15f, 6.06f, 9.0f, 7.25f},    // DIN A4, 8.27 x 11.69
    {5.85f, 8.51f, 14.0f, 9.0f},    // DIN A3, 11.69 x 16.54: reachable only by editing the profile
};

// Defines colorimage from image where the interpreter has none, so that a monochrome
// printer prints the colour data as grey.
const char *const kColorImageFallback[] = {
    "systemdict /colorimage known not {        % only create if not in systemdict",
    "  % The interpreter has no colorimage: it is built from image here, so a",
    "  % monochrome printer prints the colour data as grey.",
    "  %",
    "  % colortograyscale: a string of RGB triples, one byte each, becomes a",
    "  % string one third as long of grey values 0.3 R + 0.59 G + 0.11 B.",
    "  /colortograyscale {",
    "    dup /rgbdata exch store",
    "    length 3 idiv",
    "    /npixls exch store",
    "    /indx 0 store",
    "    /pixls npixls string store",
    "    0 1 npixls -1 add {",
    "      pixls exch",
    "      rgbdata indx get .3 mul",
    "      rgbdata indx 1 add get .59 mul add",
    "      rgbdata indx 2 add get .11 mul add",
    "      cvi",
    "      put",
    "      /indx indx 3 add store",
    "    } for",
    "    pixls",
    "  } bind def",
    "  %",
    "  % mergeprocs: two procedures become one that runs the first and then",
    "  % the second, left as one executable array.",
    "  /mergeprocs {",
    "    dup length",
    "    3 -1 roll",
    "    dup",
    "    length",
    "    dup",
    "    5 1 roll",
    "    3 -1 roll",
    "    add",
    "    array cvx",
    "    dup",
    "    3 -1 roll",
    "    0 exch",
    "    putinterval",
    "    dup",
    "    4 2 roll",
    "    putinterval",
    "  } bind def",
    "  %",
    "  % colorimage: drops the multiple-sources flag and the component count",
    "  % (here always one source of three components), sends the data",
    "  % procedure's colours through colortograyscale and draws them with",
    "  % image.",
    "  /colorimage {",
    "    pop pop",
    "    {colortograyscale}",
    "    mergeprocs",
    "    image",
    "  } bind def",
    "  %",
    "  % (end of the fallback)",
    "} if                               % only create if it doesn't already exist",
};
static_assert(sizeof kColorImageFallback / sizeof kColorImageFallback[0] == 58);

const char *const kErrorHandler[] = {
    "",
    "errordict begin",
    "  /handleerror {",
    "  systemdict begin",
    "    initgraphics",
    "    /Courier findfont 12 scalefont setfont",
    "    72 720 moveto",
    "    (Postscript Problem: ) show",
    "    $error /errorname get",
    "    =string cvs show",
    "    72 700 moveto",
    "    (Command: ) show",
    "    $error /command get",
    "    =string cvs show",
    "    systemdict /showpage get exec",
    "    end",
    "  } def",
    "end",
};
static_assert(sizeof kErrorHandler / sizeof kErrorHandler[0] == 18);

std::string format(const char *fmt, double a, double b)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

void write_run(FILE *out, int length, const uint8_t *rgb)
{
    std::fprintf(out, "%02x%02x%02x%02x", length - 1, rgb[0], rgb[1], rgb[2]);
}

bool same(const uint8_t *a, const uint8_t *b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

void write_frame(FILE *out, int width, int height, const char *last)
{
    std::fprintf(out, "newpath\n0 0 moveto\n0 %d lineto\n%d %d lineto\n%d 0 lineto\n0 0 lineto\n"
                      "closepath\n%s\n",
                 height, width, height, width, last);
}

}  // namespace

const PaperRow &paper_row(int code)
{
    return kPaper[code >= 0 && code < 4 ? code : 0];
}

PageFit fit_page(int width, int height, int paper, bool landscape)
{
    const PaperRow &row = paper_row(paper);
    const double bw = landscape ? row.box_long : row.box_short;
    const double bh = landscape ? row.box_short : row.box_long;
    PageFit f;
    f.landscape = landscape;
    // The box is the picture's own: in landscape its long side runs with the map's width,
    // which the quarter turn then sends up the page.
    const double w = width > 0 ? width : 1, h = height > 0 ? height : 1;
    if (bh * w <= bw * h) {
        f.sy = bh;
        f.sx = bh * w / h;
    } else {
        f.sx = bw;
        f.sy = bw * h / w;
    }
    if (landscape) {
        f.tx = row.centre_x - f.sy / 2;
        f.ty = row.centre_y - f.sx / 2;
    } else {
        f.tx = row.centre_x - f.sx / 2;
        f.ty = row.centre_y - f.sy / 2;
    }
    return f;
}

std::string translation_text(const PageFit &fit)
{
    return format("%f inch %f inch translate", fit.tx, fit.ty);
}

std::string scale_text(const PageFit &fit)
{
    if (!fit.landscape) return format("%f inch %f inch scale", fit.sx, fit.sy);
    // A quarter turn about the picture's corner: the map's top edge along the page's left
    // edge, its left edge along the page's bottom edge.
    char buf[160];
    std::snprintf(buf, sizeof buf, "%f inch 0 translate 90 rotate %f inch %f inch scale", fit.sy,
                  fit.sx, fit.sy);
    return buf;
}

std::string matrix_text(int width, int height)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "  [%d 0 0 -%d 0 %d]", width, height, height);
    return buf;
}

DocumentInfo current_document_info(const std::string &title, bool error_handler)
{
    DocumentInfo d;
    d.title = title;
    d.error_handler = error_handler;
    const std::time_t now = std::time(nullptr);
    char date[64] = "";
    if (const char *c = ctime_r(&now, date)) d.creation_date = c;
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0) d.host = host;
    if (const passwd *pw = getpwuid(getuid())) {
        d.login = pw->pw_name ? pw->pw_name : "";
        std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
        d.full_name = gecos.substr(0, gecos.find(','));
    }
    return d;
}

void ps_write_header(FILE *out, const DocumentInfo &info)
{
    std::fprintf(out, "%%!PS-Adobe-2.0\n");
    std::fprintf(out, "%%%%Pages: 1\n");
    std::fprintf(out, "%%%%Creator: Kelvor Zarn\n");
    std::fprintf(out, "%%%%CreationDate: %s", info.creation_date.c_str());
    std::fprintf(out, "%%%%Title: %s\n", info.title.c_str());
    std::fprintf(out, "%%%%For: %s:%s (%s)\n", info.host.c_str(), info.login.c_str(),
                 info.full_name.c_str());
    std::fprintf(out, "%%%%EndComments\n%%%%BeginProlog\n\n/inch {72 mul} def\n%%%%EndProlog\n\n"
                      "%%%%Page: 1 1\n\n%%%%BeginPageSetup\n");
    if (info.error_handler)
        for (const char *line : kErrorHandler) std::fprintf(out, "%s\n", line);
    std::fprintf(out, "gsave\n%%%%EndPageSetup\n");
}

void PsColour::set(FILE *out, uint16_t red, uint16_t green, uint16_t blue)
{
    if (known_ && red == r_ && green == g_ && blue == b_) return;
    known_ = true;
    r_ = red, g_ = green, b_ = blue;
    std::fprintf(out, "%.3f %.3f %.3f setrgbcolor\n", red / 65535.0, green / 65535.0,
                 blue / 65535.0);
}

void ps_write_runs(FILE *out, int width, int height, const uint8_t *rgb)
{
    int since_break = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        const uint8_t *run = row;
        int length = 1;
        for (int x = 1; x < width; ++x) {
            const uint8_t *p = row + static_cast<size_t>(x) * 3;
            if (same(p, run) && length < 256) {
                ++length;
            } else {
                write_run(out, length, run);
                since_break += 4;
                run = p;
                length = 1;
            }
            if (since_break > 34) {
                std::fputc('\n', out);
                since_break = 0;
            }
        }
        if (width > 0) {
            write_run(out, length, run);
            since_break += 4;
        }
    }
}

void ps_write_image_part(FILE *out, int width, int height, const PageFit &fit, const uint8_t *rgb)
{
    std::fprintf(out, "/buffer 4 string def\n/rgb 3 string def\n");
    for (const char *line : kColorImageFallback) std::fprintf(out, "%s\n", line);
    std::fprintf(out, "/drawfullcolorimage {\n");
    std::fprintf(out, "  %4d %4d 8\n", width, height);
    std::fprintf(out, "%s\n", matrix_text(width, height).c_str());
    std::fprintf(out, "  { currentfile buffer readhexstring pop pop %% get runlength and rgb values\n");
    std::fprintf(out, "    /npixels buffer 0 get 1 add 3 mul store  %% number of pixels\n");
    std::fprintf(out, "    /pixels npixels string store             %% create string to hold rgb values\n");
    std::fprintf(out, "    /rgb buffer 1 3 getinterval store        %% red green blue values\n");
    std::fprintf(out, "    0 3 npixels -1 add {\n");
    std::fprintf(out, "      pixels exch rgb putinterval\n");
    std::fprintf(out, "    } for\n");
    std::fprintf(out, "  pixels                                     %% return string of colors\n");
    std::fprintf(out, "  }\n");
    std::fprintf(out, "  false 3\n");
    std::fprintf(out, "  colorimage\n");
    std::fprintf(out, "} bind def\n");
    std::fprintf(out, "\n");
    std::fprintf(out, "%s\nmatrix currentmatrix\n%s\n", translation_text(fit).c_str(),
                 scale_text(fit).c_str());
    std::fprintf(out, "\ndrawfullcolorimage\n");
    ps_write_runs(out, width, height, rgb);
    std::fprintf(out, "\n");
    std::fprintf(out, "\nsetmatrix\n");
}

void ps_write_vector_start(FILE *out, int width, int height, int paper, bool landscape, PsColour &colour)
{
    // The label fonts with the Latin-1 letters the place names are written in.
    std::fprintf(out, "/latin1font { findfont dup length dict begin\n"
                      "  { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
                      "  /Encoding ISOLatin1Encoding def currentdict end definefont pop } bind def\n"
                      "/Times-Roman-Latin1 /Times-Roman latin1font\n"
                      "/Helvetica-Bold-Latin1 /Helvetica-Bold latin1font\n");
    // A label shown as wide as the screen shows it: width string fitshow.
    std::fprintf(out, "/fitshow { gsave currentpoint translate exch 1 index stringwidth pop\n"
                      "  dup 0 gt { div 1 scale } { pop pop } ifelse 0 0 moveto show grestore } bind def\n");
    const PageFit f = fit_page(width, height, paper, landscape);
    const double k = f.sx * 72 / (width > 0 ? width : 1);   // points per view pixel
    if (landscape)
        // The map's top edge along the page's left edge, its left edge along the bottom.
        std::fprintf(out, "[0 %f %f 0 %f %f] concat\n", k, k, f.tx * 72, f.ty * 72);
    else
        std::fprintf(out, "%f %f translate\n%f %f scale\n", f.tx * 72, (f.ty + f.sy) * 72, k, -k);
    write_frame(out, width, height, "clip");
    colour.set(out, 0xD6D6, 0xE3E3, 0xFFFF);   // #D6E3FF, the view's background
    std::fprintf(out, "0 0 %d %d rectfill\n", width, height);
}

void ps_write_vector_end(FILE *out, int width, int height)
{
    write_frame(out, width, height, "stroke");
}

void ps_write_trailer(FILE *out)
{
    std::fprintf(out, "\n/#copies %d def\n", 1);
    std::fprintf(out, "showpage grestore\n%%%%Trailer\n");
}
