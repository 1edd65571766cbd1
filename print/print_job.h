// One print of the visible map: where the document goes and how the view lies on the paper.
// The map's driver fills the document's body through these (raster maps as RGB pixels,
// vector maps between the frame's start and end). Core: no X here.
#pragma once
#include <cstdint>
#include <cstdio>

#include "print/ps_document.h"

struct PrintJob {
    FILE *out = nullptr;
    int width = 0, height = 0;   // the map view's size in pixels
    int paper = 0;
    bool landscape = false;
    PsColour colour;             // the colour helper's memory for this document
    // Set by print_raster_body: the body is an image placed by `fit`; otherwise a driver
    // drew it in the vector frame (ps_write_vector_start), whose view pixels are the page's.
    bool raster_body = false;
    PageFit fit;
};

// The body of a raster map: `rgb` holds width x height pixels of three bytes, from the top.
void print_raster_body(PrintJob &job, const uint8_t *rgb);

// What is drawn over the map on paper as on the screen (the boat's trail): each owner adds
// its drawing, which gets the canvas in view pixels over the body just written. Run by
// ascending order.
class VectorCanvas;
void AddPrintOverlay(int order, void (*draw)(PrintJob &job, VectorCanvas &canvas));
// After the body: sets up view pixels over it (the image's placement for a raster body),
// runs every print overlay, and restores the page.
void print_overlays(PrintJob &job);
