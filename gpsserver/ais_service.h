// The GPS server's AIS targets: the table it keeps, fed by gpsd's AIS reports or by the
// !AIVDM sentences of a replayed capture, and the answer to the clients' "ais" requests.
// Clients that never ask are served exactly as before.
#pragma once
#include "ais/aivdm.h"
#include "ais/ais_targets.h"

#include <gps.h>

#include <string>
#include <string_view>

struct AisService {
    AisTargetTable table{kDefaultCapacity};
    AivdmDecoder decoder;      // replayed sentences
    gps_data_t gpsd_data{};    // gpsd's reports, decoded by libgps
    unsigned long reports = 0;
    static constexpr std::size_t kDefaultCapacity = 4096;
};

// The server's one service.
AisService &ServerAis();

// Reads an option of the AIS service at argv[i] ("--ais-max-targets N"), moving i past its
// value. 1 when taken, 0 when it is not one, -1 (with a message) when its value is wrong.
int AisServerOption(int argc, char **argv, int &i);
extern const char kAisUsage[];

// One JSON report of gpsd of class AIS.
void AisTakeGpsdReport(std::string &report, double now);
// The AIS report libgps decoded, in the decoder's terms; false for types not kept.
bool AisReportFromGpsd(const ais_t &a, AisReport &out);

// A replayed AIS sentence, heard at `now`.
void AisTakeSentence(std::string_view line, double now);

// Requests a client sent: the "ais" ones are taken out and their answers marked for
// AisAnswerRequest, the rest are left to the fix requests.
bool IsAisRequest(const std::string &request);
std::string AisAnswerRequest(const std::string &request, double now);
