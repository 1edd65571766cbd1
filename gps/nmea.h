// NMEA 0183 receiver output (RMC, GGA, VTG, GSA; the true heading of HDT, of THS when
// valid, of HDG when it gives the variation) read into the fixes a GPS server serves,
// one fix per epoch: the sentences a receiver sends for one moment share a time of day, and a
// sentence with a new time begins the next epoch. Other sentences, comments ("#" lines, as
// in receiver captures) and sentences whose checksum is wrong are skipped.
#pragma once
#include "gps/gps_protocol.h"

#include <ctime>
#include <string_view>

struct NmeaFix {
    GpsServedFix fix;
    bool has_time = false;   // the epoch's time is known (date from RMC, time of day)
    std::time_t time = 0;
};

// Builds fixes from sentences fed one line at a time.
class NmeaEpochs {
public:
    // Feeds one line (line end optional). True when it completed the previous epoch, which
    // is then in `done`.
    bool feed(std::string_view line, NmeaFix &done);
    // The epoch in progress at the end of the input; false when there is none.
    bool finish(NmeaFix &done);
    void reset() { *this = NmeaEpochs{}; }
    int skipped() const { return skipped_; }

private:
    void begin_epoch(double time_of_day);
    void take_heading(double degrees);

    NmeaFix current_;
    bool open_ = false;          // sentences of the current epoch were seen
    double time_of_day_ = -1;    // seconds since midnight UTC of the current epoch
    int day_ = 0, month_ = 0, year_ = 0;   // the last date an RMC gave
    int mode_ = -1;              // the last GSA mode, kept across epochs that have none
    int skipped_ = 0;
    // The last heading heard, its epoch's time of day, and whether the current epoch has it:
    // an epoch without one is served the last while it is younger than kGpsHeadingMaxAge.
    double heading_ = 0;
    double heading_tod_ = -1;
    bool heading_in_epoch_ = false;
};

// True when a line is an NMEA sentence ("$" or "!", then talker and type) with a checksum
// that matches, or none.
bool NmeaSentenceValid(std::string_view line);
