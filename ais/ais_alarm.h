// The collision alarm's memory, one entry per dangerous target: a target that becomes
// dangerous rings the bell and is named in a message once; it does not ring again while it
// stays dangerous, and once it is no longer dangerous (or gone) it is forgotten, so that a
// new approach rings again.
#pragma once
#include <cstdint>
#include <unordered_map>

class AisAlarm {
public:
    // The target's state at this update. True when it has just become dangerous: ring and tell.
    bool update(std::uint32_t mmsi, bool dangerous);
    void forget(std::uint32_t mmsi) { state_.erase(mmsi); }
    void clear() { state_.clear(); }
    bool dangerous(std::uint32_t mmsi) const { return state_.count(mmsi) != 0; }
    // The user has seen the message of this target's approach.
    void acknowledge(std::uint32_t mmsi);
    bool acknowledged(std::uint32_t mmsi) const;
    std::size_t size() const { return state_.size(); }

private:
    struct State {
        bool acknowledged = false;
    };
    std::unordered_map<std::uint32_t, State> state_;
};
