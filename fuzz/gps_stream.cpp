// Fuzz target: the byte stream from a GPS server, cut into reads of varying size, assembled
// into lines and decoded, then turned into the display record.
#include "gps/gps_display.h"
#include "gps/gps_link.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    // The first byte chooses the read size, so lines get split at every place.
    const size_t chunk = 1 + data[0] % 64;
    const char *p = reinterpret_cast<const char *>(data + 1);
    size_t left = size - 1;
    GpsFix fix;
    GpsLineBuffer buffer;
    GpsDisplay display;
    GpsDisplayMemory memory;
    while (left > 0) {
        const size_t n = left < chunk ? left : chunk;
        FeedGpsBytes(buffer, fix.lineLength, std::string_view(p, n), [&](std::string_view line) {
            if (line.size() >= kGpsLineBufferSize) std::abort();
            ParseGpsReply(fix, line, 1797588000);
        });
        if (fix.lineLength < 0 || fix.lineLength >= static_cast<int>(kGpsLineBufferSize))
            std::abort();
        UpdateGpsDisplay(display, memory, fix, 1 + data[0] % 3, data[0] % 4);
        if (!display.statusText || !std::isfinite(display.heading) || display.heading < 0 ||
            display.heading >= 360)
            std::abort();
        p += n;
        left -= n;
    }
    return 0;
}
