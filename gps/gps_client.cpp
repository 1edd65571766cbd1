// Sockets stay non-blocking after the connect: a server that stops reading must never hold
// up the event loop, and a vanished one must never end the process (no SIGPIPE: every write
// uses MSG_NOSIGNAL).
#include "gps/gps_client.h"

#include "shell/app_state.h"
#include "shell/lifecycle.h"
#include "shell/messages.h"
#include "shell/tool_help.h"
#include "gps/gps_connect.h"
#include "gps/gps_link.h"
#include "gps/gps_watch.h"
#include "gps/tracking.h"
#include "profile/profile.h"
#include "profile/settings.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct ClientState {
    XtIntervalId timer = 0;
    XtInputId input = 0;
    GpsLineBuffer buffer;
    double last_heard = 0;   // monotonic seconds of the last reply line (or of the connect)
    bool replies_since_beat = false;   // a reply line arrived since the last heartbeat
    // Connecting again after a loss: the timer of the next attempt, the attempt in progress
    // (its socket and the input that sees it finish) and how many failed since the loss.
    XtIntervalId retry_timer = 0;
    XtIntervalId attempt_timeout = 0;
    XtInputId attempt_input = 0;
    int attempt_fd = -1;
    int failed = 0;
    // A server that watches sends each fix as it comes; one that does not is asked each tick.
    GpsWatchState watch = GpsWatchState::unasked;
};

double monotonic_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
ClientState client;
bool live_paused = false;   // a track log plays back: its fix is not the connection's

void retry_due(XtPointer, XtIntervalId *);
void attempt_done(XtPointer, int *, XtInputId *);
void attempt_timed_out(XtPointer, XtIntervalId *);

void end_attempt()
{
    if (client.attempt_input) XtRemoveInput(client.attempt_input);
    if (client.attempt_timeout) XtRemoveTimeOut(client.attempt_timeout);
    if (client.attempt_fd >= 0) close(client.attempt_fd);
    client.attempt_input = 0;
    client.attempt_timeout = 0;
    client.attempt_fd = -1;
}

void cancel_reconnect()
{
    end_attempt();
    if (client.retry_timer) XtRemoveTimeOut(client.retry_timer);
    client.retry_timer = 0;
    client.failed = 0;
    gps_fix.reconnecting = false;
}

void schedule_retry()
{
    end_attempt();
    if (client.retry_timer) XtRemoveTimeOut(client.retry_timer);
    client.retry_timer = XtAppAddTimeOut(app.app_context, static_cast<unsigned long>(GpsReconnectDelayMs(client.failed)),
                                         retry_due, nullptr);
}

// The connection went away under us (closed, broken, or silent too long). The connected socket goes, tracking stays on: the fix shows a server that does not answer
// (status 0: no reply on this connection yet) and the next attempt is scheduled.
void lose_connection()
{
    if (client.timer) XtRemoveTimeOut(client.timer);
    if (client.input) XtRemoveInput(client.input);
    client.timer = 0;
    client.input = 0;
    if (gps_fix.socket >= 0) close(gps_fix.socket);
    gps_fix.socket = -1;
    gps_fix.polling = 0;
    gps_fix.lineLength = 0;
    client.buffer.overlong = false;
    client.failed = 0;
    schedule_retry();
    // A playback owns the fix meanwhile; its end gives the fix back to the connection.
    if (live_paused) return;
    gps_fix.status = 0;
    gps_fix.answering = false;
    gps_fix.reconnecting = true;
    // The last position is not where the boat is any more; the trail keeps where it was.
    gps_fix.has_position = false;
    gps_fix.has_heading = false;
    UpdatePositionMarker();
}

// The attempt's socket becomes the connection: as GpsConnect makes one.
void take_connection(int fd)
{
    client.attempt_fd = -1;
    end_attempt();
    client.failed = 0;
    gps_fix.reconnecting = false;
    gps_fix.socket = fd;
    gps_fix.lineLength = 0;
    // Not answering until the new connection's first reply (unless a playback owns the fix);
    // asked afresh whether it watches.
    if (!live_paused) {
        gps_fix.status = 0;
        gps_fix.answering = false;
    }
    client.watch = GpsWatchState::unasked;
    client.last_heard = monotonic_seconds();
    client.input = XtAppAddInput(app.app_context, fd, reinterpret_cast<XtPointer>(XtInputReadMask), GpsRead, nullptr);
    client.timer = XtAppAddTimeOut(app.app_context, 10, GpsPoll, nullptr);
    gps_fix.polling = 1;
}

void attempt_failed()
{
    ++client.failed;
    schedule_retry();
}

void retry_due(XtPointer, XtIntervalId *)
{
    client.retry_timer = 0;
    const GpsServerAddress a = SplitGpsServer(ReadSetting(settings::kServer1, app.profile_path.c_str()));
    bool in_progress = false;
    const GpsConnectResult r = GpsStartTcp(a.host.c_str(), a.port.c_str(), &in_progress);
    if (r.fd < 0) {
        attempt_failed();
        return;
    }
    if (!in_progress) {
        take_connection(r.fd);
        return;
    }
    // The connect goes on without holding up the viewer; writable means it ended.
    client.attempt_fd = r.fd;
    client.attempt_input = XtAppAddInput(app.app_context, r.fd, reinterpret_cast<XtPointer>(XtInputWriteMask),
                                         attempt_done, nullptr);
    client.attempt_timeout = XtAppAddTimeOut(app.app_context, kGpsConnectTimeoutMs, attempt_timed_out, nullptr);
}

void attempt_done(XtPointer, int *, XtInputId *)
{
    if (client.attempt_fd < 0) return;
    if (GpsConnectError(client.attempt_fd) != 0) {
        attempt_failed();
        return;
    }
    take_connection(client.attempt_fd);
}

void attempt_timed_out(XtPointer, XtIntervalId *)
{
    client.attempt_timeout = 0;
    attempt_failed();
}

}  // namespace

int OpenTcpConnection(const char *host, const char *port)
{
    const GpsConnectResult r = GpsOpenTcp(host, port);
    if (r.fd < 0) {
        error_abort(r.text.c_str(), r.err);
        return -1;
    }
    return r.fd;
}

int GpsConnect()
{
    // One connection and one poll timer at any time.
    if (gps_fix.socket >= 0 || client.timer || client.input) GpsDisconnect();
    const std::string setting = ReadSetting(settings::kServer1, app.profile_path.c_str());
    if (setting.empty()) {
        error("You have not choosen a Server!\nGo to Edit/Preferences/GPS and\nselect a Server.", 0);
        return -2;
    }
    const GpsServerAddress a = SplitGpsServer(setting);
    const int fd = OpenTcpConnection(a.host.c_str(), a.port.c_str());
    if (fd < 0) {
        GpsDisconnect();
        return -2;
    }
    gps_fix.socket = fd;
    gps_fix.status = 0;
    // What an earlier connection said is no position of this one.
    gps_fix.has_position = false;
    gps_fix.has_heading = false;
    gps_fix.lineLength = 0;
    gps_fix.answering = true;
    cancel_reconnect();
    client.last_heard = monotonic_seconds();
    client.buffer.overlong = false;
    client.watch = GpsWatchState::unasked;
    client.input = XtAppAddInput(app.app_context, fd, reinterpret_cast<XtPointer>(XtInputReadMask),
                                 GpsRead, nullptr);
    client.timer = XtAppAddTimeOut(app.app_context, 100, GpsPoll, nullptr);
    gps_fix.polling = 1;
    return fd;
}

int GpsDisconnect()
{
    cancel_reconnect();
    if (client.timer) XtRemoveTimeOut(client.timer);
    if (client.input) XtRemoveInput(client.input);
    client.timer = 0;
    client.input = 0;
    gps_fix.polling = 0;
    if (gps_fix.socket >= 0) close(gps_fix.socket);
    gps_fix.socket = -1;
    gps_fix.status = -1;
    gps_fix.lineLength = 0;
    SetTrackingButtonFrame(0);
    return -1;
}

void GpsPauseLive(bool paused)
{
    live_paused = paused;
    if (!paused && gps_fix.socket >= 0) {
        gps_fix.status = 0;
        gps_fix.has_position = false;
        gps_fix.has_heading = false;
        client.last_heard = monotonic_seconds();
    } else if (!paused && (client.retry_timer || client.attempt_fd >= 0)) {
        // The connection was lost during the playback: tracking is on and connecting again.
        gps_fix.status = 0;
        gps_fix.has_position = false;
        gps_fix.has_heading = false;
        gps_fix.answering = false;
        gps_fix.reconnecting = true;
    }
}

bool GpsLivePaused() { return live_paused; }

void GpsPoll(XtPointer, XtIntervalId *)
{
    client.timer = XtAppAddTimeOut(app.app_context, 1000, GpsPoll, nullptr);
    if (gps_fix.socket < 0 || live_paused) return;
    // A server that stopped answering (hung, or a link that died without a word) is shown
    // so; requests go on, and its next reply resumes tracking.
    const double silent = monotonic_seconds() - client.last_heard;
    if (silent >= kGpsSilentSeconds) gps_fix.answering = false;
    if (silent >= kGpsReconnectSilentSeconds) {
        lose_connection();
        return;
    }
    const std::string_view request = GpsPollRequest(client.watch);
    const ssize_t n = request.empty() ? 0
                                      : send(gps_fix.socket, request.data(), request.size(),
                                             MSG_NOSIGNAL | MSG_DONTWAIT);
    // A full send buffer only skips this request; the next tick asks again.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        lose_connection();
        return;
    }
    RunPollTickHooks();
    // The marker moved when the reply was read; here it only shows a server gone silent.
    UpdatePositionMarker();
}

void GpsRead(XtPointer, int *, XtInputId *)
{
    if (gps_fix.socket < 0) return;
    char bytes[1024];
    const ssize_t n = recv(gps_fix.socket, bytes, sizeof bytes, MSG_DONTWAIT);
    // The server closed the connection or it broke: tracking goes on through a new one.
    if (n == 0) {
        lose_connection();
        return;
    }
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) lose_connection();
        return;
    }
    // Replies to requests sent before a playback began: the played fix stays.
    if (live_paused) return;
    bool refused = false, replied = false;
    FeedGpsBytes(client.buffer, gps_fix.lineLength,
                 std::string_view(bytes, static_cast<std::size_t>(n)), [&](std::string_view line) {
                     if (refused) return;
                     // Every reply line moves the animation, also one that is not understood;
                     // the heartbeat draws it, so a flood of lines costs no drawing.
                     client.replies_since_beat = true;
                     client.last_heard = monotonic_seconds();
                     gps_fix.answering = true;
                     client.watch = GpsWatchAfterReply(client.watch, line);
                     ParseGpsReply(gps_fix, line);
                     replied = true;
                     refused = gps_fix.status == -2;
                 });
    if (refused) {
        // The server cannot serve (S=-2): the connection ends here, as Stop Tracking ends
        // it, so a new Start Tracking makes the one connection and the one timer again. The
        // heartbeat shows the refusal once.
        StopTrackingSteps();
        gps_fix.status = -2;
        return;
    }
    // The fix is shown as soon as its reply is read, not a poll tick later.
    if (replied) ShowGpsReply();
}

bool TakeRepliesSinceBeat()
{
    const bool any = client.replies_since_beat;
    client.replies_since_beat = false;
    return any;
}
