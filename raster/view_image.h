// The XImage a raster drawing is written into and its transfer to the view's pixmap. On a
// display of this machine the image lives in shared memory (MIT-SHM), so its pixels are not
// copied through the connection; elsewhere (a remote or forwarded display) it is an ordinary
// XImage sent with XPutImage.
#pragma once
#include <X11/Xlib.h>

// An image of cols x rows for `visual` and `depth`, its data ready to be written; null
// when none can be had. Give it back through view_image_put.
XImage *view_image_take(Display *display, Visual *visual, int depth, int cols, int rows);

// Puts the image into `drawable` at (0, 0) and releases it. A shared image is kept for the
// next drawing of the same size, once the server has read it.
void view_image_put(Display *display, Drawable drawable, XImage *image);
