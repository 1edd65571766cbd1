// Fuzz target: a receiver's NMEA capture replayed by the GPS server (any bytes: the file
// comes from outside), line by line into fixes.
#include "gps/nmea.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(const NmeaFix &f)
{
    // Whatever came in, a fix holds values the server can serve.
    if (f.fix.has_position && (!std::isfinite(f.fix.lat) || !std::isfinite(f.fix.lon) ||
                               std::fabs(f.fix.lat) > 90.0 || std::fabs(f.fix.lon) > 180.0))
        std::abort();
    if ((f.fix.has_speed && !std::isfinite(f.fix.speed)) ||
        (f.fix.has_altitude && !std::isfinite(f.fix.altitude)) || f.fix.mode < 1 || f.fix.mode > 3)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view text(reinterpret_cast<const char *>(data), size);
    NmeaEpochs epochs;
    NmeaFix f;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (epochs.feed(text.substr(0, lf), f)) check(f);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    }
    if (epochs.finish(f)) check(f);
    return 0;
}
