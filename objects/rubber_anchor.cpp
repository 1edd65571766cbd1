#include "objects/rubber_anchor.h"

RubberAnchor rubber_anchor_point;

bool rubber_anchor(int *x, int *y)
{
    *x = rubber_anchor_point.x;
    *y = rubber_anchor_point.y;
    return rubber_anchor_point.x != -1 || rubber_anchor_point.y != -1;
}

void rubber_anchor_set(int x, int y)
{
    rubber_anchor_point.x = x;
    rubber_anchor_point.y = y;
}

void rubber_anchor_clear() { rubber_anchor_point = RubberAnchor{}; }
