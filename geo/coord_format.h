// Latitude and longitude as text: the user's display forms, the fixed-width compact form
// written into files, and the parsers that read typed positions back.
#pragma once
#include "base/result.h"

// Display form, kept in the profile as [General] "ddd".
using CoordFormat = int;
constexpr CoordFormat kCoordDms = 0;   // ddd°mm'ss.s"
constexpr CoordFormat kCoordDm = 1;    // ddd°mm.mmm'
constexpr CoordFormat kCoordDeg = 2;   // ddd.ddddd
constexpr CoordFormat kCoordUtm = 3;   // read-outs in UTM; latitude/longitude texts as form 1

// Labels of the four forms (8-bit, degree sign 0xB0), indexed by the form.
extern const char *const kCoordFormatLabels[4];

// A formatted text held by value: nothing is shared between calls and nothing allocated.
struct CoordText {
    char text[352];   // room for any double, formatted as it is
    const char *c_str() const { return text; }
};

// Magnitude in the form the mode selects, then "N"/"S" ("E"/"W") from the sign; zero and
// positive values are north (east). Modes other than 0 and 2 use degrees-decimal-minutes.
// Minutes and seconds are truncated to the digits shown, except that a value within 1e-9
// degrees below a whole unit of the last digit shows as that unit (-76.3 is 76°18.000'W).
CoordText FormatLatitude(CoordFormat form, double degrees);
CoordText FormatLongitude(CoordFormat form, double degrees);

// Compact forms: DDMMhhN and DDDMMhhE (degrees, minutes, hundredths of a minute).
CoordText FormatLatitudeCompact(double degrees);
CoordText FormatLongitudeCompact(double degrees);

// Signed decimal degrees read from a typed text in form 0, 1 or 2; 0 when the text does
// not start with a number. S or W after the degrees, the minutes or the seconds (or a minus
// sign) makes the value south or west; minutes may carry a fraction ("76 18.5 W"). Any other
// form is a caller's mistake and fails with kIllegalConversionText (no value, where 0 would
// pass for a coordinate).
Result<double> ParseCoordinate(CoordFormat form, const char *text);

// The same for a text that must be a position of one axis (limit 90 for a latitude, 180 for
// a longitude): false, leaving *out alone, when the text is not read whole (a decimal comma
// "91,35.1 W", a word), is empty, lies beyond the limit, has minutes or seconds of 60 or
// more, or carries a letter of the other axis or one that contradicts its minus sign.
bool ReadCoordinate(CoordFormat form, const char *text, double limit, double *out);

// The message of a conversion asked for in a form that has no parser.
extern const char kIllegalConversionText[];
