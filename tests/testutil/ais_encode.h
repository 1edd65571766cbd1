// AIS messages made by tests: bits put one field at a time, armoured into sentences with
// their checksums.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zarn::test {

// Builds a message bit by bit and armours it into sentences.
class MessageBits {
public:
    MessageBits &put(unsigned long value, int len)
    {
        for (int i = len - 1; i >= 0; --i)
            bits_.push_back((value >> i) & 1u);
        return *this;
    }
    MessageBits &put_signed(long value, int len) { return put(static_cast<unsigned long>(value) & ((1UL << len) - 1), len); }
    MessageBits &text(const std::string &s, int chars)
    {
        for (int i = 0; i < chars; ++i) {
            const char c = i < static_cast<int>(s.size()) ? s[i] : '@';
            put(c >= 64 ? c - 64 : c, 6);
        }
        return *this;
    }
    // The payload and its fill bits.
    std::string payload(int &fill) const
    {
        std::vector<bool> b = bits_;
        fill = static_cast<int>((6 - b.size() % 6) % 6);
        b.resize(b.size() + fill, false);
        std::string out;
        for (std::size_t i = 0; i < b.size(); i += 6) {
            int v = 0;
            for (int k = 0; k < 6; ++k)
                v = v * 2 + b[i + k];
            out += static_cast<char>(v < 40 ? v + 48 : v + 56);
        }
        return out;
    }

private:
    std::vector<bool> bits_;
};

inline std::string sentence(const std::string &body)
{
    unsigned char sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "!" + body + tail;
}

// The sentences of one message, split into `parts` fragments.
inline std::vector<std::string> sentences(const MessageBits &m, int parts = 1, char seq = '3')
{
    int fill = 0;
    const std::string p = m.payload(fill);
    std::vector<std::string> out;
    const std::size_t chunk = (p.size() + parts - 1) / parts;
    for (int i = 0; i < parts; ++i) {
        const bool last = i == parts - 1;
        std::string body = "AIVDM," + std::to_string(parts) + "," + std::to_string(i + 1) + "," +
                           (parts > 1 ? std::string(1, seq) : std::string()) + ",A," +
                           p.substr(i * chunk, chunk) + "," + std::to_string(last ? fill : 0);
        out.push_back(sentence(body));
    }
    return out;
}

// A class A position report (type 1) at a place in degrees, speed in knots, course in degrees.
inline std::string AisPositionSentence(std::uint32_t mmsi, double lat, double lon, double sog, double cog)
{
    MessageBits m;
    m.put(1, 6).put(0, 2).put(mmsi, 30).put(0, 4).put_signed(-128, 8)
        .put(static_cast<unsigned long>(sog * 10 + 0.5), 10).put(0, 1)
        .put_signed(static_cast<long>(lon * 600000 + (lon < 0 ? -0.5 : 0.5)), 28)
        .put_signed(static_cast<long>(lat * 600000 + (lat < 0 ? -0.5 : 0.5)), 27)
        .put(static_cast<unsigned long>(cog * 10 + 0.5), 12).put(511, 9).put(30, 6)
        .put(0, 2).put(0, 3).put(0, 1).put(0, 19);
    return sentences(m)[0];
}

}  // namespace zarn::test
