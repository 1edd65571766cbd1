// Track log recording on the viewer's side: the commands' work, the poll tick and the
// indicator. The file format and the change rule live in track_recorder.
#include "tracklog/log_recorder.h"

#include "shell/app_state.h"
#include "shell/messages.h"
#include "shell/mode.h"
#include "gps/gps_protocol.h"
#include "gps/tracking.h"
#include "resources/builtin_images.h"
#include "tracklog/track_recorder.h"

#include <ctime>
#include <string>

namespace {

constexpr int kIndicatorImage = 6;   // the small red mark
constexpr int kIndicatorSize = 9;

struct RecorderState {
    TrackRecorder recorder;
    bool indicator_shown = false;
};
RecorderState rs;

bool indicator_place(int &x, int &y)
{
    if (!app.text_2 || !XtIsRealized(app.text_2))
        return false;
    Dimension w = 0, h = 0;
    XtVaGetValues(app.text_2, XmNwidth, &w, XmNheight, &h, nullptr);
    x = static_cast<int>(w) - 15;
    y = (static_cast<int>(h) - kIndicatorSize) / 2;
    return true;
}

// The recording went wrong under us (full disk, removed medium): it ends, and the user hears
// of it instead of finding a short log after the trip.
void recording_failed(int err)
{
    const std::string text = "Can't write \"" + rs.recorder.path + "\"";
    LogIndicatorClear();
    SetMode(MODE_LOG_RECORD, 1);
    error(text.c_str(), err);
}

}  // namespace

void LogIndicatorDraw()
{
    int x = 0, y = 0;
    if (!indicator_place(x, y))
        return;
    Display *dpy = XtDisplay(app.text_2);
    const Pixmap image = images.mark[kIndicatorImage];
    if (image != None) {
        GC gc = app.text_2_gc;
        XSetClipMask(dpy, gc, images.mark_mask[kIndicatorImage]);
        XSetClipOrigin(dpy, gc, x, y);
        XCopyArea(dpy, image, XtWindow(app.text_2), gc, 0, 0, kIndicatorSize, kIndicatorSize, x, y);
        XSetClipMask(dpy, gc, None);
    }
    rs.indicator_shown = true;
}

void LogIndicatorClear()
{
    int x = 0, y = 0;
    if (indicator_place(x, y))
        XClearArea(XtDisplay(app.text_2), XtWindow(app.text_2), x, y, kIndicatorSize,
                   kIndicatorSize, False);
    rs.indicator_shown = false;
}

void LogIndicatorBlink()
{
    if (rs.indicator_shown)
        LogIndicatorClear();
    else
        LogIndicatorDraw();
}

bool LogRecording() { return TrackRecorderActive(rs.recorder); }

const std::string &LogLastPath() { return rs.recorder.path; }

void log_start(const char *path)
{
    int err = 0;
    if (!TrackRecorderStart(rs.recorder, path, std::time(nullptr), err)) {
        const std::string text = std::string("Can't open \"") + path + "\"";
        error(text.c_str(), err);
        return;
    }
    SetMode(MODE_LOG_RECORD, 0);
    if (gps_fix.status == -1)
        StartTracking();
    LogIndicatorDraw();
}

void log_poll()
{
    int err = 0;
    switch (TrackRecorderAddFix(rs.recorder, gps_fix, err)) {
    case TrackRecorderPoll::idle:
        return;
    case TrackRecorderPoll::write_failed:
        recording_failed(err);
        return;
    case TrackRecorderPoll::unchanged:
    case TrackRecorderPoll::written:
        LogIndicatorBlink();
        return;
    }
}

void log_stop()
{
    if (!LogRecording())
        return;
    int err = 0;
    const bool ok = TrackRecorderStop(rs.recorder, gps_fix, std::time(nullptr), err);
    LogIndicatorClear();
    SetMode(MODE_LOG_RECORD, 1);
    if (!ok) {
        const std::string text = "Can't write \"" + rs.recorder.path + "\"";
        error(text.c_str(), err);
    }
}
