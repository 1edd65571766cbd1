// Every registry of the viewer is keyed: a command, a menu item, a file purpose, an overlay
// and a map type each have one owner. Two owners of one key are a fault of the build, so the
// second registration is refused loudly at start-up instead of silently replacing the first
// (which would make the link order decide which owner wins).
#pragma once

// Writes which key was registered twice and ends the program (status 70).
[[noreturn]] void RefuseSecondRegistration(const char *registry, const char *key);
