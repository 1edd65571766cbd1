// The viewer's side of the server connection without the sockets: the server setting split
// into host and port, and the reply bytes assembled into lines.
#pragma once
#include "gps/gps_protocol.h"

#include <string>
#include <string_view>

struct GpsServerAddress {
    std::string host;
    std::string port;   // kGpsDefaultPort when the setting names none
};

// "host" or "host:port", split at the first colon; nothing after the colon is the default.
GpsServerAddress SplitGpsServer(std::string_view setting);

// A connection that was lost is tried again after this long: 1 s, doubling with every
// attempt that failed, at most 30 s. `failed` counts the attempts since the loss.
inline constexpr int kGpsReconnectFirstMs = 1000;
inline constexpr int kGpsReconnectLongestMs = 30000;
int GpsReconnectDelayMs(int failed);
// A server silent for this long (a link that died without a word, a hung server) is given
// up and connected to again.
inline constexpr double kGpsReconnectSilentSeconds = 15.0;

// Reply bytes into lines. A line may arrive in pieces over several reads; the part received
// so far is kept (its length in GpsFix::lineLength). A line longer than the buffer is dropped
// up to its line end, the next reply replaces it.
struct GpsLineBuffer {
    char line[kGpsLineBufferSize] = "";
    bool overlong = false;
};

// Feeds bytes; calls on_line(text) for every completed line, without its CR LF or LF.
template <class OnLine>
void FeedGpsBytes(GpsLineBuffer &b, int &lineLength, std::string_view bytes, OnLine on_line)
{
    constexpr int kMax = static_cast<int>(kGpsLineBufferSize) - 1;
    for (char c : bytes) {
        if (c == '\n') {
            if (!b.overlong) {
                int n = lineLength;
                if (n > 0 && b.line[n - 1] == '\r') --n;
                b.line[n] = '\0';
                on_line(std::string_view(b.line, static_cast<std::size_t>(n)));
            }
            b.overlong = false;
            lineLength = 0;
        } else if (b.overlong) {
            continue;
        } else if (lineLength >= kMax) {
            b.overlong = true;
            lineLength = 0;
        } else {
            b.line[lineLength++] = c;
        }
    }
}
