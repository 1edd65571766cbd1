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
};

// The body of a raster map: `rgb` holds width x height pixels of three bytes, from the top.
void print_raster_body(PrintJob &job, const uint8_t *rgb);
