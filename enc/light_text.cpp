#include "enc/light_text.h"

#include <cstdlib>

std::vector<int> AttrNumbers(const std::string *value)
{
    std::vector<int> out;
    if (!value) return out;
    const char *p = value->c_str();
    while (*p) {
        char *end;
        const long v = std::strtol(p, &end, 10);
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(static_cast<int>(v));
        p = end;
    }
    return out;
}

namespace {

// The chart abbreviations of the light characters, by LITCHR number.
const char *character(int litchr)
{
    switch (litchr) {
    case 1: return "F";
    case 2: return "Fl";
    case 3: return "LFl";
    case 4: return "Q";
    case 5: return "VQ";
    case 6: return "UQ";
    case 7: return "Iso";
    case 8: return "Oc";
    case 9: return "IQ";
    case 10: return "IVQ";
    case 11: return "IUQ";
    case 12: return "Mo";
    case 13: return "FFl";
    case 14: return "Fl+LFl";
    case 15: return "OcFl";
    case 16: return "FLFl";
    case 17: return "Al.Oc";
    case 18: return "Al.LFl";
    case 19: return "Al.Fl";
    case 20: return "Al.Gr";
    case 25: return "Q+LFl";
    case 26: return "VQ+LFl";
    case 27: return "UQ+LFl";
    case 28: return "Al";
    case 29: return "Al.FFl";
    default: return "";
    }
}

// Light colours by COLOUR number; white is left out of a single-coloured light, as on
// charts.
const char *colour_letters(int colour)
{
    switch (colour) {
    case 1: return "W";
    case 3: return "R";
    case 4: return "G";
    case 5: return "Bu";
    case 6: return "Y";
    case 9: return "Am";
    case 10: return "Vi";
    case 11: return "Or";
    default: return "";
    }
}

// A number as the chart prints it: no trailing zeros.
std::string number(const std::string &v)
{
    std::string s = v;
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

}  // namespace

std::string LightCharacteristic(const EncCell &c, const EncObject &o)
{
    const std::vector<int> chr = AttrNumbers(c.attr(o, "LITCHR"));
    if (chr.empty()) return "";
    std::string t = character(chr[0]);
    if (t.empty()) return "";
    // The group: "(2)", "(2+1)"; a single flash's "()" or "(1)" is not printed.
    const std::string *grp = c.attr(o, "SIGGRP");
    bool grouped = false;
    if (grp && !grp->empty() && *grp != "()" && *grp != "(1)") {
        t += *grp;
        grouped = true;
    }
    const std::vector<int> colours = AttrNumbers(c.attr(o, "COLOUR"));
    std::string letters;
    if (!(colours.size() == 1 && colours[0] == 1))
        for (int k : colours) letters += colour_letters(k);
    if (!letters.empty()) t += (grouped ? "" : " ") + letters;
    if (const std::string *per = c.attr(o, "SIGPER")) t += " " + number(*per) + "s";
    if (const std::string *h = c.attr(o, "HEIGHT")) t += " " + number(*h) + "m";
    if (const std::string *r = c.attr(o, "VALNMR")) t += " " + number(*r) + "M";
    return t;
}
