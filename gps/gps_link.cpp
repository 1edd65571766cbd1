#include "gps/gps_link.h"

GpsServerAddress SplitGpsServer(std::string_view setting)
{
    GpsServerAddress a;
    const std::size_t colon = setting.find(':');
    a.host = std::string(setting.substr(0, colon));
    if (colon != std::string_view::npos && colon + 1 < setting.size())
        a.port = std::string(setting.substr(colon + 1));
    else
        a.port = kGpsDefaultPort;
    return a;
}

int GpsReconnectDelayMs(int failed)
{
    int ms = kGpsReconnectFirstMs;
    for (int i = 0; i < failed && ms < kGpsReconnectLongestMs; ++i) ms *= 2;
    return ms < kGpsReconnectLongestMs ? ms : kGpsReconnectLongestMs;
}
