// AIS targets on the GPS server's line protocol. A client asks with one line
//     ais SINCE
// (SINCE: the stamp of its previous answer, 0 for everything; the lower-case letters and
// digits mean nothing to the fix requests, so a client that never asks sees no change), and
// the server answers with a header and one line per target changed since then:
//     AIS,T=STAMP,N=COUNT,MORE=0|1
//     AIST,M=mmsi,K=A|B|N|S|?,O=0|1,G=age,P=lat lon|?,V=sog|?,C=cog|?,H=heading|?,R=rot|?,
//          S=status|?,TY=type|?,D=bow stern port starboard,AT=aid type|?,N=name,CS=call sign,DE=destination
// (one line each). G is the seconds since the target was last heard; texts are
// percent-escaped (',', '%' and control bytes). A page holds at most kAisPageTargets
// targets; MORE=1 says to ask again at once with the T given. A request the server cannot
// read is answered "AIS,?".
#pragma once
#include "ais/ais_targets.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kAisPageTargets = 100;
inline constexpr std::size_t kAisMaxRequestLine = 64;

// Reads a request line (without line end); false when it is none. The request written ends
// whatever fix request went before it with a line feed of its own.
bool ParseAisRequest(std::string_view line, std::int64_t &since);
std::string FormatAisRequest(std::int64_t since);

// Feeds bytes a client sent: complete "ais" request lines (at the start of a line: the
// connection's first bytes or after a line feed) go to `ais` (without the line end),
// everything else, in order, to `other` (the fix requests). `pending` keeps an "ais" line
// begun in one read for the next one; an overlong line is dropped.
template <class Other, class Ais>
void SplitAisRequests(std::string &pending, std::string_view bytes, Other other, Ais ais);

// The answer to a request read from `line` (header and target lines, CR LF each).
std::string AisAnswer(AisTargetTable &table, std::string_view line, double now);

// One target line, CR LF included (`now` gives the age).
std::string FormatAisTarget(const AisTarget &t, double now);

// Reads a target line back; `now` turns the age into last_report. False when malformed.
bool ParseAisTarget(std::string_view line, double now, AisTarget &t);

struct AisHeader {
    std::int64_t stamp = 0;
    std::size_t count = 0;
    bool more = false;
};
bool ParseAisHeader(std::string_view line, AisHeader &h);

char AisKindLetter(AisKind k);

// ---- template body ----
template <class Other, class Ais>
void SplitAisRequests(std::string &pending, std::string_view bytes, Other other, Ais ais)
{
    static constexpr std::string_view kWord = "ais";
    // `pending`: a beginning of "ais" that a read ended in; or "ais..." a line being read;
    // "\x01" for a line being dropped for its length; "\x02" inside a line of fix requests.
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (pending == "\x02") {
            const std::size_t lf = bytes.find('\n', i);
            const std::size_t take = lf == std::string_view::npos ? bytes.size() - i : lf + 1 - i;
            other(bytes.substr(i, take));
            i += take;
            if (lf != std::string_view::npos)
                pending.clear();
            continue;
        }
        if (!pending.empty() && pending[0] != '\x01' && pending.size() < kWord.size()) {
            const std::string probe = pending + std::string(bytes.substr(i, kWord.size() - pending.size()));
            if (kWord.substr(0, probe.size()) == probe) {
                i += probe.size() - pending.size();
                pending = probe;
                if (probe.size() < kWord.size())
                    return;
                continue;
            }
            pending = "\x02";   // not ours: its lower-case letters mean nothing to the fix requests
            continue;
        }
        if (!pending.empty()) {
            const std::size_t lf = bytes.find('\n', i);
            const std::size_t len = lf == std::string_view::npos ? bytes.size() - i : lf - i;
            if (pending[0] != '\x01') {
                pending.append(bytes.substr(i, len));
                if (pending.size() > kAisMaxRequestLine)
                    pending = "\x01";
            }
            if (lf == std::string_view::npos)
                return;
            std::string line;
            line.swap(pending);
            if (line[0] != '\x01') {
                while (!line.empty() && line.back() == '\r')
                    line.pop_back();
                ais(std::string_view(line));
            }
            i = lf + 1;
            continue;
        }
        // An "ais" line starts at a line's start.
        const std::string_view rest = bytes.substr(i);
        const std::size_t n = std::min(rest.size(), kWord.size());
        if (rest.substr(0, n) == kWord.substr(0, n)) {
            pending.assign(rest.substr(0, n));
            i += n;
            if (n < kWord.size())
                return;
            continue;
        }
        const std::size_t lf = rest.find('\n');
        const std::size_t take = lf == std::string_view::npos ? rest.size() : lf + 1;
        other(rest.substr(0, take));
        i += take;
        if (lf == std::string_view::npos)
            pending = "\x02";
    }
}
