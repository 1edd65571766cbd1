// xsd:dateTime as GPX writes it: 2013-03-09T20:45:12Z, with or without fractions of a second
// and with a zone of Z, +hh:mm or -hh:mm (none counts as UTC). Core: no X here.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// False when the text is not such a time; otherwise UTC seconds and the fraction of a second.
bool ParseGpxTime(std::string_view text, int64_t &seconds, double &fraction);

// "YYYY-MM-DDThh:mm:ssZ" for whole seconds, a fraction (when not 0) as milliseconds.
std::string FormatGpxTime(int64_t seconds, double fraction);
