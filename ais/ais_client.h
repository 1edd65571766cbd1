// A client's copy of a GPS server's AIS targets: it writes the "ais" requests, reads the
// answer lines as they come and keeps each target as last told, with the time (the
// client's own clock) it was last heard. It owns no socket.
#pragma once
#include "ais/ais_wire.h"

#include <cstdint>
#include <string>
#include <string_view>

// The most targets a client keeps, whatever a server sends: beyond it the one told longest
// ago goes (a busy shore feed holds a few thousand).
inline constexpr std::size_t kAisClientCapacity = 16384;

class AisClient {
public:
    // The request to write now: everything changed since the last complete answer.
    std::string request();
    // True while an answer is awaited.
    bool waiting() const { return waiting_; }
    // Takes one answer line (line end optional) read at `now`. Returns true when it completed
    // an answer; `more()` then says another page waits. Lines that are not of an answer are
    // passed over.
    bool take_line(std::string_view line, double now);
    bool more() const { return more_; }
    // Targets changed by the last answers, since this was last cleared.
    bool changed() const { return changed_; }
    void clear_changed() { changed_ = false; }
    // Forget everything (a new connection).
    void reset();

    AisTargetTable targets{kAisClientCapacity};
    unsigned long malformed = 0;

private:
    std::int64_t since_ = 0, next_since_ = 0;
    std::size_t remaining_ = 0;
    bool waiting_ = false, in_answer_ = false, more_ = false, changed_ = false;
};
