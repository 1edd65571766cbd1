// What is drawn over the map after every repaint of the view, by ascending order: each owner
// adds its redraw from its own folder.
#pragma once

enum OverlayOrder : int {
    kOverlayPositionMarker = 100,  // the GPS position
    kOverlayObjects = 200,         // drawn lines, stamps and routes, in list order
    kOverlayLocateMark = 300,      // the located position's cross-hair
    kOverlayScaleBar = 400,        // the status bar's scale bar, after the map
};

// The order number is the overlay's key: a second overlay at a taken number is refused.
void AddOverlay(int order, void (*redraw)());

// Every overlay, in order (after a repaint).
void MapViewDrawOverlays();
// The overlays of one order number only (an owner whose state changed).
void RedrawOverlay(int order);
