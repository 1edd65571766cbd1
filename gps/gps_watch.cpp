#include "gps/gps_watch.h"

#include "gps/gps_protocol.h"

bool IsGpsWatchOnReply(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line == "GPSD,W=1";
}

std::string_view GpsPollRequest(GpsWatchState &state)
{
    static constexpr std::string_view kFirst = "W=1\r\nSPDAVMH";
    static_assert(kFirst.substr(0, kGpsWatchRequest.size()) == kGpsWatchRequest &&
                  kFirst.substr(kGpsWatchRequest.size()) == kGpsViewerRequest);
    switch (state) {
    case GpsWatchState::unasked:
        state = GpsWatchState::asked;
        return kFirst;
    case GpsWatchState::watching:
        return {};
    default:
        // Only a server that acknowledged the watch knows the heading letter; any other
        // server of the protocol is asked the six letters it has always been asked.
        return kGpsRequest;
    }
}

GpsWatchState GpsWatchAfterReply(GpsWatchState state, std::string_view line)
{
    if (state != GpsWatchState::asked) return state;
    if (IsGpsWatchOnReply(line)) return GpsWatchState::watching;
    return line.substr(0, 4) == "GPSD" ? GpsWatchState::polling : state;
}

void SplitGpsClientRequests(std::string_view bytes, std::vector<GpsClientRequest> &out)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        // The line's last watch request counts.
        int watch = -1;
        for (std::size_t at = line.find("W="); at != std::string_view::npos; at = line.find("W=", at + 1))
            if (at + 2 < line.size() && (line[at + 2] == '0' || line[at + 2] == '1')) watch = line[at + 2] - '0';
        if (watch >= 0) out.push_back({watch, {}});
        std::vector<std::string> letters;
        SplitGpsRequests(line, letters);
        for (std::string &l : letters) out.push_back({-1, std::move(l)});
        start = end + 1;
    }
}

std::string GpsWatchReply(bool on) { return on ? "GPSD,W=1\r\n" : "GPSD,W=0\r\n"; }
