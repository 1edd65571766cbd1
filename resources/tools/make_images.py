#!/usr/bin/python3
"""Draws every built-in image of the viewer and writes it as XPM text.

Usage:  resources/tools/make_images.py [--sheets DIR]

Writes resources/xpm/*.xpm (committed; the program compiles them in). With
--sheets it also writes one PNG contact sheet per group, magnified four times,
for looking the images over.

Needs Debian's python3-pil and the X core fonts (xfonts-base, xfonts-75dpi),
whose bitmap faces give crisp text at small sizes.
"""

import argparse
import gzip
import io
import math
import os
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont, PcfFontFile

HERE = os.path.dirname(os.path.abspath(__file__))
XPM_DIR = os.path.join(os.path.dirname(HERE), "xpm")

# ---------------------------------------------------------------------------
# Palette shared by the small symbols: a few flat colours, CDE-like.
# ---------------------------------------------------------------------------
K = "#000000"   # outline
W = "#ffffff"
L = "#dedede"   # light grey
G = "#aaaaaa"   # mid grey
D = "#6e6e6e"   # dark grey
Y = "#f6dc6a"   # folder yellow
O = "#b88a1c"   # folder shade, wood
R = "#d42020"   # red
r = "#8a1212"   # dark red
B = "#3468d8"   # blue
N = "#142a78"   # navy
E = "#26a048"   # green
e = "#10602a"   # dark green
C = "#a8d4f4"   # light sky / water
T = "#f2e6c2"   # paper, land
P = "#f0a0a0"   # pink
NONE = None

FONT_DIRS = ["/usr/share/fonts/X11/misc", "/usr/share/fonts/X11/75dpi",
             "/usr/share/fonts/X11/100dpi"]
_font_cache = {}
_font_tmp = tempfile.mkdtemp(prefix="zarn-fonts-")


def font(name):
    """Loads an X core bitmap font (e.g. '6x13', 'helvB12') for PIL."""
    if name in _font_cache:
        return _font_cache[name]
    for d in FONT_DIRS:
        for suffix in ("-ISO8859-1.pcf.gz", ".pcf.gz"):
            path = os.path.join(d, name + suffix)
            if os.path.exists(path):
                with gzip.open(path) as f:
                    pcf = PcfFontFile.PcfFontFile(io.BytesIO(f.read()))
                base = os.path.join(_font_tmp, name)
                pcf.save(base)
                _font_cache[name] = ImageFont.load(base + ".pil")
                return _font_cache[name]
    sys.exit("make_images: X font %s not found (install xfonts-base and xfonts-75dpi)" % name)


def ttf(name, size):
    return ImageFont.truetype("/usr/share/fonts/truetype/dejavu/%s.ttf" % name, size)


# ---------------------------------------------------------------------------
# Canvas helpers. Images are RGBA; alpha 0 is the transparent colour "None".
# PIL draws without antialiasing, which keeps 1-pixel lines crisp.
# ---------------------------------------------------------------------------
def rgba(c):
    if c is None:
        return (0, 0, 0, 0)
    return (int(c[1:3], 16), int(c[3:5], 16), int(c[5:7], 16), 255)


def new(w, h, bg=None):
    return Image.new("RGBA", (w, h), rgba(bg))


class Pen:
    """Thin wrapper over ImageDraw that takes '#rrggbb' colours."""

    def __init__(self, img):
        self.img = img
        self.d = ImageDraw.Draw(img)
        self.d.fontmode = "1"

    def px(self, x, y, c):
        if 0 <= x < self.img.width and 0 <= y < self.img.height:
            self.img.putpixel((x, y), rgba(c))

    # PIL paints white when given neither fill nor outline; those calls draw nothing here.
    def rect(self, x0, y0, x1, y1, fill=None, outline=None):
        if fill is None and outline is None:
            return
        self.d.rectangle([x0, y0, x1, y1], fill=rgba(fill) if fill else None,
                         outline=rgba(outline) if outline else None)

    def line(self, pts, c, width=1):
        self.d.line(pts, fill=rgba(c), width=width)

    def poly(self, pts, fill=None, outline=None):
        if fill is None and outline is None:
            return
        self.d.polygon(pts, fill=rgba(fill) if fill else None,
                       outline=rgba(outline) if outline else None)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None):
        if fill is None and outline is None:
            return
        self.d.ellipse([x0, y0, x1, y1], fill=rgba(fill) if fill else None,
                       outline=rgba(outline) if outline else None)

    def arc(self, x0, y0, x1, y1, a0, a1, c, width=1):
        self.d.arc([x0, y0, x1, y1], a0, a1, fill=rgba(c), width=width)

    def text(self, x, y, s, c, fnt, anchor="la"):
        if anchor != "la":
            l, t, rr, b = self.d.textbbox((0, 0), s, font=fnt)
            w = rr - l
            if anchor[0] == "m":
                x -= w // 2
            elif anchor[0] == "r":
                x -= w
        self.d.text((x, y), s, fill=rgba(c), font=fnt)

    def textsize(self, s, fnt):
        l, t, rr, b = self.d.textbbox((0, 0), s, font=fnt)
        return rr - l, b - t

    def art(self, x, y, rows, pal):
        """Pixel art: each character a colour from pal; '.' leaves the pixel."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch != ".":
                    self.px(x + i, y + j, pal[ch])


def circle_pixels(cx, cy, rmin, rmax, w, h):
    """Pixels whose centre lies at a distance in [rmin, rmax) from (cx, cy)."""
    out = []
    for y in range(h):
        for x in range(w):
            dd = math.hypot(x - cx, y - cy)
            if rmin <= dd < rmax:
                out.append((x, y))
    return out


# ---------------------------------------------------------------------------
# XPM writer
# ---------------------------------------------------------------------------
SYMBOLS = (" .XoO+@#$%&*=-;:>,<1234567890qwertyuipasdfghjklzxcvbnmMNBVCZ"
           "ASDFGHJKLPIUYTREWQ!~^/()_`'][{}|")


def to_xpm(img, name, hotspot=None):
    img = img.convert("RGBA")
    w, h = img.size
    data = list(img.getdata())

    def key(p):
        return None if p[3] < 128 else "#%02x%02x%02x" % p[:3]

    keys = [key(p) for p in data]
    colours = []
    seen = set()
    if None in keys:             # transparency first, as the symbol " "
        colours.append(None)
        seen.add(None)
    for k in keys:
        if k not in seen:
            seen.add(k)
            colours.append(k)
    cpp = 1 if len(colours) <= len(SYMBOLS) else 2
    if cpp == 1:
        syms = list(SYMBOLS[:len(colours)])
    else:
        syms = [a + b for a in SYMBOLS for b in SYMBOLS][:len(colours)]
    sym_of = dict(zip(colours, syms))
    header = "%d %d %d %d" % (w, h, len(colours), cpp)
    if hotspot:
        header += " %d %d" % hotspot
    lines = ["/* XPM */", "static const char *const %s_xpm[] = {" % name,
             '"%s",' % header]
    for c in colours:
        lines.append('"%s c %s",' % (sym_of[c], "None" if c is None else c))
    for y in range(h):
        row = "".join(sym_of[keys[y * w + x]] for x in range(w))
        lines.append('"%s"%s' % (row, "," if y < h - 1 else ""))
    lines.append("};")
    return "\n".join(lines) + "\n"


def limit_colours(img, n):
    """Reduces a large opaque picture to n colours, so that it also fits a colormap."""
    rgb = img.convert("RGB").quantize(colors=n, method=Image.Quantize.FASTOCTREE,
                                      dither=Image.Dither.NONE)
    return rgb.convert("RGBA")


# ---------------------------------------------------------------------------
# Toolbar (22 x 22; "Address" is 18 x 18), help toolbar, motion frames
# ---------------------------------------------------------------------------
def magnifier(p, sign=None):
    # lens: ring centred (8, 8), a thick handle to the lower right
    p.poly([(13, 15), (15, 13), (21, 19), (19, 21)], fill=O, outline=K)
    p.line([(15, 14), (20, 19)], Y)
    p.ellipse(1, 1, 15, 15, fill=C, outline=K)
    p.ellipse(2, 2, 14, 14, outline=D)
    p.arc(4, 4, 12, 12, 180, 270, W)
    if sign in ("+", "-"):
        p.rect(4, 7, 12, 9, fill=K)
        if sign == "+":
            p.rect(7, 4, 9, 12, fill=K)


def tb_open():
    img = new(22, 22); p = Pen(img)
    # back of the folder with its tab
    p.poly([(1, 5), (2, 4), (7, 4), (8, 5), (16, 5), (16, 9)], fill=Y, outline=K)
    p.rect(1, 5, 16, 19, fill=Y, outline=K)
    # a map sheet sticking out
    p.rect(4, 2, 15, 13, fill=W, outline=K)
    p.line([(6, 4), (9, 6), (11, 5), (13, 7)], B)
    p.line([(6, 8), (8, 10), (11, 9), (13, 11)], E)
    p.px(10, 7, R); p.px(11, 7, R)
    # front flap, tilted open
    p.poly([(1, 19), (5, 10), (21, 10), (17, 19)], fill=Y, outline=K)
    p.line([(6, 11), (20, 11)], W)
    p.line([(2, 19), (17, 19)], O)
    p.line([(1, 19), (17, 19)], K)
    return img


def tb_save():
    img = new(22, 22); p = Pen(img)
    p.poly([(2, 2), (18, 2), (20, 4), (20, 20), (2, 20)], fill=N, outline=K)
    p.rect(6, 2, 15, 8, fill=G, outline=K)          # metal shutter
    p.rect(12, 3, 13, 7, fill=N)
    p.rect(5, 12, 17, 20, fill=W, outline=K)        # label
    p.line([(7, 14), (15, 14)], B)
    p.line([(7, 16), (15, 16)], B)
    p.line([(7, 18), (13, 18)], B)
    p.px(3, 18, L)
    return img


def tb_print():
    img = new(22, 22); p = Pen(img)
    p.rect(5, 1, 16, 9, fill=W, outline=K)          # paper going in
    p.line([(7, 3), (14, 3)], G); p.line([(7, 5), (14, 5)], G)
    p.poly([(1, 9), (20, 9), (20, 16), (1, 16)], fill=L, outline=K)
    p.line([(2, 10), (19, 10)], W)
    p.line([(2, 15), (19, 15)], G)
    p.rect(16, 11, 17, 12, fill=E)                  # lamp
    p.rect(4, 13, 17, 13, fill=K)                   # slot
    p.rect(4, 14, 17, 20, fill=W, outline=K)        # the printed map
    p.line([(6, 16), (9, 18), (12, 16), (15, 17)], B)
    p.px(11, 19, R); p.px(12, 19, R)
    return img


def tb_draw():
    img = new(22, 22); p = Pen(img)
    # the red marker stroke it leaves on the map
    for dx in (0, 1):
        p.line([(5 + dx, 20), (9 + dx, 18), (13 + dx, 20), (17 + dx, 18), (20 + dx, 19)], R)
    # pencil from the lower left (tip) to the upper right
    p.poly([(4, 14), (14, 4), (17, 7), (7, 17)], fill=Y, outline=K)
    p.line([(5, 14), (14, 5)], W)
    p.line([(6, 16), (16, 6)], O)
    p.poly([(14, 4), (16, 2), (19, 5), (17, 7)], fill=P, outline=K)   # eraser
    p.line([(13, 5), (16, 8)], G)
    p.poly([(4, 14), (7, 17), (2, 19)], fill=T, outline=K)            # cone
    p.px(2, 19, K); p.px(3, 18, K); p.px(2, 18, K); p.px(3, 19, K)
    return img


def tb_stamp():
    img = new(22, 22); p = Pen(img)
    p.ellipse(7, 1, 14, 7, fill=O, outline=K)        # knob
    p.px(9, 3, Y); p.px(10, 3, Y); p.px(9, 4, Y)
    p.rect(9, 7, 12, 11, fill=O, outline=K)          # neck
    p.rect(3, 11, 18, 15, fill=D, outline=K)         # block
    p.line([(4, 12), (17, 12)], G)
    p.rect(4, 16, 17, 17, fill=R, outline=K)         # rubber
    p.rect(2, 20, 19, 20, fill=R)                    # imprint
    p.px(5, 19, R); p.px(10, 19, R); p.px(15, 19, R)
    return img


def route_figure(p, pts, line=R):
    p.line(pts, line, 1)
    for (x, y) in pts:
        p.rect(x - 1, y - 1, x + 1, y + 1, fill=W, outline=K)


def tb_route():
    img = new(22, 22); p = Pen(img)
    route_figure(p, [(3, 18), (8, 9), (14, 14)])
    p.line([(14, 14), (17, 8)], R)
    # destination flag
    p.line([(17, 2), (17, 9)], K)
    p.poly([(18, 2), (21, 4), (18, 6)], fill=E, outline=K)
    p.rect(16, 8, 18, 10, fill=W, outline=K)
    return img


def tb_measure():
    img = new(22, 22); p = Pen(img)
    p.rect(1, 13, 20, 19, fill=Y, outline=K)          # ruler
    for i, x in enumerate(range(3, 20, 2)):
        p.line([(x, 14), (x, 15 if i % 2 else 16)], K)
    # bearing arc and the measured line
    p.line([(3, 11), (18, 3)], R)
    p.arc(-6, 2, 12, 20, 300, 360, B)
    p.rect(2, 10, 4, 12, fill=W, outline=K)
    p.rect(17, 2, 19, 4, fill=W, outline=K)
    return img


def tb_address():
    img = new(18, 18); p = Pen(img)
    p.poly([(1, 8), (9, 1), (17, 8)], fill=R, outline=K)    # roof
    p.rect(3, 8, 15, 16, fill=T, outline=K)
    p.rect(7, 11, 10, 16, fill=O, outline=K)                 # door
    p.rect(12, 10, 14, 12, fill=C, outline=K)
    p.rect(4, 10, 6, 12, fill=C, outline=K)
    p.rect(13, 2, 14, 5, fill=D, outline=K)                  # chimney
    return img


def tb_legend():
    img = new(22, 22); p = Pen(img)
    p.rect(3, 1, 18, 20, fill=W, outline=K)
    p.line([(19, 2), (19, 21)], D); p.line([(4, 21), (19, 21)], D)
    rows = [(4, R), (9, E), (14, B)]
    for y, c in rows:
        p.rect(5, y, 8, y + 2, fill=c, outline=K)
        p.line([(10, y + 1), (16, y + 1)], D)
    p.line([(5, 18), (8, 18)], K)
    p.line([(10, 18), (14, 18)], D)
    return img


def tb_directions():
    img = new(22, 22); p = Pen(img)
    p.rect(9, 2, 11, 21, fill=O, outline=K)           # post
    p.poly([(3, 4), (17, 4), (20, 7), (17, 10), (3, 10)], fill=E, outline=K)
    p.line([(5, 7), (15, 7)], W)
    p.poly([(18, 12), (4, 12), (1, 15), (4, 18), (18, 18)], fill=B, outline=K)
    p.line([(6, 15), (16, 15)], W)
    return img


def tb_overview():
    img = new(22, 22); p = Pen(img)
    p.rect(1, 3, 20, 18, fill=C, outline=K)
    p.poly([(2, 4), (12, 4), (10, 8), (13, 11), (9, 17), (2, 17)], fill=T)
    p.poly([(15, 13), (19, 11), (19, 17), (16, 17)], fill=T)
    p.line([(2, 4), (12, 4), (10, 8), (13, 11), (9, 17)], e)
    p.rect(7, 8, 14, 13, outline=R)                   # where the view is
    p.rect(8, 9, 13, 12, outline=R)
    return img


def tb_zip():
    img = new(22, 22); p = Pen(img)
    p.rect(1, 5, 20, 17, fill=W, outline=K)
    p.line([(1, 5), (10, 12), (11, 12), (20, 5)], K)
    p.line([(2, 17), (8, 11)], G); p.line([(19, 17), (13, 11)], G)
    p.rect(16, 7, 18, 9, fill=R)
    return img


def tb_phone():
    img = new(22, 22); p = Pen(img)
    p.poly([(4, 12), (7, 9), (14, 9), (17, 12), (18, 19), (3, 19)], fill=R, outline=K)
    p.rect(8, 12, 13, 16, fill=W, outline=K)
    for x in (9, 11):
        for y in (13, 15):
            p.px(x, y, K)
    # handset
    p.poly([(1, 6), (4, 3), (17, 3), (20, 6), (20, 8), (16, 8), (15, 6), (6, 6), (5, 8), (1, 8)],
           fill=D, outline=K)
    return img


def tb_place():
    img = new(22, 22); p = Pen(img)
    p.line([(10, 11), (10, 20)], D)
    p.line([(11, 11), (11, 19)], G)
    p.ellipse(5, 1, 16, 12, fill=R, outline=K)
    p.ellipse(7, 3, 10, 6, fill=P)
    p.rect(3, 20, 18, 20, fill=G)
    return img


def tb_zoom(sign):
    img = new(22, 22); p = Pen(img)
    magnifier(p, sign)
    return img


def tb_zoomout4():
    img = new(22, 22); p = Pen(img)
    magnifier(p, None)
    p.rect(3, 7, 6, 9, fill=K)
    p.art(8, 4, ["..KK.",
                 ".KKK.",
                 "KK.K.",
                 "K..K.",
                 "KKKKK",
                 "...K.",
                 "...K.",
                 "...K.",
                 "...K."], {"K": K})
    return img


def satellite(p, lit):
    """The satellite with its three wave fronts; lit lists the fronts shown red."""
    p.rect(2, 2, 7, 7, fill=B, outline=K)
    p.rect(14, 2, 19, 7, fill=B, outline=K)
    p.line([(4, 3), (4, 6)], N); p.line([(17, 3), (17, 6)], N)
    p.line([(8, 4), (13, 4)], K); p.line([(8, 5), (13, 5)], K)
    p.rect(9, 1, 12, 8, fill=L, outline=K)
    p.line([(10, 2), (10, 7)], W)
    p.poly([(8, 10), (13, 10), (12, 11), (9, 11)], fill=G, outline=K)
    p.line([(10, 9), (11, 9)], K)
    for i, radius in enumerate((3, 6, 9)):
        c = R if i in lit else G
        p.arc(11 - radius - 1, 11 - radius, 10 + radius + 1, 11 + radius, 35, 145, c)
        if i in lit:
            p.arc(11 - radius - 1, 11 - radius - 1, 10 + radius + 1, 11 + radius - 1,
                  45, 135, c)


# Frame 0 is the resting image (no signal); then the signal spreads and fades.
MOTION_LIT = [(), (0,), (0, 1), (0, 1, 2), (1, 2), (2,)]


def tb_tracking():
    img = new(22, 22); p = Pen(img)
    satellite(p, ())
    return img


def motion(frame):
    img = new(22, 22); p = Pen(img)
    satellite(p, MOTION_LIT[frame])
    return img


QMARK = [".KKKKK.",
         "KK...KK",
         "KK...KK",
         "....KK.",
         "...KK..",
         "...KK..",
         ".......",
         "...KK..",
         "...KK.."]


def tb_help():
    img = new(22, 22); p = Pen(img)
    p.rect(3, 2, 18, 20, fill=N, outline=K)        # book cover
    p.rect(5, 20, 19, 21, fill=W, outline=K)       # pages
    p.line([(19, 3), (19, 20)], K)
    p.line([(4, 3), (4, 19)], B)
    p.art(8, 6, QMARK, {"K": Y})
    return img


def page(p, x0=3, y0=1, x1=16, y1=20):
    p.poly([(x0, y0), (x1 - 4, y0), (x1, y0 + 4), (x1, y1), (x0, y1)], fill=W, outline=K)
    p.line([(x1 - 4, y0), (x1 - 4, y0 + 4), (x1, y0 + 4)], K)
    for y in range(y0 + 7, y1 - 1, 2):
        p.line([(x0 + 2, y), (x1 - 2, y)], G)


def arrow_left(p, x, y, c=E, shade=e):
    # 12 x 9 arrow whose point is at (x, y + 4)
    p.poly([(x, y + 4), (x + 5, y - 1), (x + 5, y + 2), (x + 12, y + 2), (x + 12, y + 6),
            (x + 5, y + 6), (x + 5, y + 9)], fill=c, outline=K)
    p.line([(x + 2, y + 4), (x + 5, y + 1)], W)


def arrow_right(p, x, y, c=E, shade=e):
    p.poly([(x + 12, y + 4), (x + 7, y - 1), (x + 7, y + 2), (x, y + 2), (x, y + 6),
            (x + 7, y + 6), (x + 7, y + 9)], fill=c, outline=K)
    p.line([(x + 1, y + 3), (x + 6, y + 3)], W)


def hlp_back():
    img = new(22, 22); p = Pen(img)
    p.poly([(1, 10), (9, 2), (9, 6), (20, 6), (20, 14), (9, 14), (9, 18)], fill=E, outline=K)
    p.line([(3, 10), (9, 4)], W)
    p.line([(10, 7), (19, 7)], W)
    p.line([(10, 13), (19, 13)], e)
    p.line([(2, 11), (8, 17)], e)
    return img


def hlp_next():
    img = new(22, 22); p = Pen(img)
    page(p, 1, 1, 14, 20)
    arrow_right(p, 8, 11, B)
    return img


def hlp_prev():
    img = new(22, 22); p = Pen(img)
    page(p, 7, 1, 20, 20)
    arrow_left(p, 1, 11, B)
    return img


def hlp_find():
    img = new(22, 22); p = Pen(img)
    page(p, 1, 1, 14, 20)
    # small magnifier over the page
    p.ellipse(8, 7, 17, 16, fill=C, outline=K)
    p.arc(10, 9, 15, 14, 180, 270, W)
    p.line([(16, 16), (20, 20)], K, 2)
    p.px(21, 21, K)
    return img


def hlp_exit():
    img = new(22, 22); p = Pen(img)
    p.rect(9, 1, 20, 20, fill=D, outline=K)          # door frame (dark opening)
    p.poly([(9, 1), (15, 3), (15, 21), (9, 20)], fill=O, outline=K)  # opened door
    p.px(14, 11, Y)
    arrow_right(p, 1, 7, R)
    return img


# ---------------------------------------------------------------------------
# Map cursor, marks, waypoint, rubber band
# ---------------------------------------------------------------------------
def bulls():
    img = new(32, 32); p = Pen(img)
    for (x, y) in circle_pixels(15, 15, 10.5, 11.5, 32, 32):
        p.px(x, y, K)
    for (x, y) in circle_pixels(15, 15, 5.5, 6.5, 32, 32):
        p.px(x, y, K)
    p.line([(15, 2), (15, 12)], K); p.line([(15, 18), (15, 28)], K)
    p.line([(2, 15), (12, 15)], K); p.line([(18, 15), (28, 15)], K)
    p.px(15, 15, K)
    return img


def ring_mark(colour):
    """16 x 16 ring around (7.5, 7.5): black outline, coloured band, 2 x 2 black centre."""
    img = new(16, 16); p = Pen(img)
    band = set(circle_pixels(7.5, 7.5, 4.2, 6.7, 16, 16))
    # the outline is every pixel touching the band, also diagonally, so that it is closed
    for y in range(16):
        for x in range(16):
            if (x, y) in band:
                p.px(x, y, colour)
            elif any((x + i, y + j) in band for i in (-1, 0, 1) for j in (-1, 0, 1)):
                p.px(x, y, K)
    p.rect(7, 7, 8, 8, fill=K)
    return img


def cross_mark():
    img = new(16, 16); p = Pen(img)
    for (x, y) in circle_pixels(7.5, 7.5, 5.2, 7.6, 16, 16):
        p.px(x, y, W)
    p.line([(7, 0), (7, 15)], K); p.line([(8, 0), (8, 15)], K)
    p.line([(0, 7), (15, 7)], K); p.line([(0, 8), (15, 8)], K)
    for (x, y) in circle_pixels(7.5, 7.5, 5.7, 6.8, 16, 16):
        p.px(x, y, K)
    return img


def rec_indicator():
    # the recording dot of the status bar: it is drawn 9 x 9 from the top left. Marks
    # are made with exact colours, so they keep to pure ones a full colormap still has.
    img = new(10, 11); p = Pen(img)
    for (x, y) in circle_pixels(4, 4, 0, 4.6, 9, 9):
        p.px(x, y, K)
    for (x, y) in circle_pixels(4, 4, 0, 3.5, 9, 9):
        p.px(x, y, "#ff0000")
    p.px(3, 2, W); p.px(2, 3, W)
    return img


def waypoint():
    img = new(9, 9); p = Pen(img)
    for y in range(9):
        for x in range(9):
            dd = math.hypot(x - 4, y - 4)
            if dd <= 1.0:
                p.px(x, y, "#ff0000")
            elif dd < 2.3:
                p.px(x, y, W)
            elif dd < 3.4:
                p.px(x, y, "#ff0000")
            elif dd < 4.5:
                p.px(x, y, W)
    return img


def rubber_band():
    return new(8, 1, "#0000ff")


# ---------------------------------------------------------------------------
# Track-log playback buttons (16 x 16)
# ---------------------------------------------------------------------------
def pb_base():
    return new(16, 16)


def pb_play():
    img = pb_base(); p = Pen(img)
    p.poly([(4, 2), (12, 7), (12, 8), (4, 13)], fill=E, outline=K)
    p.line([(5, 4), (5, 11)], "#80e090")
    return img


def pb_stop():
    img = pb_base(); p = Pen(img)
    p.rect(3, 3, 12, 12, fill=R, outline=K)
    p.line([(4, 4), (11, 4)], P); p.line([(4, 4), (4, 11)], P)
    return img


def pb_rew():
    img = pb_base(); p = Pen(img)
    p.rect(1, 3, 2, 12, fill=N, outline=K)
    p.poly([(3, 7), (8, 3), (8, 12), (3, 8)], fill=B, outline=K)
    p.poly([(8, 7), (13, 3), (13, 12), (8, 8)], fill=B, outline=K)
    return img


def pb_ff():
    img = pb_base(); p = Pen(img)
    p.poly([(2, 3), (7, 7), (7, 8), (2, 12)], fill=B, outline=K)
    p.poly([(7, 3), (12, 7), (12, 8), (7, 12)], fill=B, outline=K)
    p.rect(13, 3, 14, 12, fill=N, outline=K)
    return img


def pb_cont_stop():
    # stop at the end of each section: an arrow against a bar
    img = pb_base(); p = Pen(img)
    p.rect(1, 6, 7, 9, fill=O, outline=K)
    p.poly([(7, 3), (11, 7), (11, 8), (7, 12)], fill=O, outline=K)
    p.rect(13, 2, 14, 13, fill=R, outline=K)
    return img


def pb_cont_go():
    # go on through the sections: a loop arrow
    img = pb_base(); p = Pen(img)
    p.arc(1, 2, 14, 13, 200, 520, K, 1)
    p.arc(2, 3, 13, 12, 200, 520, E, 2)
    p.arc(4, 5, 11, 10, 200, 520, K, 1)
    p.poly([(0, 6), (6, 6), (3, 10)], fill=E, outline=K)
    return img


# ---------------------------------------------------------------------------
# Map stamps (16 x 16): white-backed so they read on any map
# ---------------------------------------------------------------------------
def halo(img, colour=W):
    """A one-pixel outline around the drawing, so that a stamp reads on any map."""
    src = img.copy()
    w, h = img.size
    for y in range(h):
        for x in range(w):
            if src.getpixel((x, y))[3]:
                continue
            if any(0 <= x + i < w and 0 <= y + j < h and src.getpixel((x + i, y + j))[3]
                   for i in (-1, 0, 1) for j in (-1, 0, 1)):
                img.putpixel((x, y), rgba(colour))
    return img


def round_corners(img):
    """Cuts the corners of a square sign and closes its outline across them."""
    w, h = img.size
    for (x, y, ix, iy) in ((0, 0, 1, 1), (w - 1, 0, w - 2, 1), (0, h - 1, 1, h - 2),
                           (w - 1, h - 1, w - 2, h - 2)):
        img.putpixel((x, y), rgba(None))
        img.putpixel((ix, iy), rgba(K))
    return img


def stamp_badge(p, fill=W, outline=K):
    p.ellipse(0, 0, 15, 15, fill=fill, outline=outline)


def obj_anchor():
    img = new(16, 16); p = Pen(img)
    p.art(0, 0, ["................",
                 "......NNNN......",
                 ".....NN..NN.....",
                 ".....NN..NN.....",
                 "......NNNN......",
                 ".......NN.......",
                 "...NNNNNNNNNN...",
                 ".......NN.......",
                 ".......NN.......",
                 ".N.....NN.....N.",
                 "NNN....NN....NNN",
                 ".NN....NN....NN.",
                 "..NN...NN...NN..",
                 "...NNN.NN.NNN...",
                 "....NNNNNNNN....",
                 "......NNNN......"], {"N": N})
    return halo(img)


def obj_flag():
    img = new(16, 16); p = Pen(img)
    p.rect(2, 1, 3, 15, fill=D, outline=K)
    p.poly([(4, 1), (14, 1), (11, 5), (14, 9), (4, 9)], fill=R, outline=K)
    p.line([(5, 2), (12, 2)], P)
    return halo(img)


def obj_tent():
    img = new(16, 16); p = Pen(img)
    p.poly([(0, 14), (8, 2), (15, 14)], fill=E, outline=K)
    p.poly([(8, 6), (5, 14), (11, 14)], fill=e, outline=K)
    p.line([(8, 0), (8, 2)], K)
    p.line([(0, 15), (15, 15)], O)
    return halo(img)


def obj_house():
    img = new(16, 16); p = Pen(img)
    p.poly([(0, 7), (8, 0), (15, 7)], fill=R, outline=K)
    p.rect(2, 7, 13, 15, fill=T, outline=K)
    p.rect(6, 10, 9, 15, fill=O, outline=K)
    p.rect(10, 9, 12, 11, fill=C, outline=K)
    return halo(img)


def obj_church():
    img = new(16, 16); p = Pen(img)
    p.rect(7, 0, 8, 5, fill=K); p.rect(5, 2, 10, 3, fill=K)
    p.poly([(3, 9), (8, 5), (12, 9)], fill=D, outline=K)
    p.rect(3, 9, 12, 15, fill=W, outline=K)
    p.rect(6, 11, 9, 15, fill=O, outline=K)
    return halo(img)


def obj_fuel():
    img = new(16, 16); p = Pen(img)
    p.rect(2, 1, 10, 15, fill=R, outline=K)
    p.rect(4, 3, 8, 6, fill=W, outline=K)
    p.rect(1, 14, 11, 15, fill=D, outline=K)
    p.line([(11, 4), (13, 6), (13, 12), (12, 13), (11, 12)], K)
    p.rect(12, 2, 13, 4, fill=K)
    return halo(img)


def obj_food():
    img = new(16, 16); p = Pen(img)
    stamp_badge(p, W, K)
    # fork
    p.line([(4, 3), (4, 6)], K); p.line([(6, 3), (6, 6)], K); p.line([(5, 3), (5, 6)], K)
    p.rect(4, 6, 6, 7, fill=K); p.rect(5, 7, 5, 13, fill=K)
    # knife
    p.poly([(10, 3), (11, 3), (11, 13), (10, 13), (9, 8), (9, 5)], fill=G, outline=K)
    return img


def obj_hospital():
    img = new(16, 16); p = Pen(img)
    p.rect(0, 0, 15, 15, fill=W, outline=K)
    p.rect(6, 2, 9, 13, fill=R)
    p.rect(2, 6, 13, 9, fill=R)
    return round_corners(img)


def obj_airport():
    img = new(16, 16); p = Pen(img)
    p.art(0, 0, ["................",
                 ".......NN.......",
                 "......NNNN......",
                 "......NNNN......",
                 "......NNNN......",
                 ".....NNNNNN.....",
                 "...NNNNNNNNNN...",
                 ".NNNNNNNNNNNNNN.",
                 ".NNN..NNNN..NNN.",
                 "......NNNN......",
                 "......NNNN......",
                 "......NNNN......",
                 ".....NNNNNN.....",
                 "....NNNNNNNN....",
                 "....NNN..NNN....",
                 "................"], {"N": N})
    return halo(img)


def obj_parking():
    img = new(16, 16); p = Pen(img)
    p.rect(0, 0, 15, 15, fill=B, outline=K)
    p.rect(1, 1, 14, 14, outline=W)
    p.art(4, 3, ["XXXXX.",
                 "XX..XX",
                 "XX..XX",
                 "XX..XX",
                 "XXXXX.",
                 "XX....",
                 "XX....",
                 "XX....",
                 "XX...."], {"X": W})
    return round_corners(img)


def obj_fish():
    img = new(16, 16); p = Pen(img)
    p.ellipse(1, 4, 11, 11, fill=B, outline=K)
    p.poly([(10, 7), (15, 3), (15, 12), (10, 8)], fill=B, outline=K)
    p.px(4, 6, W); p.px(4, 7, K)
    p.arc(2, 5, 9, 10, 200, 260, C)
    return halo(img)


def obj_tree():
    img = new(16, 16); p = Pen(img)
    p.rect(7, 11, 8, 15, fill=O, outline=K)
    p.poly([(8, 0), (14, 8), (11, 8), (14, 12), (1, 12), (4, 8), (1, 8)], fill=E, outline=K)
    p.line([(8, 2), (6, 6)], "#70d080")
    return halo(img)


def obj_peak():
    img = new(16, 16); p = Pen(img)
    p.poly([(0, 14), (6, 3), (9, 8), (11, 6), (15, 14)], fill=O, outline=K)
    p.poly([(4, 7), (6, 3), (8, 6), (7, 7), (6, 6), (5, 7)], fill=W)
    p.line([(0, 15), (15, 15)], K)
    return halo(img)


def obj_camera():
    img = new(16, 16); p = Pen(img)
    p.rect(0, 4, 15, 13, fill=D, outline=K)
    p.rect(4, 2, 8, 4, fill=D, outline=K)
    p.ellipse(5, 5, 12, 12, fill=K)
    p.ellipse(6, 6, 11, 11, fill=B)
    p.px(7, 7, W)
    p.rect(1, 5, 3, 6, fill=Y)
    return halo(img)


def obj_star():
    img = new(16, 16); p = Pen(img)
    pts = []
    for i in range(10):
        a = math.radians(-90 + 36 * i)
        rad = 7.8 if i % 2 == 0 else 3.2
        pts.append((7.5 + rad * math.cos(a), 8.2 + rad * math.sin(a)))
    p.poly(pts, fill=Y, outline=K)
    return halo(img)


def obj_danger():
    img = new(16, 16); p = Pen(img)
    p.poly([(7, 0), (8, 0), (15, 14), (15, 15), (0, 15), (0, 14)], fill=Y, outline=K)
    p.poly([(7, 2), (8, 2), (14, 14), (1, 14)], outline=R)
    p.rect(7, 5, 8, 10, fill=K)
    p.rect(7, 12, 8, 13, fill=K)
    return img


# ---------------------------------------------------------------------------
# Map selection tree icons (16 x 16)
# ---------------------------------------------------------------------------
def dir_closed():
    img = new(16, 16); p = Pen(img)
    p.poly([(1, 3), (2, 2), (6, 2), (7, 3), (14, 3), (14, 5), (1, 5)], fill=Y, outline=K)
    p.rect(1, 4, 14, 13, fill=Y, outline=K)
    p.line([(2, 5), (13, 5)], W)
    p.line([(2, 12), (13, 12)], O)
    return img


def dir_opened():
    img = new(16, 16); p = Pen(img)
    p.poly([(1, 3), (2, 2), (6, 2), (7, 3), (12, 3), (12, 6)], fill=Y, outline=K)
    p.rect(1, 3, 12, 13, fill=Y, outline=K)
    p.rect(3, 1, 11, 8, fill=W, outline=K)
    p.poly([(1, 13), (4, 7), (15, 7), (12, 13)], fill=Y, outline=K)
    p.line([(5, 8), (14, 8)], W)
    return img


def map_icon():
    # a folded map: three panels, land and water
    img = new(16, 16); p = Pen(img)
    p.poly([(1, 3), (5, 1), (10, 3), (14, 1), (14, 12), (10, 14), (5, 12), (1, 14)],
           fill=T, outline=K)
    p.poly([(2, 9), (4, 8), (6, 10), (9, 9), (9, 13), (5, 11), (2, 13)], fill=C)
    p.line([(5, 2), (5, 12)], G); p.line([(10, 3), (10, 13)], G)
    p.line([(5, 1), (5, 12)], D); p.line([(10, 3), (10, 14)], D)
    p.line([(3, 5), (7, 6), (12, 4)], R)
    p.px(12, 8, E); p.px(12, 9, E); p.px(11, 9, E)
    return img


# ---------------------------------------------------------------------------
# Map feature samples (39 x 23), in the order of the map features dialog
# ---------------------------------------------------------------------------
MAP_BG = "#f4efe0"


def feat_base():
    img = new(39, 23, MAP_BG); p = Pen(img)
    p.rect(0, 0, 38, 22, outline=D)
    return img, p


def feat_major_roads():
    img, p = feat_base()
    p.rect(1, 9, 37, 13, fill="#e05a28")
    p.line([(1, 9), (37, 9)], K); p.line([(1, 13), (37, 13)], K)
    p.rect(24, 1, 28, 21, fill="#e05a28")
    p.line([(24, 1), (24, 9)], K); p.line([(28, 1), (28, 9)], K)
    p.line([(24, 13), (24, 21)], K); p.line([(28, 13), (28, 21)], K)
    return img


def feat_minor_roads():
    img, p = feat_base()
    p.line([(1, 7), (37, 7)], D)
    p.line([(1, 15), (20, 15), (37, 18)], D)
    p.line([(12, 1), (12, 21)], D)
    p.line([(27, 1), (25, 21)], D)
    return img


def feat_road_names():
    img, p = feat_base()
    p.line([(1, 16), (37, 16)], K, 3)
    p.line([(1, 16), (37, 16)], "#f0c040", 1)
    p.text(5, 2, "Elm St", K, font("helvR10"))
    return img


def shield(p, x, y, num):
    # interstate-like shield, 13 x 13
    p.poly([(x, y), (x + 12, y), (x + 12, y + 7), (x + 6, y + 12), (x, y + 7)], fill=B, outline=K)
    p.rect(x + 1, y + 1, x + 11, y + 3, fill=R)
    p.text(x + 2, y + 3, num, W, font("4x6"))


def feat_route_symbols():
    img, p = feat_base()
    p.line([(1, 12), (37, 12)], D, 3)
    shield(p, 4, 4, "95")
    p.poly([(22, 4), (34, 4), (34, 13), (28, 17), (22, 13)], fill=W, outline=K)
    p.text(25, 6, "66", K, font("5x7"))
    return img


def feat_major_places():
    img, p = feat_base()
    p.rect(3, 8, 8, 13, fill=K)
    p.rect(4, 9, 7, 12, fill=R)
    p.text(11, 5, "CITY", K, font("helvB10"))
    return img


def feat_minor_places():
    img, p = feat_base()
    p.ellipse(4, 10, 7, 13, fill=K)
    p.text(11, 7, "town", K, font("helvR08"))
    return img


WATER = "#8cc4ec"
WATER_EDGE = "#2870b8"


def feat_major_waters():
    img, p = feat_base()
    p.poly([(1, 1), (22, 1), (18, 7), (26, 12), (37, 13), (37, 21), (1, 21)], fill=WATER,
           outline=WATER_EDGE)
    p.rect(0, 0, 38, 22, outline=D)
    return img


def feat_minor_waters():
    img, p = feat_base()
    p.line([(1, 6), (8, 8), (14, 6), (22, 11), (29, 10), (37, 15)], WATER_EDGE)
    p.line([(14, 6), (17, 1)], WATER_EDGE)
    p.line([(22, 11), (22, 21)], WATER_EDGE)
    return img


def feat_water_names():
    img, p = feat_base()
    p.rect(1, 1, 37, 21, fill=WATER)
    p.rect(0, 0, 38, 22, outline=D)
    p.text(5, 6, "Lake", WATER_EDGE.replace("28", "10"), font("helvBO10"))
    return img


def feat_railroads():
    img, p = feat_base()
    p.line([(1, 12), (37, 12)], K)
    for x in range(3, 37, 4):
        p.line([(x, 10), (x, 14)], K)
    return img


def feat_urbans():
    img, p = feat_base()
    p.poly([(4, 3), (20, 2), (25, 8), (22, 19), (7, 20), (2, 12)], fill="#f6d67a",
           outline="#d8b050")
    for y in range(1, 22, 4):      # a dashed boundary
        p.line([(31, y), (31, y + 1)], "#8040a0")
        p.line([(32, y), (32, y + 1)], "#8040a0")
    return img


def feat_map_tints():
    img, p = feat_base()
    p.rect(1, 1, 18, 11, fill="#b8e0a0")
    p.rect(19, 1, 37, 11, fill="#f0d8b0")
    p.rect(1, 12, 18, 21, fill="#d8d0f0")
    p.rect(19, 12, 37, 21, fill="#f8f0a0")
    p.rect(0, 0, 38, 22, outline=D)
    return img


def feat_zip_codes():
    img, p = feat_base()
    for x in range(1, 38, 3):
        p.px(x, 5, "#a03060"); p.px(x + 1, 5, "#a03060")
    for y in range(5, 22, 3):
        p.px(34, y, "#a03060"); p.px(34, y + 1, "#a03060")
    p.text(3, 9, "12345", "#a03060", font("helvB08"))
    return img


# ---------------------------------------------------------------------------
# Legend (200 x 357)
# ---------------------------------------------------------------------------
def legend():
    img = new(200, 357, W); p = Pen(img)
    fb, fr = font("helvB12"), font("helvR10")
    p.rect(0, 0, 199, 356, outline=D)
    p.text(100, 6, "Map Legend", N, fb, "ma")
    p.line([(8, 24), (191, 24)], N)
    rows = [
        ("Interstate", "interstate"), ("US highway", "us"), ("Major road", "major"),
        ("Minor road", "minor"), ("Railroad", "rail"), ("River, stream", "river"),
        ("Lake, sea", "lake"), ("City", "city"), ("Town", "town"),
        ("Urban area", "urban"), ("Park, forest", "park"), ("State boundary", "state"),
        ("County boundary", "county"), ("ZIP code area", "zip"), ("Route", "route"),
        ("GPS position", "gps"),
    ]
    y = 30
    for label, kind in rows:
        cy = y + 9
        x0, x1 = 10, 52
        if kind == "interstate":
            p.line([(x0, cy), (x1, cy)], K, 5); p.line([(x0, cy), (x1, cy)], "#e05a28", 3)
            shield(p, 25, cy - 6, "95")
        elif kind == "us":
            p.line([(x0, cy), (x1, cy)], K, 4); p.line([(x0, cy), (x1, cy)], "#f0c040", 2)
            p.rect(25, cy - 6, 37, cy + 5, fill=W, outline=K)
            p.text(27, cy - 3, "US1", K, font("4x6"))
        elif kind == "major":
            p.line([(x0, cy), (x1, cy)], K, 3); p.line([(x0, cy), (x1, cy)], "#f0c040", 1)
        elif kind == "minor":
            p.line([(x0, cy), (x1, cy)], D)
        elif kind == "rail":
            p.line([(x0, cy), (x1, cy)], K)
            for x in range(x0 + 2, x1, 4):
                p.line([(x, cy - 2), (x, cy + 2)], K)
        elif kind == "river":
            p.line([(x0, cy + 2), (20, cy - 2), (31, cy + 2), (42, cy - 2), (x1, cy + 1)],
                   WATER_EDGE, 2)
        elif kind == "lake":
            p.ellipse(x0, cy - 6, x1, cy + 6, fill=WATER, outline=WATER_EDGE)
        elif kind == "city":
            p.rect(27, cy - 3, 33, cy + 3, fill=K); p.rect(28, cy - 2, 32, cy + 2, fill=R)
        elif kind == "town":
            p.ellipse(28, cy - 2, 32, cy + 2, fill=K)
        elif kind == "urban":
            p.rect(x0, cy - 6, x1, cy + 6, fill="#f6d67a")
        elif kind == "park":
            p.rect(x0, cy - 6, x1, cy + 6, fill="#b8e0a0")
            for x in range(x0 + 5, x1 - 3, 10):
                p.poly([(x, cy - 4), (x + 3, cy + 2), (x - 3, cy + 2)], fill=e)
        elif kind == "state":
            for x in range(x0, x1, 7):
                p.line([(x, cy), (x + 4, cy)], "#8040a0", 2)
                p.px(x + 5, cy, "#8040a0")
        elif kind == "county":
            for x in range(x0, x1, 5):
                p.line([(x, cy), (x + 2, cy)], "#8040a0")
        elif kind == "zip":
            for x in range(x0, x1, 3):
                p.line([(x, cy), (x + 1, cy)], "#a03060")
            p.text(20, cy - 9, "12345", "#a03060", font("4x6"))
        elif kind == "route":
            p.line([(x0 + 2, cy + 3), (30, cy - 3), (x1 - 2, cy + 2)], R, 2)
            for (x, yy) in ((x0 + 2, cy + 3), (30, cy - 3), (x1 - 2, cy + 2)):
                wp = waypoint()
                img.paste(wp, (x - 4, yy - 4), wp)
        elif kind == "gps":
            mk = ring_mark("#ff0000")
            img.paste(mk, (24, cy - 7), mk)
        p.text(62, cy - 6, label, K, fr)
        y += 20
    return img


# ---------------------------------------------------------------------------
# Speedometer dials (162 x 162), drawn four times larger and reduced for smooth edges.
# The needle turns about (81, 81): 0 at 210 degrees clockwise from the top, full scale
# at 150 degrees (300 degrees of travel). The program writes the unit label in white
# at baseline 145 and draws a red needle 75 pixels long.
# ---------------------------------------------------------------------------
def speedo(full, label_step, major_step, minor_step, label_size=12, label_radius=45):
    S = 4
    size = 162 * S
    img = Image.new("RGB", (size, size), rgba("#b8bcc4")[:3])
    d = ImageDraw.Draw(img)
    cx = cy = 81.5 * S

    def circ(rad, fill=None, outline=None, width=1):
        d.ellipse([cx - rad, cy - rad, cx + rad, cy + rad], fill=fill, outline=outline,
                  width=width)

    def at(angle_deg, rad):
        a = math.radians(angle_deg)
        return (cx + rad * math.sin(a), cy - rad * math.cos(a))

    def angle_of(v):
        return 210 + 300.0 * v / full

    # bezel and face
    circ(81 * S, fill=(40, 44, 52))
    circ(80 * S, fill=(150, 156, 166))
    circ(78 * S, fill=(210, 214, 222))
    circ(76 * S, fill=(60, 64, 72))
    circ(75 * S, fill=(18, 20, 26))
    # red zone over the last fifth
    red_from = angle_of(full * 0.8) - 90
    red_to = angle_of(full) - 90
    d.arc([cx - 72 * S, cy - 72 * S, cx + 72 * S, cy + 72 * S], red_from, red_to,
          fill=(210, 30, 30), width=4 * S)
    # ticks
    v = 0
    while v <= full + 1e-9:
        a = angle_of(v)
        if abs(v / major_step - round(v / major_step)) < 1e-9:
            d.line([at(a, 58 * S), at(a, 72 * S)], fill=(255, 255, 255), width=int(2.5 * S))
        else:
            d.line([at(a, 65 * S), at(a, 72 * S)], fill=(200, 204, 210), width=int(1.2 * S))
        v += minor_step
    # numbers
    f = ttf("DejaVuSans-Bold", label_size * S)
    v = 0
    while v <= full + 1e-9:
        x, y = at(angle_of(v), label_radius * S)
        s = "%d" % v
        d.text((x, y), s, fill=(255, 255, 255), font=f, anchor="mm")
        v += label_step
    # hub
    circ(7 * S, fill=(90, 94, 102))
    circ(5 * S, fill=(30, 32, 38))
    small = ttf("DejaVuSans", 7 * S)
    d.text((cx, cy + 26 * S), "kelvor", fill=(150, 156, 170), font=small, anchor="mm")
    return img.resize((162, 162), Image.LANCZOS)


# ---------------------------------------------------------------------------
# Splash (293 x 239). The program writes, in black with the default font, the company
# word at (140, 30), "Version 1.0" at (110, 120) and the build date at (80, 150):
# those places stay light and plain.
# ---------------------------------------------------------------------------
def splash():
    S = 4
    w, h = 293 * S, 239 * S
    img = Image.new("RGB", (w, h), (246, 241, 226))
    d = ImageDraw.Draw(img)
    # faint graticule, as on a chart
    for gx in range(0, 293, 24):
        d.line([(gx * S, 0), (gx * S, h)], fill=(226, 222, 212), width=S)
    for gy in range(0, 239, 24):
        d.line([(0, gy * S), (w, gy * S)], fill=(226, 222, 212), width=S)
    # the coast along the bottom: sea, land, a route with waypoints and the position ring
    sea_top = 166 * S
    d.rectangle([0, sea_top, w, h], fill=(120, 178, 226))
    land = [(0, 166), (40, 168), (70, 178), (96, 174), (120, 186), (150, 181), (168, 192),
            (196, 188), (222, 200), (250, 194), (293, 206), (293, 239), (0, 239)]
    land = [(x * S, (y + 8) * S) for x, y in land]
    sea = [(0, 160), (293, 160), (293, 239), (0, 239)]
    d.polygon([(x * S, y * S) for x, y in sea], fill=(120, 178, 226))
    d.polygon(land, fill=(228, 214, 168), outline=(90, 120, 60))
    d.line(land[:-2], fill=(60, 110, 60), width=2 * S)
    route = [(24, 224), (78, 200), (132, 212), (190, 198), (246, 216)]
    route = [(x * S, y * S) for x, y in route]
    d.line(route, fill=(210, 30, 30), width=2 * S)
    for x, y in route:
        d.ellipse([x - 4 * S, y - 4 * S, x + 4 * S, y + 4 * S], fill=(255, 255, 255))
        d.ellipse([x - 3 * S, y - 3 * S, x + 3 * S, y + 3 * S], fill=(210, 30, 30))
        d.ellipse([x - 1 * S, y - 1 * S, x + 1 * S, y + 1 * S], fill=(255, 255, 255))
    px, py = 150 * S, 205 * S
    d.ellipse([px - 8 * S, py - 8 * S, px + 8 * S, py + 8 * S], fill=(0, 0, 0))
    d.ellipse([px - 7 * S, py - 7 * S, px + 7 * S, py + 7 * S], fill=(0, 200, 0))
    d.ellipse([px - 4 * S, py - 4 * S, px + 4 * S, py + 4 * S], fill=(0, 0, 0))
    d.ellipse([px - 3 * S, py - 3 * S, px + 3 * S, py + 3 * S], fill=(246, 241, 226))
    d.rectangle([px - 1 * S, py - 1 * S, px + 1 * S, py + 1 * S], fill=(0, 0, 0))
    # compass rose at the upper left
    rx, ry, rr = 44 * S, 40 * S, 26 * S
    d.ellipse([rx - rr, ry - rr, rx + rr, ry + rr], outline=(20, 42, 120), width=S)
    for k in range(8):
        a = math.radians(45 * k)
        long_ = rr if k % 2 == 0 else rr * 0.6
        tip = (rx + long_ * math.sin(a), ry - long_ * math.cos(a))
        l1 = (rx + 5 * S * math.sin(a + math.pi / 2), ry - 5 * S * math.cos(a + math.pi / 2))
        l2 = (rx + 5 * S * math.sin(a - math.pi / 2), ry - 5 * S * math.cos(a - math.pi / 2))
        dark = (20, 42, 120) if k % 2 == 0 else (110, 130, 180)
        d.polygon([tip, l1, (rx, ry)], fill=dark)
        d.polygon([tip, l2, (rx, ry)], fill=(255, 255, 255), outline=dark)
    d.text((rx, ry - rr - 2 * S), "N", fill=(20, 42, 120), font=ttf("DejaVuSans-Bold", 8 * S),
           anchor="mb")
    # the name
    title = ttf("DejaVuSerif-Bold", 24 * S)
    d.text((146.5 * S, 76 * S), "Kelvor Map Viewer", fill=(20, 42, 120), font=title,
           anchor="mm")
    d.line([(28 * S, 92 * S), (265 * S, 92 * S)], fill=(20, 42, 120), width=S)
    sub = ttf("DejaVuSans", 9 * S)
    d.text((146.5 * S, 101 * S), "moving maps for the GPS traveller", fill=(70, 80, 110),
           font=sub, anchor="mm")
    # frame
    d.rectangle([0, 0, w - 1, h - 1], outline=(20, 42, 120), width=2 * S)
    img = img.resize((293, 239), Image.LANCZOS)
    return limit_colours(img, 64)


# ---------------------------------------------------------------------------
# Groups: (file base name, image, hot spot)
# ---------------------------------------------------------------------------
def group_toolbar():
    return [("tb_open", tb_open()), ("tb_save", tb_save()), ("tb_print", tb_print()),
            ("tb_draw", tb_draw()), ("tb_stamp", tb_stamp()), ("tb_route", tb_route()),
            ("tb_measure", tb_measure()), ("tb_address", tb_address()),
            ("tb_legend", tb_legend()), ("tb_directions", tb_directions()),
            ("tb_overview", tb_overview()), ("tb_zip", tb_zip()), ("tb_phone", tb_phone()),
            ("tb_place", tb_place()), ("tb_zoomin", tb_zoom("+")),
            ("tb_zoomout", tb_zoom("-")), ("tb_zoomout4", tb_zoomout4()),
            ("tb_tracking", tb_tracking()), ("tb_help", tb_help())]


def group_help():
    return [("hlp_back", hlp_back()), ("hlp_next", hlp_next()), ("hlp_prev", hlp_prev()),
            ("hlp_find", hlp_find()), ("hlp_exit", hlp_exit())]


def group_motion():
    return [("motion%d" % i, motion(i)) for i in range(6)]


def group_marks():
    return [("mark0", ring_mark("#ff0000")), ("mark1", ring_mark("#ffff00")),
            ("mark2", ring_mark("#00ff00")), ("mark3", ring_mark("#0000ff")),
            ("mark4", ring_mark("#ffffff")), ("mark5", cross_mark()),
            ("mark6", rec_indicator())]


def group_cursor():
    return [("bulls", bulls()), ("waypoint", waypoint()), ("rubber_band", rubber_band())]


def group_pbutton():
    return [("pb_cont_stop", pb_cont_stop()), ("pb_cont_go", pb_cont_go()),
            ("pb_rew", pb_rew()), ("pb_stop", pb_stop()), ("pb_play", pb_play()),
            ("pb_ff", pb_ff())]


def group_object():
    return [("obj_anchor", obj_anchor()), ("obj_flag", obj_flag()), ("obj_tent", obj_tent()),
            ("obj_house", obj_house()), ("obj_church", obj_church()), ("obj_fuel", obj_fuel()),
            ("obj_food", obj_food()), ("obj_hospital", obj_hospital()),
            ("obj_airport", obj_airport()), ("obj_parking", obj_parking()),
            ("obj_fish", obj_fish()), ("obj_tree", obj_tree()), ("obj_peak", obj_peak()),
            ("obj_camera", obj_camera()), ("obj_star", obj_star()),
            ("obj_danger", obj_danger())]


def group_tree():
    return [("dir_opened", dir_opened()), ("dir_closed", dir_closed()),
            ("map_icon", map_icon())]


def group_feature():
    return [("feat_major_roads", feat_major_roads()), ("feat_minor_roads", feat_minor_roads()),
            ("feat_road_names", feat_road_names()),
            ("feat_route_symbols", feat_route_symbols()),
            ("feat_major_places", feat_major_places()),
            ("feat_minor_places", feat_minor_places()),
            ("feat_major_waters", feat_major_waters()),
            ("feat_minor_waters", feat_minor_waters()),
            ("feat_water_names", feat_water_names()), ("feat_railroads", feat_railroads()),
            ("feat_urbans", feat_urbans()), ("feat_map_tints", feat_map_tints()),
            ("feat_zip_codes", feat_zip_codes())]


def group_pictures():
    return [("legend", legend()), ("splash", splash())]


def group_speedo():
    dials = [speedo(100, 10, 10, 2), speedo(200, 20, 20, 5, 10, 48),
             speedo(1000, 200, 100, 20, 11, 45)]
    # one palette of 40 colours for the three dials, to spare colormap cells
    strip = Image.new("RGB", (162, 162 * 3))
    for i, dial in enumerate(dials):
        strip.paste(dial, (0, 162 * i))
    strip = limit_colours(strip, 40)
    dials = [strip.crop((0, 162 * i, 162, 162 * (i + 1))) for i in range(3)]
    return list(zip(("speedo100", "speedo200", "speedo999"), dials))


GROUPS = {
    "toolbar": group_toolbar,
    "help": group_help,
    "motion": group_motion,
    "marks": group_marks,
    "cursor": group_cursor,
    "pbutton": group_pbutton,
    "object": group_object,
    "tree": group_tree,
    "feature": group_feature,
    "pictures": group_pictures,
    "speedo": group_speedo,
}
HOTSPOTS = {"bulls": (15, 15)}


def contact_sheet(images, path, scale=4, bg=(0xbe, 0xbe, 0xbe)):
    pad = 6
    w = sum(im.width * scale + pad for _, im in images) + pad
    h = max(im.height for _, im in images) * scale + 2 * pad
    # wrap rows at about 1200 pixels
    rows, row, rw = [], [], 0
    for item in images:
        iw = item[1].width * scale + pad
        if row and rw + iw > 1200:
            rows.append(row); row, rw = [], 0
        row.append(item); rw += iw
    rows.append(row)
    w = max(sum(im.width * scale + pad for _, im in rr) for rr in rows) + pad
    h = sum(max(im.height for _, im in rr) * scale + pad for rr in rows) + pad
    sheet = Image.new("RGB", (w, h), bg)
    y = pad
    for rr in rows:
        x = pad
        for _, im in rr:
            big = im.resize((im.width * scale, im.height * scale), Image.NEAREST)
            sheet.paste(big, (x, y), big)
            x += im.width * scale + pad
        y += max(im.height for _, im in rr) * scale + pad
    sheet.save(path)


def splash_with_texts(img, path):
    """The splash as the program shows it: its texts in the default font, black."""
    img = img.convert("RGB")
    p = Pen(img)
    f = font("6x13")
    for x, y, t in ((140, 30, "kelvor"), (110, 120, "Version 1.0"),
                    (80, 150, "Build Sep 17 1998 14:35:13")):
        p.text(x, y - 11, t, K, f)      # 6x13 rises 11 pixels above its baseline
    img.resize((img.width * 2, img.height * 2), Image.NEAREST).save(path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sheets", help="write PNG contact sheets into this directory")
    ap.add_argument("--only", help="comma-separated groups to make")
    args = ap.parse_args()
    os.makedirs(XPM_DIR, exist_ok=True)
    names = args.only.split(",") if args.only else list(GROUPS)
    for g in names:
        images = GROUPS[g]()
        for name, im in images:
            with open(os.path.join(XPM_DIR, name + ".xpm"), "w") as f:
                f.write(to_xpm(im, name, HOTSPOTS.get(name)))
        if args.sheets:
            os.makedirs(args.sheets, exist_ok=True)
            contact_sheet(images, os.path.join(args.sheets, g + ".png"))
            if g == "pictures":
                splash_with_texts(dict(images)["splash"],
                                  os.path.join(args.sheets, "splash_texts.png"))


if __name__ == "__main__":
    main()
