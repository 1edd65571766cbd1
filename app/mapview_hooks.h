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

