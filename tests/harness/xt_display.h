// The toolkit's display for tests that run pieces of the viewer in their own process, where
// one process opens and closes many displays.
#pragma once
#include <X11/Intrinsic.h>

#include <string>

namespace zarn::test {

// XtOpenDisplay at an address that no display of this process had before. Motif keeps its
// default fonts by display address and never forgets those of a closed display, so a new
// display at an old address would be handed fonts that went with the old one (and crash on
// them). A connection that came back at a used address stays open, unused, until its
// application context goes.
Display *OpenToolkitDisplay(XtAppContext context, const std::string &name, const char *app_name,
                            const char *app_class);

}  // namespace zarn::test
