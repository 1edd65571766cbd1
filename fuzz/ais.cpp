// Fuzz target: AIS from outside, both ways it comes in: "!" lines as a receiver's sentences
// into the decoder and the target table (the GPS server's replay), every other line as the
// server's answer lines into a client's copy of the targets (the viewer, zarn-tool).
#include "ais/ais_client.h"
#include "ais/aivdm.h"
#include "ais/ais_targets.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(const AisTarget &t)
{
    // A target is shown where a ship can be, or nowhere.
    if (t.has_position && (!std::isfinite(t.lat) || !std::isfinite(t.lon) || std::fabs(t.lat) > 90.0 ||
                           std::fabs(t.lon) > 180.0))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view text(reinterpret_cast<const char *>(data), size);
    AivdmDecoder decoder;
    AisTargetTable table(64);
    AisClient client;
    double now = 0;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::string_view line = text.substr(0, lf);
        now += 0.5;
        AisReport r;
        if (!line.empty() && line[0] == '!') {
            if (decoder.feed(line, now, r))
                check(table.apply(r, now));
        } else {
            client.take_line(line, now);
        }
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    }
    if (table.size() > table.capacity())
        std::abort();
    for (const auto &[mmsi, t] : client.targets.targets())
        check(t);
    return 0;
}
