// Stand-ins for the map view and the interaction modes until they land in mapview/ and
// app/mode.h; the declarations are theirs. This file and mapview_hooks.cpp go away then.
#pragma once
#include <X11/Intrinsic.h>

void MapViewCreate(Widget draw_w);
Pixel LookupColorPixel(Widget w, const char *name);

void SetMode(unsigned bit, int clear);
unsigned ModeActive(unsigned bits);
void SetViewCursor(int busy);
const char *MapInputTranslations();
void draw_down(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_select(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_motion(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_up(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_enter(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_leave(Widget w, XEvent *event, String *params, Cardinal *num_params);

void open_current_map();

// The built-in images, until resources/builtin_images.h lands: no image loads, so the
// toolbar has no buttons and the splash is empty.
#if __has_include("resources/builtin_images.h")
#include "resources/builtin_images.h"
#else
struct BuiltinImages {
    Pixmap toolbar[19];
    Pixmap motion[6];
    Pixmap splash;
};
extern BuiltinImages images;
void LoadBuiltinImages(Widget w, Pixel toolbar_background);
#define ZARN_IMAGES_PENDING 1
#endif
