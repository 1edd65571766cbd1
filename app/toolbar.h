// The toolbar of flat image buttons and its tool help.
#pragma once
#include <X11/Intrinsic.h>

// Makes the buttons of the main toolbar from the built-in toolbar images; an entry whose
// image failed gets no button.
void CreateToolbarButtons();

// Hover actions of the main toolbar's buttons.
void MyMotionAction(Widget w, XEvent *event, String *params, Cardinal *num_params);
void MyEnterAction(Widget w, XEvent *event, String *params, Cardinal *num_params);
void MyLeaveAction(Widget w, XEvent *event, String *params, Cardinal *num_params);
