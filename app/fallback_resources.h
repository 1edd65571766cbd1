// The resources the viewer falls back on when no resource file for class Zarn is installed.
#pragma once
#include <X11/Intrinsic.h>

// The null-terminated list in its fixed order. The first entry, the background, is chosen
// from the profile's colour scheme before the toolkit starts.
String *FallbackResources(bool nice_colours);
