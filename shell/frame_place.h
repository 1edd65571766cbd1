// Where a top-level window is, as a window manager places it: a program asks for a place for
// the top-left corner of the frame round its window, while the window itself sits inside the
// frame. A place saved from the window and asked for again would move the window by the
// frame's size at every start, so a place is saved from the frame.
#pragma once
#include <X11/Intrinsic.h>

// The root position of the outermost window that holds `shell`'s window (the frame, when a
// window manager has reparented it; else the window itself, outer border included).
void ShellFramePlace(Widget shell, int *x, int *y);
