// The collision alarm's memory.
#include "ais/ais_alarm.h"

bool AisAlarm::update(std::uint32_t mmsi, bool dangerous)
{
    if (!dangerous) {
        state_.erase(mmsi);
        return false;
    }
    return state_.try_emplace(mmsi).second;
}

void AisAlarm::acknowledge(std::uint32_t mmsi)
{
    auto it = state_.find(mmsi);
    if (it != state_.end())
        it->second.acknowledged = true;
}

bool AisAlarm::acknowledged(std::uint32_t mmsi) const
{
    auto it = state_.find(mmsi);
    return it != state_.end() && it->second.acknowledged;
}
