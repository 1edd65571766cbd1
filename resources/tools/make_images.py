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
    """Reduces a large picture to n colours (keeps transparency out of it)."""
    rgb = img.convert("RGB").quantize(colors=n, method=Image.Quantize.MEDIANCUT,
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
    # red marker stroke on the map
    p.line([(2, 19), (5, 17), (8, 18), (11, 20)], R, 2)
    # pencil from the lower left (tip) to the upper right
    p.poly([(4, 16), (15, 5), (18, 8), (7, 19)], fill=Y, outline=K)
    p.line([(5, 16), (15, 6)], W)
    p.poly([(15, 5), (17, 3), (20, 6), (18, 8)], fill=P, outline=K)   # eraser
    p.line([(14, 6), (17, 9)], G); p.line([(15, 5), (18, 8)], K)
    p.poly([(4, 16), (7, 19), (3, 20)], fill=T, outline=K)            # cone
    p.px(3, 19, K); p.px(3, 20, K); p.px(4, 20, K); p.px(2, 21, K)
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
    p.line([(4, 13), (8, 8), (6, 6)], D)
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
    # the recording dot of the status bar: it is drawn 9 x 9 from the top left
    img = new(10, 11); p = Pen(img)
    for (x, y) in circle_pixels(4, 4, 0, 4.6, 9, 9):
        p.px(x, y, r)
    for (x, y) in circle_pixels(4, 4, 0, 3.5, 9, 9):
        p.px(x, y, "#ff2020")
    p.px(3, 2, "#ffb0b0"); p.px(2, 3, "#ffb0b0")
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
            ("mark2", ring_mark("#00ff00")), ("mark3", ring_mark("#00c8ff")),
            ("mark4", ring_mark("#ffffff")), ("mark5", cross_mark()),
            ("mark6", rec_indicator())]


def group_cursor():
    return [("bulls", bulls()), ("waypoint", waypoint()), ("rubber_band", rubber_band())]


GROUPS = {
    "toolbar": group_toolbar,
    "help": group_help,
    "motion": group_motion,
    "marks": group_marks,
    "cursor": group_cursor,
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


if __name__ == "__main__":
    main()
