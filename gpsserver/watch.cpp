#include "gpsserver/watch.h"

#include <algorithm>
#include <cstdio>

std::string AnswerGpsClientRequest(ClientWatch &w, const GpsServedFix &fix, const GpsClientRequest &r,
                                   double now)
{
    if (r.watch >= 0) {
        w.on = r.watch == 1;
        // A new watch is sent the fix at once (or with the reply that follows).
        w.last.clear();
        w.sent = now;
        return GpsWatchReply(w.on);
    }
    std::string reply = FormatGpsReply(fix, r.letters);
    w.letters = r.letters;
    if (w.on) {
        w.last = reply;
        w.sent = now;
    }
    return reply;
}

void WatchSend(ClientSet &set, const GpsServedFix &fix, double now)
{
    bool dropped = false;
    for (auto &c : set.clients) {
        ClientWatch &w = c->watch;
        if (!w.on || !c->fd) continue;
        std::string reply = FormatGpsReply(fix, w.letters);
        if (reply == w.last && now - w.sent < kGpsWatchRepeatSeconds) continue;
        c->out += reply;
        w.last = std::move(reply);
        w.sent = now;
        if (c->out.size() > set.max_output) {
            ++set.dropped;
            std::fprintf(stderr, "zarn-gpsserver: dropping %s: it does not read its replies\n", c->peer.c_str());
            c->fd.reset();
            dropped = true;
            continue;
        }
        if (!ClientFlush(*c)) {
            c->fd.reset();
            dropped = true;
            continue;
        }
        // A watcher sends nothing, yet it is busy while it takes what it is sent.
        if (c->out.empty()) c->last_heard = now;
    }
    if (dropped)
        std::erase_if(set.clients, [](const std::unique_ptr<ServerClient> &c) { return !c->fd; });
}

double WatchWait(const ClientSet &set, double now)
{
    double wait = -1;
    for (const auto &c : set.clients)
        if (c->watch.on) {
            const double due = std::max(0.0, c->watch.sent + kGpsWatchRepeatSeconds - now);
            wait = wait < 0 ? due : std::min(wait, due);
        }
    return wait;
}
