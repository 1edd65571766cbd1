// Zoom commands of the View menu and the toolbar, dispatched on the current map's type.
#pragma once

void MapZoomIn();    // "In 1 Mag", "Zoom In"
void MapZoomOut();   // "Out 1 Mag", "Zoom Out"
void MapZoomOut4();  // "Out 4 Mag"
