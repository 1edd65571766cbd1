// The watch request of the GPS server's line protocol: a client that sends it is sent each
// new fix as it comes, instead of asking once a second.
//
// A request line (bytes up to a CR or LF) holding "W=1" turns watching on, "W=0" off. The
// server acknowledges each with the line "GPSD,W=1" or "GPSD,W=0", in order with its other
// replies. While watching, the client is sent the reply to the letters of its latest letter
// request (SPDAVM until it has sent one) whenever that reply changes, and the same reply
// again after a second without one, so that a silent server still tells from a live one.
// A server that does not know the request finds no letters in its line and answers nothing
// to it, and a client that never sends it gets exactly the replies it always got.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// What the viewer sends before its first letter request, on a line of its own.
inline constexpr std::string_view kGpsWatchRequest = "W=1\r\n";

// Seconds a watching client waits at most between two lines.
inline constexpr double kGpsWatchRepeatSeconds = 1.0;

// True when the reply line (line end optional) acknowledges a watch request that turned
// watching on.
bool IsGpsWatchOnReply(std::string_view line);

// The viewer's side of it, for one connection: it asks with its first request and keeps
// asking once a second until the first reply tells whether the server watches.
enum class GpsWatchState { unasked, asked, watching, polling };

// What to send on a poll tick: the watch request and the letters the first time, the
// letters while no answer says the server watches, nothing once it does.
std::string_view GpsPollRequest(GpsWatchState &state);
// The state after a reply line: a server that answers without acknowledging the watch
// request does not know it.
GpsWatchState GpsWatchAfterReply(GpsWatchState state, std::string_view line);

// ---- Server side ----

// One request of a client: a watch request, or letters as SplitGpsRequests finds them.
struct GpsClientRequest {
    int watch = -1;        // 1 on, 0 off; -1: a letter request
    std::string letters;
};

// Splits bytes received in one read into requests, in order. Letters are found as
// SplitGpsRequests finds them; a line's watch request comes before its letters.
void SplitGpsClientRequests(std::string_view bytes, std::vector<GpsClientRequest> &out);

// The acknowledgement of a watch request, CR LF included.
std::string GpsWatchReply(bool on);
