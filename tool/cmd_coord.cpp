// zarn-tool coord: latitude/longitude texts in the viewer's display forms. The texts are
// 8-bit (degree sign 0xB0) as the viewer shows and writes them; where the locale's character
// set is UTF-8 (or with --utf8) they are printed in UTF-8, so a terminal shows the degree
// sign, and typed UTF-8 input is read as the ISO 8859-1 text it spells.
#include "geo/coord_format.h"
#include "base/text_scanner.h"
#include "tool/tool_command.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <strings.h>

namespace {

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) writes UTF-8. The character type is
// looked up and put back at once, so numbers keep the C locale's decimal point.
bool locale_is_utf8()
{
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "")) {
        utf8 = !strcasecmp(nl_langinfo(CODESET), "UTF-8");
    } else {
        // A locale named but not installed: its name still says what the terminal shows.
        const char *name = nullptr;
        for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"})
            if ((name = std::getenv(var)) && *name)
                break;
        utf8 = name && (strcasestr(name, ".utf-8") || strcasestr(name, ".utf8"));
    }
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

// ISO 8859-1 bytes as UTF-8.
std::string latin1_to_utf8(const char *text)
{
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (*p < 0x80) {
            out += static_cast<char>(*p);
        } else {
            out += static_cast<char>(0xC0 | (*p >> 6));
            out += static_cast<char>(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

// A text that is valid UTF-8 with every character below U+0100 becomes those ISO 8859-1
// bytes; any other text is taken as 8-bit already.
std::string utf8_to_latin1(const char *text)
{
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (*p < 0x80) {
            out += static_cast<char>(*p);
        } else if ((*p == 0xC2 || *p == 0xC3) && (p[1] & 0xC0) == 0x80) {
            out += static_cast<char>(((*p & 0x03) << 6) | (p[1] & 0x3F));
            ++p;
        } else {
            return text;
        }
    }
    return out;
}

int usage_error(const char *what)
{
    std::fprintf(stderr,
                 "zarn-tool coord: %s\n"
                 "usage: zarn-tool coord format [--utf8] FORM|compact LAT LON\n"
                 "       zarn-tool coord parse FORM TEXT\n"
                 "FORM: 0 ddd mm ss.s, 1 ddd mm.mmm, 2 ddd.ddddd, 3 UTM (texts as 1)\n",
                 what);
    return 1;
}

bool read_form(const char *text, int *form)
{
    return ParseWholeInt(text, form) && *form >= 0 && *form <= 3;
}

int cmd_format(int argc, char **argv)
{
    bool utf8 = locale_is_utf8();
    if (argc > 0 && !std::strcmp(argv[0], "--utf8")) {
        utf8 = true;
        --argc;
        ++argv;
    }
    if (argc != 3)
        return usage_error("format needs FORM LAT LON");
    const bool compact = !std::strcmp(argv[0], "compact");
    int form = 0;
    if (!compact && !read_form(argv[0], &form))
        return usage_error("FORM must be 0, 1, 2, 3 or compact");
    double lat, lon;
    if (!ParseWholeDouble(argv[1], &lat) || !ParseWholeDouble(argv[2], &lon))
        return usage_error("LAT and LON must be decimal degrees");
    const CoordText la = compact ? FormatLatitudeCompact(lat) : FormatLatitude(form, lat);
    const CoordText lo = compact ? FormatLongitudeCompact(lon) : FormatLongitude(form, lon);
    if (utf8)
        std::printf("%s %s\n", latin1_to_utf8(la.c_str()).c_str(), latin1_to_utf8(lo.c_str()).c_str());
    else
        std::printf("%s %s\n", la.c_str(), lo.c_str());
    return 0;
}

int cmd_parse(int argc, char **argv)
{
    if (argc != 2)
        return usage_error("parse needs FORM TEXT");
    int form = 0;
    if (!read_form(argv[0], &form))
        return usage_error("FORM must be 0, 1, 2 or 3");
    if (form == kCoordUtm) {
        // ParseCoordinate has no UTM parser; its message says so.
        std::fputs(ParseCoordinate(form, "").failure().message.c_str(), stderr);
        return 1;
    }
    const std::string text = utf8_to_latin1(argv[1]);
    // The viewer reads such a text as 0 without a word; here it is a mistake worth naming.
    double first = 0;
    if (!TextScanner(text).real(first))
        return usage_error("TEXT must start with a number");
    std::printf("%.9f\n", ParseCoordinate(form, text.c_str()).value());
    return 0;
}

int cmd_coord(int argc, char **argv)
{
    if (argc >= 1 && !std::strcmp(argv[0], "format"))
        return cmd_format(argc - 1, argv + 1);
    if (argc >= 1 && !std::strcmp(argv[0], "parse"))
        return cmd_parse(argc - 1, argv + 1);
    return usage_error("format or parse expected");
}

}  // namespace

ZARN_TOOL_COMMAND("coord",
                  "coord format [--utf8] FORM|compact LAT LON   the latitude and longitude texts\n"
                  "coord parse FORM TEXT   the signed decimal degrees of a typed text",
                  cmd_coord);
