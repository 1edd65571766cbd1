// AIVDM/AIVDO sentence decoding.
#include "ais/aivdm.h"

#include <cstdlib>

// The bits of one message, six per payload character.
class Bits {
public:
    // False when a character is outside the armouring alphabet or the message is too long.
    bool load(const std::string &payload, int fill)
    {
        if (payload.size() > sizeof six_ || fill < 0 || fill > 5)
            return false;
        for (std::size_t i = 0; i < payload.size(); ++i) {
            int c = static_cast<unsigned char>(payload[i]);
            if (c < 48 || c > 119 || (c > 87 && c < 96))
                return false;
            c -= 48;
            if (c > 40)
                c -= 8;
            six_[i] = static_cast<unsigned char>(c);
        }
        const long bits = static_cast<long>(payload.size()) * 6 - fill;
        if (bits < 0)
            return false;
        count_ = static_cast<std::size_t>(bits);
        return true;
    }
    std::size_t size() const { return count_; }

    unsigned long u(std::size_t start, unsigned len) const
    {
        unsigned long v = 0;
        for (unsigned i = 0; i < len; ++i) {
            const std::size_t b = start + i;
            unsigned bit = 0;
            if (b < count_)
                bit = (six_[b / 6] >> (5 - b % 6)) & 1u;
            v = (v << 1) | bit;
        }
        return v;
    }
    long s(std::size_t start, unsigned len) const
    {
        const unsigned long v = u(start, len);
        if (len && (v >> (len - 1)) & 1u)
            return static_cast<long>(v) - (1L << len);
        return static_cast<long>(v);
    }
    // Six-bit text as gpsd reads it: up to the first '@', trailing blanks and '@' dropped.
    std::string text(std::size_t start, std::size_t chars) const
    {
        static const char kSix[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_ !\"#$%&'()*+,-./0123456789:;<=>?";
        std::string out;
        for (std::size_t i = 0; i < chars; ++i) {
            const char c = kSix[u(start + 6 * i, 6)];
            if (c == '@')
                break;
            out += c;
        }
        while (!out.empty() && (out.back() == ' ' || out.back() == '@'))
            out.pop_back();
        return out;
    }

private:
    unsigned char six_[256] = {};
    std::size_t count_ = 0;
};

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A small decimal field ("1".."9"); -1 when it is not one.
int small_number(std::string_view f)
{
    if (f.size() != 1 || f[0] < '0' || f[0] > '9')
        return -1;
    return f[0] - '0';
}

void set_position(AisReport &r, long lon, long lat)
{
    r.lon = static_cast<int>(lon);
    r.lat = static_cast<int>(lat);
    // 91 and 181 degrees say "not available"; anything else off the globe is no position either.
    r.has_position = lat != kAisLatNotAvailable && lon != kAisLonNotAvailable &&
                     std::labs(lat) <= 90L * 600000 && std::labs(lon) <= 180L * 600000;
}

void set_dimensions(AisReport &r, const Bits &b, std::size_t at)
{
    r.to_bow = static_cast<int>(b.u(at, 9));
    r.to_stern = static_cast<int>(b.u(at + 9, 9));
    r.to_port = static_cast<int>(b.u(at + 18, 6));
    r.to_starboard = static_cast<int>(b.u(at + 24, 6));
}

// Speed, position, course and heading: laid out alike in the class A and class B position
// reports, from the speed's first bit `at`.
void set_motion(AisReport &r, const Bits &b, std::size_t at)
{
    r.has_motion = true;
    r.speed = static_cast<int>(b.u(at, 10));
    set_position(r, b.s(at + 11, 28), b.s(at + 39, 27));
    r.course = static_cast<int>(b.u(at + 66, 12));
    r.heading = static_cast<int>(b.u(at + 78, 9));
}

}  // namespace

AisKind AisKindOfType(int type)
{
    switch (type) {
    case 1: case 2: case 3: case 5:
        return AisKind::class_a;
    case 18: case 19: case 24:
        return AisKind::class_b;
    case 21:
        return AisKind::aid;
    case 4:
        return AisKind::base_station;
    default:
        return AisKind::unknown;
    }
}

AisKind AisReport::kind() const { return AisKindOfType(type); }

bool IsAivdmSentence(std::string_view line)
{
    return line.size() >= 6 && line[0] == '!' &&
           (line.substr(3, 3) == "VDM" || line.substr(3, 3) == "VDO");
}

bool AivdmDecoder::feed(std::string_view line, double now, AisReport &out)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (!IsAivdmSentence(line)) {
        return false;
    }
    // The checksum is required: a radio message damaged on the serial line must not be read.
    const std::size_t star = line.rfind('*');
    if (star == std::string_view::npos || star + 3 != line.size()) {
        ++refused_;
        return false;
    }
    const int h = hex_digit(line[star + 1]), l = hex_digit(line[star + 2]);
    unsigned char sum = 0;
    for (std::size_t i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(line[i]);
    if (h < 0 || l < 0 || sum != h * 16 + l) {
        ++refused_;
        return false;
    }
    std::string_view f[7];
    std::string_view rest = line.substr(0, star);
    std::size_t n = 0;
    for (; n < 7; ++n) {
        const std::size_t comma = rest.find(',');
        f[n] = rest.substr(0, comma);
        if (comma == std::string_view::npos) {
            ++n;
            break;
        }
        rest.remove_prefix(comma + 1);
        if (n == 6) {   // more fields than a sentence has
            ++refused_;
            return false;
        }
    }
    const int total = small_number(f[1]), part = small_number(f[2]), fill = small_number(f[6]);
    if (n != 7 || total < 1 || part < 1 || part > total || fill < 0 || fill > 5 || f[3].size() > 1) {
        ++refused_;
        return false;
    }
    const bool own = line.substr(3, 3) == "VDO";
    const char ch = f[4].empty() ? '\0' : f[4][0];
    Assembly &a = assemblies_[ch == 'A' || ch == '1' ? 0 : ch == 'B' || ch == '2' ? 1 : 2];
    const char seq = f[3].empty() ? '\0' : f[3][0];
    if (part == 1) {
        // A first fragment ends whatever was waiting on the channel.
        if (a.active)
            ++refused_;
        a = Assembly{};
        a.active = true;
        a.total = total;
        a.next = 1;
        a.seq = seq;
        a.own = own;
        a.started = now;
    } else if (!a.active || a.next != part || a.total != total || a.seq != seq || a.own != own ||
               now - a.started > assembly_timeout) {
        if (a.active)
            ++refused_;
        ++refused_;
        a = Assembly{};
        return false;
    }
    a.payload.append(f[5]);
    if (a.payload.size() > 256) {
        ++refused_;
        a = Assembly{};
        return false;
    }
    if (part < total) {
        ++a.next;
        return false;
    }
    std::string payload = std::move(a.payload);
    a = Assembly{};
    return decode(payload, fill, own, out);
}

bool AivdmDecoder::decode(const std::string &payload, int fill, bool own, AisReport &out)
{
    Bits &b = *bits_;
    if (!b.load(payload, fill)) {
        ++refused_;
        return false;
    }
    const std::size_t bits = b.size();
    if (bits < 38)
        return false;
    AisReport r;
    r.type = static_cast<int>(b.u(0, 6));
    r.mmsi = static_cast<std::uint32_t>(b.u(8, 30));
    r.own = own;
    switch (r.type) {
    // gpsd's length rules: a message shorter than its fields is refused, a longer one read.
    case 1: case 2: case 3:
        if (bits < 163)
            return false;
        r.status = static_cast<int>(b.u(38, 4));
        r.has_turn = true;
        r.turn = static_cast<int>(b.s(42, 8));
        set_motion(r, b, 50);
        break;
    case 4:
        if (bits < 168)
            return false;
        set_position(r, b.s(79, 28), b.s(107, 27));
        break;
    case 5:
        // Many transmitters send 420 or 422 bits; gpsd takes those too.
        if (bits < 420)
            return false;
        r.has_static = true;
        r.callsign = b.text(70, 7);
        r.has_name = true;
        r.name = b.text(112, 20);
        r.shiptype = static_cast<int>(b.u(232, 8));
        set_dimensions(r, b, 240);
        r.has_destination = true;
        r.destination = b.text(302, 20);
        break;
    case 18:
        if (bits < 168)
            return false;
        set_motion(r, b, 46);
        break;
    case 19:
        if (bits < 312)
            return false;
        set_motion(r, b, 46);
        r.has_name = true;
        r.name = b.text(143, 20);
        r.has_static = true;
        r.shiptype = static_cast<int>(b.u(263, 8));
        set_dimensions(r, b, 271);
        break;
    case 21:
        if (bits < 272 || bits > 368)
            return false;
        r.aid_type = static_cast<int>(b.u(38, 5));
        r.has_name = true;
        r.name = b.text(43, 20);
        // A name of all twenty characters goes on in the extension after the fixed fields.
        if (r.name.size() == 20 && bits > 272)
            r.name += b.text(272, (bits - 272) / 6);
        set_position(r, b.s(164, 28), b.s(192, 27));
        r.has_static = true;
        set_dimensions(r, b, 219);
        break;
    case 24: {
        const unsigned long partno = b.u(38, 2);
        if (partno == 0) {
            if (bits != 160 && bits != 168)
                return false;
            HeldPartA &held = part_a_[part_a_next_];
            part_a_next_ = (part_a_next_ + 1) % part_a_.size();
            held.used = true;
            held.mmsi = r.mmsi;
            held.name = b.text(40, 20);
            return false;
        }
        if (partno != 1 || bits < 168)
            return false;
        HeldPartA *held = nullptr;
        for (HeldPartA &h : part_a_)
            if (h.used && h.mmsi == r.mmsi)
                held = &h;
        // A part B without its part A says nothing of the vessel's name: not reported.
        if (!held)
            return false;
        r.has_name = true;
        r.name = std::move(held->name);
        *held = HeldPartA{};
        r.has_static = true;
        r.shiptype = static_cast<int>(b.u(40, 8));
        r.callsign = b.text(90, 7);
        // An auxiliary craft (MMSI 98xxxxxxx) sends its mother ship's MMSI in place of its size.
        if (r.mmsi / 10000000 != 98)
            set_dimensions(r, b, 132);
        break;
    }
    default:
        return false;
    }
    out = std::move(r);
    return true;
}

AivdmDecoder::AivdmDecoder() : bits_(std::make_shared<Bits>()) {}

void AivdmDecoder::reset()
{
    const double timeout = assembly_timeout;
    assemblies_ = {};
    part_a_ = {};
    part_a_next_ = 0;
    refused_ = 0;
    assembly_timeout = timeout;
}
