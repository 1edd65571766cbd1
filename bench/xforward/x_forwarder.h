// An X protocol forwarder for benchmarks: it listens on 127.0.0.1 as display N, passes every
// connection on to a local X server, holds each direction's bytes for half the round trip
// it is given (so a request that waits for its reply costs one whole round trip, as over a
// network), and counts the round trips: the waits for a reply, with the request that
// caused each (requests sent together before their replies come back wait once). Wide image puts and large copies are noted with the time they reach the
// server, so a benchmark can tell when a frame was shown and how many round trips came
// before it.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zarn::bench {

using Clock = std::chrono::steady_clock;

// A wide image put (PutImage) or a large copy (CopyArea), as a frame is drawn: the image
// into the view's pixmap, perhaps in bands, then the pixmap onto the window.
struct ImagePut {
    Clock::time_point at;       // when the request reached the server
    unsigned long round_trips;  // replies the client had received before it
    bool copy;                  // CopyArea; PutImage otherwise
    int width, height;
};

class XForwarder {
public:
    // upstream: the local server's display name (":7"). Throws std::runtime_error when no
    // port is free or the thread cannot start.
    XForwarder(const std::string &upstream, std::chrono::microseconds round_trip);
    ~XForwarder();
    XForwarder(const XForwarder &) = delete;
    XForwarder &operator=(const XForwarder &) = delete;

    const std::string &display_name() const { return name_; }   // "127.0.0.1:N"

    // Round trips so far over every connection (each connection set-up counts as one).
    unsigned long round_trips() const { return round_trips_.load(); }
    // Image puts at least 400 pixels wide and copies of at least 400 x 300, in order.
    std::vector<ImagePut> image_puts() const;
    // Every image put, however narrow, and the same copies, in order.
    std::vector<ImagePut> image_puts_of_any_width() const;
    // Waits up to `timeout` for the first frame after the image put numbered `after`: the copy
    // of the view's pixmap onto the window that follows a wide image put (a chart drawn into
    // the pixmap). `puts` gets the puts seen; the result points into it (nullptr: no frame).
    const ImagePut *wait_frame(size_t after, std::vector<ImagePut> &puts,
                               std::chrono::milliseconds timeout) const;
    // Round trips so far by the request that began them ("QueryExtension", "ext 130.4", ...).
    std::map<std::string, unsigned long> round_trips_by_request() const;

private:
    void run();

    std::string name_;
    std::string upstream_path_;
    std::chrono::microseconds half_;
    int listen_fd_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<unsigned long> round_trips_{0};
    mutable std::mutex mutex_;
    std::vector<ImagePut> puts_;
    std::vector<ImagePut> any_puts_;
    std::map<std::string, unsigned long> by_request_;

    friend struct Link;
};

}  // namespace zarn::bench
