// AIVDM/AIVDO sentences (AIS radio messages as an AIS receiver sends them over NMEA 0183)
// decoded into AisReports: the checksum checked, the six-bit armouring undone, the fragments
// of a multipart message put together in order, and message types 1, 2, 3, 4, 5, 18, 19, 21
// and 24 read. Everything else is passed over. Fragments that do not follow each other, or
// that wait longer than the assembly timeout, are dropped with the message they began. A
// type 24 part A is held until the part B of the same vessel arrives, and both are reported
// together, as gpsd pairs them; a part B with no part A before it is dropped.
#pragma once
#include "ais/ais_report.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// True when the line looks like an AIS sentence ("!xxVDM" or "!xxVDO").
bool IsAivdmSentence(std::string_view line);

class Bits;

class AivdmDecoder {
public:
    // Seconds a multipart message may take from its first fragment to its last.
    double assembly_timeout = 10.0;

    // Feeds one sentence (line end optional) seen at `now` seconds. True when it completed a
    // message of a known type, which is then in `out`.
    bool feed(std::string_view line, double now, AisReport &out);

    // Sentences refused: bad checksum or form, fragments out of order or timed out.
    unsigned long refused() const { return refused_; }
    AivdmDecoder();
    void reset();

private:
    struct Assembly {
        bool active = false;
        int total = 0, next = 0;
        char seq = 0;
        bool own = false;
        double started = 0;
        std::string payload;
        int fill = 0;
    };
    struct HeldPartA {
        bool used = false;
        std::uint32_t mmsi = 0;
        std::string name;
    };
    bool decode(const std::string &payload, int fill, bool own, AisReport &out);

    std::array<Assembly, 3> assemblies_{};   // radio channel A, B and unnamed
    std::array<HeldPartA, 8> part_a_{};      // type 24 part A waiting for its part B
    std::size_t part_a_next_ = 0;
    unsigned long refused_ = 0;
    std::shared_ptr<Bits> bits_;   // the message being read, made once
};
