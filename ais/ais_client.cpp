// A client's copy of the server's AIS targets.
#include "ais/ais_client.h"

std::string AisClient::request()
{
    waiting_ = true;
    return FormatAisRequest(since_);
}

bool AisClient::take_line(std::string_view line, double now)
{
    if (!in_answer_) {
        AisHeader h;
        if (line.substr(0, 4) == "AIS," && !ParseAisHeader(line, h)) {
            // The server could not read the request: start again from everything.
            ++malformed;
            since_ = 0;
            waiting_ = false;
            return true;
        }
        if (line.substr(0, 4) != "AIS,")
            return false;
        next_since_ = h.stamp;
        remaining_ = h.count;
        more_ = h.more;
        in_answer_ = true;
    } else {
        AisTarget t;
        if (ParseAisTarget(line, now, t)) {
            targets.put(t, now);
            changed_ = true;
        } else {
            ++malformed;
        }
        --remaining_;
    }
    if (remaining_ > 0)
        return false;
    in_answer_ = false;
    waiting_ = false;
    since_ = next_since_;
    return true;
}

void AisClient::reset()
{
    targets = AisTargetTable{kAisClientCapacity};
    since_ = next_since_ = 0;
    remaining_ = 0;
    waiting_ = in_answer_ = more_ = false;
    changed_ = true;
}
