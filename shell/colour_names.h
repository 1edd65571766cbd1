// The X colour names ("navy", "LightSlateGray"), known without asking the server: X servers
// answer a colour name from the same database the X distribution installs as rgb.txt, so
// reading that file here saves a round trip per name over a network display.
#pragma once
#include <string_view>

struct ColourRgb {
    unsigned short red, green, blue;   // 16-bit components, as a server gives a name's exact value
};

// A colour name's exact value, matched without regard to case as servers match it. False
// when the name is not in the database or no database is installed: ask the server then.
bool LookupColourName(std::string_view name, ColourRgb &rgb);

// Reads the database from `path` in place of the installed one (for tests); true when the
// file could be read.
bool LoadColourNames(const char *path);

// The installed database's path, or nullptr when none is installed.
const char *InstalledColourNames();
