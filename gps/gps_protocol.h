// The line protocol between the viewer and its GPS server, in both directions: the request the
// viewer sends, the decoding of reply lines into GpsFix, and the server's request scanner and
// reply formatter. No sockets here; the callers own the I/O.
#pragma once
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Current GPS data, as decoded from the server's replies (or set by track-log playback).
struct GpsFix {
    int status = -1;      // -1 not connected, 0 connected without reply yet, else the S= value
    int mode = 0;         // M=: 0 locked on, 1 no fix, 2 2D fix, 3 3D fix
    int socket = -1;      // server connection, -1 when closed
    bool has_position = false;  // a position has arrived; "P=?" (the server has none) clears it
    double lat = 0.0;     // signed decimal degrees, north positive
    double lon = 0.0;     // signed decimal degrees, east positive
    double altitude = 0.0;  // metres
    double speed = 0.0;   // knots
    std::time_t time = 0; // UTC seconds of the server's date and time; -1 after "D=?"
    char dateText[32] = "";  // D= date token as sent
    char timeText[32] = "";  // D= time token as sent
    int lineLength = 0;   // bytes of the reply line received so far
    int polling = 0;      // 1 while the poll timer and input handler are installed
    bool answering = true;  // false once the connected server has not replied for kGpsSilentSeconds
    // Tracking is on but the connection was lost: the viewer is connecting again (no socket,
    // status 0, not answering).
    bool reconnecting = false;
    // H=: the true heading (compass or dual-antenna receiver) while the server has a fresh
    // one; "H=?" clears it.
    bool has_heading = false;
    double heading = 0.0;  // degrees clockwise from true north
};

// A connected server that has sent no reply line for this long is shown as not answering
// (its last fix is not passed off as live); its next reply makes it answering again.
inline constexpr double kGpsSilentSeconds = 5.0;
inline constexpr char kGpsNotAnsweringText[] = "GPS server not answering";
inline constexpr char kGpsReconnectingText[] = "reconnecting";

// The viewer's one record of current GPS data.
extern GpsFix gps_fix;

// The request of a client that names none: status, position, date and time, altitude,
// speed, mode.
inline constexpr std::string_view kGpsRequest = "SPDAVM";
// The viewer's request with its watch request: those letters and the heading. A server that
// does not know H ignores it and answers the rest; one that does not acknowledge the watch
// is asked kGpsRequest from then on.
inline constexpr std::string_view kGpsViewerRequest = "SPDAVMH";

inline constexpr char kGpsDefaultPort[] = "5678";

// Capacity of the reply line buffer, terminator included.
inline constexpr std::size_t kGpsLineBufferSize = 255;

// Decodes one reply line (line end optional) into `fix`. Lines not starting with "GPSD" are
// ignored; a piece that does not match its form leaves its fields unchanged. Date and time
// fields missing from a D= piece take their values from `now` (UTC); a D= piece without a
// date ("D=?") leaves no date: empty texts and time -1. "P=?" marks the position unknown.
// Returns true when the line was a GPSD reply.
bool ParseGpsReply(GpsFix &fix, std::string_view line, std::time_t now);
bool ParseGpsReply(GpsFix &fix, std::string_view line);

// True when the fix may be used as a position: data delivered and at least a 2D fix.
bool FixUsable(const GpsFix &fix);

// ---- Server side ----

// The most request letters one reply answers; further letters of the same request are
// ignored, so a hostile request cannot make a reply grow without bound.
inline constexpr std::size_t kGpsMaxRequestLetters = 64;

// Splits bytes received in one read into requests. A request is the run of the letters
// S P D A V M H up to a CR or LF or the end of the bytes; every other byte is ignored. Requests
// without letters are dropped. Appends each request's letters, in order, to `out`.
void SplitGpsRequests(std::string_view bytes, std::vector<std::string> &out);

// What the server knows at the moment; a value not known yet is answered with "?".
struct GpsServedFix {
    int status = 0;            // 0 no data yet, 1 data, 2 differential
    int mode = -1;             // 0 locked on, 1 no fix, 2 2D, 3 3D; -1 unknown
    bool has_position = false;
    double lat = 0.0, lon = 0.0;
    bool has_time = false;
    std::time_t time = 0;      // UTC
    bool has_altitude = false;
    double altitude = 0.0;     // metres
    bool has_speed = false;
    double speed = 0.0;        // knots
    bool has_heading = false;  // a true heading fresh enough to steer by
    double heading = 0.0;      // degrees, [0, 360)
};

// Seconds a heading stays fresh without a newer one.
inline constexpr double kGpsHeadingMaxAge = 3.0;

// The last true heading a source heard and when (seconds on any one clock), served only
// while younger than kGpsHeadingMaxAge.
struct GpsHeadingKeeper {
    double heading = 0.0;
    double at = -1.0;   // -1: none
    // Keeps a heading in degrees; values that are no heading are refused.
    bool take(double degrees, double now);
    bool fresh(double now) const { return at >= 0.0 && now - at <= kGpsHeadingMaxAge; }
    // Sets the fix's heading, or clears it when there is no fresh one.
    void serve(GpsServedFix &fix, double now) const;
    // Seconds until the kept heading goes stale; -1 when there is none to age.
    double wait(double now) const;
};

// The reply line, CR LF included, answering `letters` in their order:
// "GPSD" then ",S=%d", ",P=%.6f %.6f", ",D=MM/DD/YYYY hh:mm:ss", ",A=%.1f", ",V=%.1f", ",M=%d",
// ",H=%.1f".
std::string FormatGpsReply(const GpsServedFix &fix, std::string_view letters);

// Metres per second to knots (one knot is 1852 m per hour).
inline constexpr double MetresPerSecondToKnots(double mps) { return mps * 3600.0 / 1852.0; }
