// One decoded AIS message reduced to what a target table keeps, in the units gpsd reports
// with "scaled":false: positions in 1/10000 minute, speed in 0.1 knot, course in 0.1 degree.
// A field a message does not carry, or carries as "not available", is left unset.
#pragma once
#include <cstdint>
#include <string>

// How a target is drawn and listed, from the kind of message it sends.
enum class AisKind : std::uint8_t {
    unknown = 0,
    class_a,        // types 1, 2, 3, 5
    class_b,        // types 18, 19, 24
    aid,            // aid to navigation, type 21
    base_station,   // type 4
};

// Raw "not available" values of the position reports.
inline constexpr int kAisLatNotAvailable = 91 * 600000;
inline constexpr int kAisLonNotAvailable = 181 * 600000;
inline constexpr int kAisSpeedNotAvailable = 1023;
inline constexpr int kAisCourseNotAvailable = 3600;
inline constexpr int kAisHeadingNotAvailable = 511;
inline constexpr int kAisTurnNotAvailable = -128;
inline constexpr double kAisLatLonDivisor = 600000.0;

struct AisReport {
    int type = 0;
    std::uint32_t mmsi = 0;
    bool own = false;            // !AIVDO: the own ship's transponder

    bool has_position = false;   // a position that exists (not 91/181, within range)
    int lat = 0, lon = 0;        // 1/10000 minute
    bool has_motion = false;     // the message is a position report with speed and course
    int speed = kAisSpeedNotAvailable;     // 0.1 knot
    int course = kAisCourseNotAvailable;   // 0.1 degree
    int heading = kAisHeadingNotAvailable; // degrees
    bool has_turn = false;       // types 1-3 carry a rate of turn
    int turn = kAisTurnNotAvailable;       // raw ROT indicator
    int status = -1;             // navigational status, types 1-3

    bool has_name = false;
    std::string name;
    bool has_static = false;     // call sign, ship type and dimensions below are set
    std::string callsign;
    int shiptype = -1;
    int to_bow = 0, to_stern = 0, to_port = 0, to_starboard = 0;
    bool has_destination = false;
    std::string destination;
    int aid_type = -1;           // type 21

    AisKind kind() const;
};

// The kind of station that sends messages of this type; unknown for other types.
AisKind AisKindOfType(int type);
