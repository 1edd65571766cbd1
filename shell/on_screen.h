// Waiting, inside the event loop, until a freshly popped-up dialog is really on the screen.
#pragma once
#include <X11/Intrinsic.h>

// Processes events until `dialog`'s window is viewable (or cannot be asked, or the shell
// it belongs to is not viewable), so that work started afterwards sees it shown.
void WaitUntilOnScreen(Widget dialog);
