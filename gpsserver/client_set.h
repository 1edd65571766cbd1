// The listening socket and the connected clients of the GPS server. Every socket is
// non-blocking and every client has a bounded output buffer, so one client that stops
// reading (or vanishes) never holds up the others: it is dropped when its buffer overflows.
// Idle clients cannot lock others out: when every place is taken the longest-idle client
// gives way to a new one, and a client silent for `idle_timeout` seconds is closed. When
// the process runs out of descriptors, the listener is left alone until a place is freed
// (or a second has passed), so a pending connection cannot keep the loop spinning.
#pragma once
#include "gps/gps_protocol.h"
#include "gpsserver/client_watch.h"
#include "gpsserver/unique_fd.h"

#include <poll.h>

#include <memory>
#include <string>
#include <vector>

struct ServerClient {
    UniqueFd fd;
    std::string out;        // reply bytes not yet accepted by the socket
    std::string peer;       // for messages
    double last_heard = 0;  // when it connected or last sent a request
    ClientWatch watch;      // its watch request, if it sent one
    std::string ais_pending;  // an "ais" request line not complete yet (gpsserver/ais_service.h)
};

struct ClientSet {
    UniqueFd listener;
    std::string address;    // "host:port" actually bound
    std::vector<std::unique_ptr<ServerClient>> clients;
    std::size_t max_clients = 256;
    std::size_t max_output = std::size_t{64} * 1024;  // bytes queued per client before it is dropped
    unsigned long dropped = 0;           // clients dropped for not reading
    double idle_timeout = 600;           // seconds of silence before a client is closed
    double listen_paused_until = -1;     // accept failed for want of descriptors: wait until then
};

// Binds and listens on addr:port (port 0 picks a free one). False with `error` on failure.
bool ClientSetListen(ClientSet &set, const std::string &addr, const std::string &port,
                     std::string &error);

// Appends the poll entries: the listener first (a negative descriptor while accepting is
// paused), then one per client (in client order).
void ClientSetPollFds(const ClientSet &set, std::vector<pollfd> &fds);

// Seconds from `now` until the next client falls idle or accepting resumes.
double ClientSetWait(const ClientSet &set, double now);

// Sends what the client's socket takes now; false when the client is gone.
bool ClientFlush(ServerClient &c);

// Handles the poll results for the entries added by ClientSetPollFds starting at `first`,
// answering every request from `fix`, and closes clients silent for too long.
void ClientSetService(ClientSet &set, const std::vector<pollfd> &fds, std::size_t first,
                      const GpsServedFix &fix, double now);
