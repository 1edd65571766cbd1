// Xlib's colour requests answered here where the answer needs no server: on a TrueColor
// default colormap a colour's pixel follows from the visual's masks, a pixel's colour from
// the same levels, and a colour name from the installed name database. The toolkit (its
// converters, Motif's default and shadow colours, libXpm) calls these while it builds each
// widget, one round trip apiece over a network display. Every other case goes on to Xlib,
// found behind these definitions, so errors and colormap visuals behave as before.
#include "shell/colour_cache.h"
#include "shell/colour_names.h"
#include "shell/xlib_next.h"

#include <X11/Xlib.h>

namespace {

using ParseFn = Status (*)(Display *, Colormap, const char *, XColor *);

ParseFn xlib_parse()
{
    static const ParseFn parse = XlibNext<ParseFn>("XParseColor");
    return parse;
}

// A name for the database: other forms with a colon ("rgb:r/g/b", the device-independent
// colour spaces) are Xlib's colour management's to convert.
bool plain_name(const char *text)
{
    if (!text || !*text || *text == '#') return false;
    for (const char *p = text; *p; ++p)
        if (*p == ':') return false;
    return true;
}

bool named_colour(const char *text, XColor *exact)
{
    ColourRgb rgb{};
    if (!plain_name(text) || !LookupColourName(text, rgb)) return false;
    exact->red = rgb.red;
    exact->green = rgb.green;
    exact->blue = rgb.blue;
    exact->flags = DoRed | DoGreen | DoBlue;
    return true;
}

// A colour's exact value known here: a name of the database, or "#rgb" in hexadecimal, which
// Xlib itself parses without the server (but looks up and allocates only after setting up
// its colour management, a round trip or two).
bool local_colour(Display *display, Colormap colormap, const char *text, XColor *exact)
{
    if (text && *text == '#') {
        const ParseFn parse = xlib_parse();
        return parse && parse(display, colormap, text, exact);
    }
    return named_colour(text, exact);
}

}  // namespace

extern "C" Status XAllocColor(Display *display, Colormap colormap, XColor *colour)
{
    using Fn = Status (*)(Display *, Colormap, XColor *);
    static const Fn alloc = XlibNext<Fn>("XAllocColor");
    if (ColourCache *c = colour_cache_computed_for(display, colormap))
        return colour_cache_alloc(*c, colour) ? 1 : 0;
    return alloc ? alloc(display, colormap, colour) : 0;
}

// Colours allocated here never reached the server, so giving them back must not either: the
// server refuses to free cells it never handed out (BadAccess), which ends the program. libXpm
// gives back the colours of a picture it failed to read. On a TrueColor colormap read-only
// cells cost the server nothing, so one Xlib did allocate is simply kept.
extern "C" int XFreeColors(Display *display, Colormap colormap, unsigned long *pixels, int count,
                           unsigned long planes)
{
    using Fn = int (*)(Display *, Colormap, unsigned long *, int, unsigned long);
    static const Fn free_colours = XlibNext<Fn>("XFreeColors");
    if (colour_cache_computed_for(display, colormap)) return 1;
    return free_colours ? free_colours(display, colormap, pixels, count, planes) : 0;
}

extern "C" int XQueryColors(Display *display, Colormap colormap, XColor *colours, int count)
{
    using Fn = int (*)(Display *, Colormap, XColor *, int);
    static const Fn query = XlibNext<Fn>("XQueryColors");
    if (ColourCache *c = colour_cache_computed_for(display, colormap)) {
        int answered = 0;
        while (answered < count) {
            XColor one = colours[answered];
            if (!colour_cache_query(*c, &one)) break;
            colours[answered++] = one;
        }
        if (answered == count) return 1;
        // A pixel beyond the visual: the server says what it says of it (an error).
    }
    return query ? query(display, colormap, colours, count) : 0;
}

extern "C" int XQueryColor(Display *display, Colormap colormap, XColor *colour)
{
    return XQueryColors(display, colormap, colour, 1);
}

extern "C" Status XLookupColor(Display *display, Colormap colormap, const char *text,
                               XColor *exact, XColor *screen)
{
    using Fn = Status (*)(Display *, Colormap, const char *, XColor *, XColor *);
    static const Fn lookup = XlibNext<Fn>("XLookupColor");
    ColourCache *c = colour_cache_computed_for(display, colormap);
    XColor e{};
    if (c && local_colour(display, colormap, text, &e)) {
        XColor s = e;
        if (*text == '#') {
            // Xlib's own answer for a number: the value with its insignificant bits cleared.
            const auto keep = static_cast<unsigned short>(0xffff << (16 - colour_cache_significant_bits(*c)));
            s.red &= keep;
            s.green &= keep;
            s.blue &= keep;
        } else {
            colour_cache_resolve(*c, &s);   // the server's answer for a name
        }
        *exact = e;
        *screen = s;
        return 1;
    }
    return lookup ? lookup(display, colormap, text, exact, screen) : 0;
}

extern "C" Status XAllocNamedColor(Display *display, Colormap colormap, const char *text,
                                   XColor *screen, XColor *exact)
{
    using Fn = Status (*)(Display *, Colormap, const char *, XColor *, XColor *);
    static const Fn alloc_named = XlibNext<Fn>("XAllocNamedColor");
    ColourCache *c = colour_cache_computed_for(display, colormap);
    XColor e{};
    if (c && local_colour(display, colormap, text, &e)) {
        XColor s = e;
        if (!colour_cache_alloc(*c, &s)) return 0;
        s.flags = DoRed | DoGreen | DoBlue;
        e.pixel = s.pixel;
        *exact = e;
        *screen = s;
        return 1;
    }
    return alloc_named ? alloc_named(display, colormap, text, screen, exact) : 0;
}

extern "C" Status XParseColor(Display *display, Colormap colormap, const char *text, XColor *exact)
{
    // A name's exact value is the same whatever the visual.
    XColor e = *exact;
    if (named_colour(text, &e)) {
        *exact = e;
        return 1;
    }
    const ParseFn parse = xlib_parse();
    return parse ? parse(display, colormap, text, exact) : 0;
}
