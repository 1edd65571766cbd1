// The anchor of the rubber-band line: the view pixel the line starts from while a line is
// drawn or a route is laid out, or none (-1, -1). One anchor for both, since only one of the
// two modes draws at a time and a pan must move whichever is in use.
#pragma once

struct RubberAnchor {
    int x = -1;
    int y = -1;
};

extern RubberAnchor rubber_anchor_point;

// The anchor in *x, *y and true, or false (and both -1) when there is none.
bool rubber_anchor(int *x, int *y);
void rubber_anchor_set(int x, int y);
void rubber_anchor_clear();
