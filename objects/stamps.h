// The stamps palette: twelve buttons showing the stamp images three columns at a time; while
// one is selected, each button-1 click on the map places that stamp there.
#pragma once

// Toolbar "Stamp": shows the palette (built on first use) or closes it.
void StampPaletteToggle();
// Button-1 click on the map: false when no stamp is selected (the click goes on panning);
// otherwise places the selected stamp at the pixel and returns true.
bool stamp_place(int x, int y);

// The palette's state, for the pointer actions and their tests.
struct StampPalette {
    int offset = 0;      // 0, 3 or 6: button i shows stamp i + offset
    int selected = -1;   // stamp index, or -1 for none
    bool shown = false;
};
extern StampPalette stamp_palette;
