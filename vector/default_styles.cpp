// Built-in vector styles, so that a first run without a profile draws the default world map
// well at every zoom: the world regions, then their lakes, under the US data, counties below
// state borders, borders by rank (countries dark, states lighter, counties faint), cities last.
#include "vector/style_config.h"

#include <cstring>

namespace {

struct StyleDefault {
    const char *section, *key, *value;
};

// Scale denominators on a 75 dpi screen: the world at 1024 x 768 is about 77 000 000, the
// lower 48 states about 16 000 000, one state about 2 500 000, a county about 300 000.
const StyleDefault kDefaults[] = {
    {"order", "datasets",
     "BACK,EURNASIA,AFRICA,SASAUS,ANTARTICA,SOUTHAM,CENTRALAM,MEXICO,CANADA,LAKES,*,USA,GRID,CITIES"},
    {"order", "layers",
     "states,indian,msa,counties,mcd,con_dist,zip_code,places,censusb,cen_blkg,tract,miscell,"
     "water,shorelin,railroad,roads,majroads"},
    {"order", "features",
     "A10A11A14,A15A18,A63,A20A21A24,A25A8,A30A31A34,A35A38,A03A07A13A17A2327A33A37A43A47,"
     "A02A06A12A16A22A2632A36A42A46,A7*A64A65A5*,H00H10H1H13,H02H12H22H32H42,H7*,C**E**D2*,D0,"
     "D84D6*,D83,D85D81D82,D3*D41D42D4D50D52D53D54D55,D40D43,M00,M01,F10,F50,F13,F14,F51,F52"},
    // The sea: the globe while it is whole in view, the window's background colour beyond.
    {"dataset:BACK", "scale", "-:-;188,208,240;-"},
    {"dataset:EURNASIA", "scale", "-:-;-;-"},
    {"dataset:AFRICA", "scale", "-:-;-;-"},
    {"dataset:SASAUS", "scale", "-:-;-;-"},
    {"dataset:ANTARTICA", "scale", "-:-;-;-"},
    {"dataset:SOUTHAM", "scale", "-:-;-;-"},
    {"dataset:CENTRALAM", "scale", "-:-;-;-"},
    {"dataset:MEXICO", "scale", "-:-;-;-"},
    {"dataset:CANADA", "scale", "-:-;-;-"},
    {"dataset:LAKES", "scale", "-:-;-;-"},
    {"dataset:USA", "scale", "40000000:-;-;- -:X"},
    {"dataset:*", "scale", "6000000:-;-;- -:X"},
    {"dataset:GRID", "scale", "-:128,150,190,1;-;-"},
    {"dataset:CITIES", "scale", "-:-;-;40,40,40,3"},
    // Country areas in full detail below the scale of a whole continent, coarse above it.
    {"feature:F10", "scale", "3000000:96,84,72,2;242,238,222;- 20000000:96,84,72,1;242,238,222;- -:X"},
    {"feature:F50", "scale", "20000000:X -:96,84,72,1;242,238,222;-"},
    // Lakes in the colour of the sea around them: the window's background, and the globe's
    // while the whole world is in view; their islands are land. Same levels as the countries.
    {"feature:F13", "scale", "3000000:96,84,72,2;214,227,255;- 20000000:96,84,72,1;214,227,255;- -:X"},
    {"feature:F14", "scale", "3000000:96,84,72,2;242,238,222;- 20000000:96,84,72,1;242,238,222;- -:X"},
    {"feature:F51", "scale", "20000000:X 60000000:96,84,72,1;214,227,255;- -:96,84,72,1;188,208,240;-"},
    {"feature:F52", "scale", "20000000:X -:96,84,72,1;242,238,222;-"},
    // Land areas of the countries, outlined along coasts and borders.
    {"layer:shorelin", "scale", "3000000:96,84,72,2;242,238,222;- -:96,84,72,1;242,238,222;-"},
    {"layer:water", "scale", "3000000:96,84,72,2;214,227,255;- -:96,84,72,1;214,227,255;-"},
    {"layer:states", "scale", "3000000:150,110,120,2;-;- 40000000:160,130,140,1;-;- -:X"},
    {"layer:counties", "scale", "1500000:190,180,170,1;-;- 6000000:210,204,196,1;-;- -:X"},
};

}  // namespace

const char *VectorStyleDefault(const char *section, const char *key)
{
    for (const auto &d : kDefaults)
        if (std::strcmp(d.section, section) == 0 && std::strcmp(d.key, key) == 0) return d.value;
    return "";
}
