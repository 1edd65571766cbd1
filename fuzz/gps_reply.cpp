// Fuzz target: decoding reply lines from a GPS server (any bytes, the server is outside).
#include "gps/gps_protocol.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    GpsFix fix;
    std::time_t now = 1797588000;
    ParseGpsReply(fix, std::string_view(reinterpret_cast<const char *>(data), size), now);
    // Whatever came in, the record holds usable values.
    if (!std::isfinite(fix.lat) || !std::isfinite(fix.lon) || std::fabs(fix.lat) > 90.0 ||
        std::fabs(fix.lon) > 180.0 || !std::isfinite(fix.altitude) || !std::isfinite(fix.speed))
        std::abort();
    if (std::strlen(fix.dateText) >= sizeof fix.dateText ||
        std::strlen(fix.timeText) >= sizeof fix.timeText)
        std::abort();
    return 0;
}
