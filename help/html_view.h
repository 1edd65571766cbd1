// The HTML display of the help window: a thin layer over the XmHTML widget with what the
// help window needs of a display: page text handed over in pieces, link targets reported,
// images asked of the caller, and the look taken from the "*style" resource as far as the
// widget can follow it.
#pragma once
#include <X11/Intrinsic.h>
#include <cstddef>

// A link was followed; `target` is the link's HREF text.
using HtmlActivateProc = void (*)(const char *target);
// The display needs the picture `source` names: point data and size at its XPM text and
// return true, or return false when there is none.
using HtmlResolveProc = bool (*)(const char *source, const char **data, size_t *size);

// A managed display named `name` in `parent`, showing `active_cursor` over links.
Widget HtmlViewCreate(Widget parent, const char *name, Cursor active_cursor,
                      HtmlActivateProc activate, HtmlResolveProc resolve);

// Appends `length` bytes of page text; a null text with length 0 ends the page and shows it.
void HtmlViewAddText(Widget view, const char *text, size_t length);
