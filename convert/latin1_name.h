// Names from UTF-8 sources for the viewer's 8-bit (ISO 8859-1) fonts: letters of Latin-1 are
// kept, every other character becomes its nearest Latin-1 spelling ("Łódź" reads "Lódz",
// other scripts are romanised), and only what has none becomes '?'.
#pragma once
#include <string>

std::string Latin1Name(const std::string &utf8);
