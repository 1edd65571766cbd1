// The map view "draw_w": copies the current map's pixmap to the window, keeps origin, zoom
// and size, pans and zooms, and offers the drawing services the overlay owners use.
// Overlays are drawn straight onto the window and erased from the pixmap.
#pragma once
#include <X11/Intrinsic.h>
#include <cstdint>

#include "mapview/view_geometry.h"
#include "mapview/overlays.h"
#include "shell/colours.h"

struct CurrentMap;

// Creates the five GCs on the screen of draw_w and registers the expose and resize callbacks.
void MapViewCreate(Widget draw_w);

// Opens the map through its type's driver and shows it.
void MapViewOpen(CurrentMap &map);
// Copies the pixmap to the window and draws the overlays; warp moves the pointer with a pan
// that a click in the view asked for (MapViewCenterOnClick), while the pointer is over it.
void MapViewRefresh(int warp);
void MapViewExpose(Widget w, XtPointer client, XtPointer call);
void MapViewResize(Widget w, XtPointer client, XtPointer call);
// Pans so that view pixel (x, y) becomes the centre; the pointer stays where it is. False when
// the map's edges keep the view where it is: then nothing is drawn, overlays included.
bool MapViewCenterOn(int x, int y);
// The same for a click at (x, y): the pointer follows the map to stay on the clicked point.
void MapViewCenterOnClick(int x, int y);
// Raster maps: zoom and origin that show the rectangle (view pixels).
void MapViewZoomToRect(int x1, int y1, int x2, int y2);

// Rubber bands.
void DrawRubberRect(Widget w, int x1, int y1, int x2, int y2);
void EraseRubberRect(Widget w);
bool RubberRectShown();
void DrawRubberLine(Widget w, int x1, int y1, int x2, int y2);
void EraseRubberLine(Widget w);

// Symbols and marks through their masks; index -1 is the waypoint symbol.
void DrawSymbol(int index, int x, int y);
void DrawMark(int kind, int x, int y);
void EraseMark(int x, int y);

// Point lists are 16-bit view coordinates.
void DrawHighlightLine(Widget w, XPoint *points, int n);
void DrawRouteLine(Widget w, XPoint *points, int n, int draw);
void DrawCrossHair(int x, int y);


// The GCs (valid after MapViewCreate).
struct MapViewGCs {
    GC view = nullptr;        // pixmap copies, masked symbols, the rubber-band rectangle
    GC line = nullptr;        // rubber-band line
    GC overlay = nullptr;     // route lines, highlights, cross-hairs
    GC background = nullptr;  // map background fill; foreground set by each driver's open
    GC vector = nullptr;      // vector drawing primitives
};
extern MapViewGCs mapview_gc;

// Offset of view pixel (0, 0) inside the current pixmap: the origin for a map whose pixmap
// holds the whole image, (0, 0) for maps rendered at the view's size.
int PixmapOffsetX();
int PixmapOffsetY();

// Allocates the map background colour #D6E3FF and makes it the background GC's foreground;
// every driver's open calls it.
void SetMapBackgroundColour();

// Copies the view rectangle (x, y, w, h) from the pixmap to the window; parts of it the pixmap
// does not cover get the map background colour.
void CopyViewRect(int x, int y, int w, int h);

// The part of the view the current pixmap covers (empty without a pixmap).
ViewRect PixmapCoverage();

// Erases a polyline drawn on the window by drawing it again `width` pixels wide with gc,
// tiled with the map pixmap; where the pixmap does not reach, with the background colour.
void ErasePolyline(Widget w, GC gc, XPoint *points, int n, int width);
