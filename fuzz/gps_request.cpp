// Fuzz target: the GPS server's request scanner and reply formatter over any bytes a client
// may send.
#include "gps/gps_protocol.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> requests;
    SplitGpsRequests(std::string_view(reinterpret_cast<const char *>(data), size), requests);
    GpsServedFix fix;
    fix.status = 1;
    fix.mode = 3;
    fix.has_position = true;
    fix.lat = -37.784788;
    fix.lon = 175.314897;
    fix.has_time = true;
    fix.time = 1419995239;
    fix.has_altitude = fix.has_speed = true;
    fix.altitude = 59.9;
    fix.speed = 1.3;
    fix.has_heading = size % 2 == 0;   // served as H=45.0, or H=? when there is none
    fix.heading = 45.0;
    for (const std::string &letters : requests) {
        if (letters.empty() || letters.size() > kGpsMaxRequestLetters)
            std::abort();
        for (char c : letters)
            if (std::string_view("SPDAVMH").find(c) == std::string_view::npos)
                std::abort();
        std::string reply = FormatGpsReply(fix, letters);
        // One piece per letter, and the viewer reads back what was served.
        std::size_t commas = 0;
        for (char c : reply)
            commas += c == ',';
        if (commas != letters.size() || reply.size() < 6 || reply.substr(reply.size() - 2) != "\r\n")
            std::abort();
        GpsFix back;
        if (!ParseGpsReply(back, reply, 0))
            std::abort();
        if (letters.find('S') != std::string::npos && back.status != 1)
            std::abort();
        if (letters.find('H') != std::string::npos && back.has_heading != fix.has_heading)
            std::abort();
    }
    return 0;
}
