#include "bench/xforward/x_forwarder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zarn::bench {

namespace {

const char *core_request_name(unsigned opcode)
{
    switch (opcode) {
    case 3: return "GetWindowAttributes";
    case 14: return "GetGeometry";
    case 15: return "QueryTree";
    case 16: return "InternAtom";
    case 17: return "GetAtomName";
    case 20: return "GetProperty";
    case 23: return "GetSelectionOwner";
    case 26: return "GrabPointer";
    case 31: return "GrabKeyboard";
    case 38: return "QueryPointer";
    case 40: return "TranslateCoordinates";
    case 43: return "GetInputFocus";
    case 47: return "QueryFont";
    case 49: return "ListFonts";
    case 50: return "ListFontsWithInfo";
    case 52: return "GetFontPath";
    case 73: return "GetImage";
    case 84: return "AllocColor";
    case 85: return "AllocNamedColor";
    case 91: return "QueryColors";
    case 92: return "LookupColor";
    case 97: return "QueryBestSize";
    case 98: return "QueryExtension";
    case 99: return "ListExtensions";
    case 101: return "GetKeyboardMapping";
    case 103: return "GetKeyboardControl";
    case 106: return "GetPointerControl";
    case 108: return "GetScreenSaver";
    case 110: return "ListHosts";
    case 119: return "GetModifierMapping";
    default: return nullptr;
    }
}

uint32_t read16(const uint8_t *p, bool msb) { return msb ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8); }
uint32_t read32(const uint8_t *p, bool msb)
{
    return msb ? (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
               : p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

struct Chunk {
    Clock::time_point due;
    std::string bytes;
};

}  // namespace

// One client connection and its server connection.
struct Link {
    int client = -1, server = -1;
    std::deque<Chunk> to_server, to_client;
    bool msb = false;
    // Request stream: the set-up, then requests; parsed as bytes reach the server.
    std::string req_buf;
    bool setup_sent = false;
    uint16_t sequence = 0;
    std::vector<std::string> request_of;   // by sequence number (mod 65536)
    // Round trips, not replies: a reply is one only when its request was sent after the
    // reply that ended the previous round trip (XInternAtoms's many requests wait once).
    std::vector<unsigned long> sent_after;   // replies delivered when the request was sent
    unsigned long delivered = 0, counts_from = 0;
    // Reply stream: the set-up reply, then 32-byte units with their extra length.
    std::string rep_buf;
    bool setup_answered = false;
    bool closed = false;

    Link() : request_of(65536), sent_after(65536) {}
    ~Link()
    {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
    }

    static void note(XForwarder &f, Clock::time_point now, bool copy, int w, int h)
    {
        std::lock_guard<std::mutex> lock(f.mutex_);
        const ImagePut put{now, f.round_trips_.load(), copy, w, h};
        f.any_puts_.push_back(put);
        if (copy || w >= 400) f.puts_.push_back(put);
    }

    void parse_requests(XForwarder &f, Clock::time_point now)
    {
        for (;;) {
            const auto *p = reinterpret_cast<const uint8_t *>(req_buf.data());
            const size_t have = req_buf.size();
            if (!setup_sent) {
                if (have < 12) return;
                msb = p[0] == 'B';
                const size_t need = 12 + ((read16(p + 6, msb) + 3) & ~3u) + ((read16(p + 8, msb) + 3) & ~3u);
                if (have < need) return;
                req_buf.erase(0, need);
                setup_sent = true;
                continue;
            }
            if (have < 4) return;
            size_t length = size_t(read16(p + 2, msb)) * 4;
            if (length == 0) {   // BIG-REQUESTS: a 32-bit length follows
                if (have < 8) return;
                length = size_t(read32(p + 4, msb)) * 4;
            }
            if (length < 4) length = 4;
            // Only the head of a request matters: its opcode and, for images, the size.
            if (have < std::min<size_t>(length, 32)) return;
            const unsigned opcode = p[0];
            ++sequence;
            sent_after[sequence] = delivered;
            const char *name = core_request_name(opcode);
            request_of[sequence] = name ? name
                                        : opcode >= 128 ? "ext " + std::to_string(opcode) + "." +
                                                              std::to_string(p[1])
                                                        : "core " + std::to_string(opcode);
            if (opcode == 16 && have >= 8) {   // InternAtom: the name, for the breakdown
                const size_t n = read16(p + 4, msb);
                if (have >= 8 + n) request_of[sequence] += " " + std::string(reinterpret_cast<const char *>(p + 8), n);
            }
            const size_t at = read16(p + 2, msb) == 0 ? 4 : 0;   // a big request's extra word
            if (opcode == 72 && have >= 16 + at) {   // PutImage: width and height at 12
                const int w = int(read16(p + 12 + at, msb)), h = int(read16(p + 14 + at, msb));
                note(f, now, false, w, h);
            }
            if (opcode == 62 && have >= 28 + at) {   // CopyArea: width and height at 24
                const int w = int(read16(p + 24 + at, msb)), h = int(read16(p + 26 + at, msb));
                if (w >= 400 && h >= 300) note(f, now, true, w, h);
            }
            if (have >= length) {
                req_buf.erase(0, length);
            } else {
                skip_ = length - have;
                req_buf.clear();
                return;
            }
        }
    }

    // Bytes of a long request still to pass before the next one starts.
    size_t skip_ = 0;
    void feed_requests(XForwarder &f, const std::string &bytes, Clock::time_point now)
    {
        size_t from = 0;
        if (skip_) {
            from = std::min(skip_, bytes.size());
            skip_ -= from;
        }
        if (from < bytes.size()) {
            req_buf.append(bytes, from, std::string::npos);
            parse_requests(f, now);
        }
    }

    void feed_replies(XForwarder &f, const std::string &bytes)
    {
        rep_buf += bytes;
        for (;;) {
            const auto *p = reinterpret_cast<const uint8_t *>(rep_buf.data());
            const size_t have = rep_buf.size();
            if (!setup_answered) {
                if (have < 8) return;
                const size_t need = 8 + size_t(read16(p + 6, msb)) * 4;
                if (have < need) return;
                rep_buf.erase(0, need);
                setup_answered = true;
                ++f.round_trips_;
                counts_from = delivered = 1;
                continue;
            }
            if (have < 32) return;
            size_t need = 32;
            if (p[0] == 1 || (p[0] & 0x7F) == 35) need += size_t(read32(p + 4, msb)) * 4;
            if (have < need) return;
            if (p[0] == 1) {
                const uint16_t seq = static_cast<uint16_t>(read16(p + 2, msb));
                if (sent_after[seq] >= counts_from) {
                    ++f.round_trips_;
                    counts_from = delivered + 1;
                    std::lock_guard<std::mutex> lock(f.mutex_);
                    ++f.by_request_[request_of[seq]];
                }
                ++delivered;
            }
            rep_buf.erase(0, need);
        }
    }
};

XForwarder::XForwarder(const std::string &upstream, std::chrono::microseconds round_trip)
    : half_(round_trip / 2)
{
    const auto colon = upstream.rfind(':');
    upstream_path_ = "/tmp/.X11-unix/X" + upstream.substr(colon + 1, upstream.find('.', colon) - colon - 1);
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    for (int n = 40; n < 140 && name_.empty(); ++n) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(6000 + n));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listen_fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
            name_ = "127.0.0.1:" + std::to_string(n);
    }
    if (name_.empty() || ::listen(listen_fd_, 8) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        ::close(listen_fd_);
        throw std::runtime_error("the forwarder found no free display port");
    }
    thread_ = std::thread([this] { run(); });
}

XForwarder::~XForwarder()
{
    const char quit = 'q';
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &quit, 1);
    thread_.join();
    ::close(listen_fd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::vector<ImagePut> XForwarder::image_puts() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return puts_;
}

std::vector<ImagePut> XForwarder::image_puts_of_any_width() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return any_puts_;
}

std::map<std::string, unsigned long> XForwarder::round_trips_by_request() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return by_request_;
}

namespace {

bool write_all(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

int connect_upstream(const std::string &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void XForwarder::run()
{
    std::vector<std::unique_ptr<Link>> links;
    std::vector<char> buf(1 << 16);
    for (;;) {
        const Clock::time_point now = Clock::now();
        // Release what is due; the rest decides how long to wait.
        Clock::time_point next = now + std::chrono::seconds(1);
        for (auto it = links.begin(); it != links.end();) {
            Link &l = **it;
            bool alive = !l.closed;
            while (alive && !l.to_server.empty() && l.to_server.front().due <= now) {
                l.feed_requests(*this, l.to_server.front().bytes, now);
                alive = write_all(l.server, l.to_server.front().bytes);
                l.to_server.pop_front();
            }
            while (alive && !l.to_client.empty() && l.to_client.front().due <= now) {
                l.feed_replies(*this, l.to_client.front().bytes);
                alive = write_all(l.client, l.to_client.front().bytes);
                l.to_client.pop_front();
            }
            if (!l.to_server.empty()) next = std::min(next, l.to_server.front().due);
            if (!l.to_client.empty()) next = std::min(next, l.to_client.front().due);
            it = alive ? it + 1 : links.erase(it);
        }
        std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}};
        for (const auto &l : links) {
            fds.push_back({l->client, POLLIN, 0});
            fds.push_back({l->server, POLLIN, 0});
        }
        const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(next - Clock::now());
        const timespec ts{static_cast<time_t>(std::max<long>(0, long(wait.count())) / 1000000),
                          static_cast<long>(std::max<long>(0, long(wait.count())) % 1000000) * 1000};
        if (::ppoll(fds.data(), fds.size(), &ts, nullptr) < 0 && errno != EINTR) return;
        if (fds[0].revents) return;
        if (fds[1].revents & POLLIN) {
            const int c = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                const int on = 1;
                ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                auto l = std::make_unique<Link>();
                l->client = c;
                l->server = connect_upstream(upstream_path_);
                if (l->server >= 0) links.push_back(std::move(l));
            }
        }
        const Clock::time_point arrived = Clock::now();
        for (size_t i = 0; i < links.size() && 2 + 2 * i < fds.size(); ++i) {
            Link &l = *links[i];
            for (int side = 0; side < 2; ++side) {
                if (!(fds[2 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::recv(side == 0 ? l.client : l.server, buf.data(), buf.size(), 0);
                if (n <= 0) {
                    // Either end went: the pair goes at the next release pass.
                    l.closed = true;
                    break;
                }
                auto &queue = side == 0 ? l.to_server : l.to_client;
                queue.push_back({arrived + half_, std::string(buf.data(), size_t(n))});
            }
        }
    }
}

namespace {

const ImagePut *FrameAfter(const std::vector<ImagePut> &puts, size_t after)
{
    bool drawn = false;
    for (size_t i = after; i < puts.size(); ++i) {
        if (!puts[i].copy) drawn = true;
        else if (drawn) return &puts[i];
    }
    return nullptr;
}

}  // namespace

const ImagePut *XForwarder::wait_frame(size_t after, std::vector<ImagePut> &puts,
                                       std::chrono::milliseconds timeout) const
{
    const auto end = Clock::now() + timeout;
    for (;;) {
        puts = image_puts();
        if (const ImagePut *f = FrameAfter(puts, after)) return f;
        if (Clock::now() >= end) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace zarn::bench
