// The answer to every command that cannot be carried out in the current state.
#pragma once

// Rings the display bell of the main window's display at 0% (the server's base volume).
void Bell();
