// The viewer's connection for the AIS targets: a second connection to the GPS server the
// tracking uses, opened while tracking runs. It asks for what changed every kAskMs, so a
// report the server has is on the map within a fraction of a second; each answer with news
// redraws the view.
#include "ais/ais_view.h"

#include "gps/gps_connect.h"
#include "gps/gps_link.h"
#include "gps/gps_protocol.h"
#include "mapview/mapview.h"
#include "profile/settings.h"
#include "shell/app_state.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

constexpr unsigned long kAskMs = 50;
constexpr double kAnswerTimeout = 5.0;   // an answer not complete by then: the link is dropped
constexpr double kRetryPause = 5.0;

struct Link {
    int fd = -1;
    XtInputId input = 0;
    XtIntervalId timer = 0;
    std::string input_bytes;
    double asked_at = 0;
    double retry_at = 0;
} ais_link;

void ask(XtPointer, XtIntervalId *);

void close_link()
{
    if (ais_link.timer) XtRemoveTimeOut(ais_link.timer);
    if (ais_link.input) XtRemoveInput(ais_link.input);
    if (ais_link.fd >= 0) ::close(ais_link.fd);
    ais_link.timer = 0;
    ais_link.input = 0;
    ais_link.fd = -1;
    ais_link.input_bytes.clear();
}

void send_request()
{
    const std::string req = ais_view().client.request();
    ais_link.asked_at = AisNow();
    const ssize_t n = ::send(ais_link.fd, req.data(), req.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n != static_cast<ssize_t>(req.size())) {
        close_link();
        ais_link.retry_at = AisNow() + kRetryPause;
    }
}

void read_answer(XtPointer, int *, XtInputId *)
{
    char bytes[16384];
    const ssize_t n = ::recv(ais_link.fd, bytes, sizeof bytes, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n <= 0) {
        close_link();
        ais_link.retry_at = AisNow() + kRetryPause;
        return;
    }
    ais_link.input_bytes.append(bytes, static_cast<std::size_t>(n));
    AisView &v = ais_view();
    std::size_t start = 0, lf;
    bool again = false;
    while ((lf = ais_link.input_bytes.find('\n', start)) != std::string::npos) {
        const std::string_view line(ais_link.input_bytes.data() + start, lf - start);
        start = lf + 1;
        if (v.client.take_line(line, AisNow()) && v.client.more())
            again = true;
    }
    ais_link.input_bytes.erase(0, start);
    if (ais_link.input_bytes.size() > 65536)
        ais_link.input_bytes.clear();
    if (again) {
        send_request();
        return;
    }
    if (!v.client.waiting() && v.client.changed()) {
        v.client.clear_changed();
        AisRebuildRows(AisNow());
        MapViewRefresh(0);
    }
}

void ask(XtPointer, XtIntervalId *)
{
    ais_link.timer = XtAppAddTimeOut(app.app_context, kAskMs, ask, nullptr);
    if (ais_link.fd < 0)
        return;
    if (ais_view().client.waiting()) {
        if (AisNow() - ais_link.asked_at > kAnswerTimeout) {
            close_link();
            ais_link.retry_at = AisNow() + kRetryPause;
        }
        return;
    }
    send_request();
}

void open_link()
{
    const std::string setting = ReadSetting(settings::kServer1, app.profile_path.c_str());
    if (setting.empty())
        return;
    const GpsServerAddress a = SplitGpsServer(setting);
    // The server answers the tracking already: a short wait is enough, and a failure is
    // tried again later without a word (the tracking reports the server's troubles).
    const GpsConnectResult r = GpsOpenTcp(a.host.c_str(), a.port.c_str(), 1000);
    if (r.fd < 0) {
        ais_link.retry_at = AisNow() + kRetryPause;
        return;
    }
    ais_link.fd = r.fd;
    ais_view().client.reset();
    ais_link.input = XtAppAddInput(app.app_context, ais_link.fd, reinterpret_cast<XtPointer>(XtInputReadMask),
                               read_answer, nullptr);
    ais_link.timer = XtAppAddTimeOut(app.app_context, 1, ask, nullptr);
}

}  // namespace

void AisLinkHeartbeat()
{
    if (gps_fix.socket >= 0 && ais_link.fd < 0 && AisNow() >= ais_link.retry_at)
        open_link();
    else if (gps_fix.socket < 0 && ais_link.fd >= 0)
        AisLinkStop();
}

void AisLinkStop()
{
    close_link();
    ais_link.retry_at = 0;
    ais_view().client.reset();
    ais_view().rows.clear();
    ais_view().alarm.clear();
    MapViewRefresh(0);
}
