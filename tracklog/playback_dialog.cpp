// Track log playback: the dialog, its controls and the one timer chain that feeds the logged
// fixes into the GPS fix. Stopping removes a pending step, so a quick stop and play never
// leaves two chains stepping through the file at once.
#include "tracklog/playback_dialog.h"
#include "base/save_file.h"

#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/messages.h"
#include "shell/mode.h"
#include "gps/gps_client.h"
#include "gps/gps_protocol.h"
#include "gps/tracking.h"
#include "resources/builtin_images.h"
#include "tracklog/log_recorder.h"
#include "tracklog/track_playback.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/DrawnB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/Scale.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

enum PbuttonImage { PB_CONT_STOP = 0, PB_CONT_GO, PB_REW, PB_STOP, PB_PLAY, PB_FF };

struct PlaybackDialog {
    Widget shell = nullptr, bul = nullptr, text = nullptr, scale = nullptr;
    Widget warp = nullptr, cont = nullptr;
    std::FILE *file = nullptr;   // open while the dialog runs
    TrackPlayback playback;
    XtIntervalId step_timer = 0;
    bool done = true;
    bool paused_live = false;   // live tracking was on and waits for the playback's end
};
PlaybackDialog pd;

void show_progress() { XmScaleSetValue(pd.scale, PlaybackProgress(pd.playback)); }

void show_section()
{
    const std::string s = PlaybackSectionText(pd.playback);
    XmTextFieldSetString(pd.text, const_cast<char *>(s.c_str()));
}

void show_warp()
{
    const std::string label = "x" + std::to_string(pd.playback.speed);
    XmString s = XmStringCreateLocalized(const_cast<char *>(label.c_str()));
    XtVaSetValues(pd.warp, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

void show_cont()
{
    const Pixmap p = images.pbutton[pd.playback.stop_at_section_end ? PB_CONT_STOP : PB_CONT_GO];
    if (p == None) return;
    XtVaSetValues(pd.cont, XmNlabelPixmap, p, nullptr);
    // A drawn button does not repaint for a new picture by itself: an exposure makes it.
    if (XtIsRealized(pd.cont)) XClearArea(XtDisplay(pd.cont), XtWindow(pd.cont), 0, 0, 0, 0, True);
}

void cancel_pending_step()
{
    if (pd.step_timer) XtRemoveTimeOut(pd.step_timer);
    pd.step_timer = 0;
}

void step_due(XtPointer, XtIntervalId *);

void play_step()
{
    const PlaybackStep s = PlaybackNextStep(pd.playback, gps_fix);
    show_progress();
    if (s.bell) Bell();
    if (s.kind == PlaybackStepKind::section_start) show_section();
    if (s.schedule) {
        cancel_pending_step();
        pd.step_timer = XtAppAddTimeOut(app.app_context, static_cast<unsigned long>(s.delay_ms),
                                        step_due, nullptr);
    }
}

// A record's delay has passed: it becomes visible, and the next line is read.
void step_due(XtPointer, XtIntervalId *)
{
    pd.step_timer = 0;
    UpdatePositionMarker();
    LogIndicatorBlink();
    if (pd.playback.playing != 0) play_step();
}

void play_cb(Widget, XtPointer, XtPointer)
{
    if (pd.playback.playing != 0) {
        Bell();
        return;
    }
    pd.playback.playing = 1;
    play_step();
}

void stop_cb(Widget, XtPointer, XtPointer)
{
    cancel_pending_step();
    gps_fix.status = -1;
    pd.playback.playing = 0;
}

void rew_cb(Widget, XtPointer, XtPointer)
{
    PlaybackRewind(pd.playback);
    show_progress();
    show_section();
}

void ff_cb(Widget, XtPointer, XtPointer)
{
    const bool found = PlaybackFindSection(pd.playback);
    show_progress();
    if (found)
        show_section();
    else
        Bell();
}

void warp_cb(Widget, XtPointer, XtPointer)
{
    PlaybackWarp(pd.playback);
    show_warp();
}

void cont_cb(Widget, XtPointer, XtPointer)
{
    pd.playback.stop_at_section_end = !pd.playback.stop_at_section_end;
    show_cont();
}

void finish()
{
    if (pd.done) return;
    cancel_pending_step();
    pd.done = true;
    gps_fix.status = -1;
    UpdatePositionMarker();  // takes the played-back marker off the map
    pd.playback.playing = 0;
    if (pd.paused_live) {
        // Live tracking goes on: the next reply draws the receiver's marker again.
        pd.paused_live = false;
        GpsPauseLive(false);
    }
    SetMode(MODE_LOG_PLAYBACK, 1);
}

void cancel_cb(Widget, XtPointer, XtPointer)
{
    finish();
    if (pd.bul && XtIsManaged(pd.bul)) XtUnmanageChild(pd.bul);
}

// The bulletin board went away (Cancel, or the window was closed): the same as Cancel.
void unmap_cb(Widget, XtPointer, XtPointer) { finish(); }

Widget image_button(const char *name, int x, int width, int image, XtCallbackProc cb)
{
    Widget b = XtVaCreateManagedWidget(
        name, xmDrawnButtonWidgetClass, pd.bul, XmNx, x, XmNy, 50, XmNwidth, width, XmNheight,
        24, XmNrecomputeSize, False, XmNpushButtonEnabled, True, XmNshadowType,
        XmSHADOW_OUT, XmNhighlightThickness, 0, XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
    if (image >= 0 && images.pbutton[image] != None)
        XtVaSetValues(b, XmNlabelType, XmPIXMAP, XmNlabelPixmap, images.pbutton[image], nullptr);
    XtAddCallback(b, XmNactivateCallback, cb, nullptr);
    return b;
}

void build_dialog()
{
    pd.shell = XtVaCreatePopupShell("playdialog", xmDialogShellWidgetClass, app.toplevel,
                                    XmNwidth, 300, XmNheight, 80, XmNminWidth, 300,
                                    XmNmaxWidth, 300, XmNminHeight, 80, XmNmaxHeight, 80,
                                    XmNallowShellResize, False, XmNdeleteResponse, XmUNMAP,
                                    nullptr);
    // The dialog's playback goes with its window: a window made again (another display)
    // starts as the first one did, at the first speed, with no timer of the old one.
    XtAddCallback(pd.shell, XtNdestroyCallback, [](Widget, XtPointer, XtPointer) {
        cancel_pending_step();
        if (pd.file) std::fclose(pd.file);
        pd = PlaybackDialog{};
    }, nullptr);
    Pixel black = BlackPixelOfScreen(XtScreen(app.toplevel));
    pd.bul = XtVaCreateWidget("bul", xmBulletinBoardWidgetClass, pd.shell, XmNwidth, 300,
                              XmNheight, 80, XmNmarginWidth, 0, XmNmarginHeight, 0,
                              XmNresizePolicy, XmRESIZE_NONE, XmNforeground, black,
                              XmNnoResize, True, XmNautoUnmanage, False, XmNdialogStyle,
                              // The map can be zoomed, panned and printed while a log plays.
                              XmDIALOG_MODELESS, nullptr);
    XtAddCallback(pd.bul, XmNunmapCallback, unmap_cb, nullptr);
    pd.text = XtVaCreateManagedWidget("text", xmTextFieldWidgetClass, pd.bul, XmNx, 20, XmNy, 6,
                                      XmNwidth, 260, XmNheight, 20, XmNeditable, False,
                                      XmNcursorPositionVisible, False, XmNmarginHeight, 1,
                                      XmNshadowThickness, 1, XmNhighlightThickness, 0, nullptr);
    pd.scale = XtVaCreateManagedWidget("scale", xmScaleWidgetClass, pd.bul, XmNx, 20, XmNy, 30,
                                       XmNwidth, 260, XmNheight, 16, XmNorientation,
                                       XmHORIZONTAL, XmNminimum, 0, XmNmaximum, 100,
                                       XmNtraversalOn, False, XmNhighlightThickness, 0, nullptr);
    Widget cancel = XtVaCreateManagedWidget("Cancel", xmPushButtonWidgetClass, pd.bul, XmNx,
                                            210, XmNy, 52, XmNwidth, 60, XmNrecomputeSize,
                                            False, nullptr);
    XtAddCallback(cancel, XmNactivateCallback, cancel_cb, nullptr);
    pd.warp = image_button("warp", 20, 35, -1, warp_cb);
    pd.cont = image_button("cont", 65, 20, PB_CONT_GO, cont_cb);
    image_button("rew", 90, 20, PB_REW, rew_cb);
    image_button("stop", 115, 20, PB_STOP, stop_cb);
    image_button("play", 140, 20, PB_PLAY, play_cb);
    image_button("ff", 165, 20, PB_FF, ff_cb);
    XtVaSetValues(pd.bul, XmNcancelButton, cancel, nullptr);
}

// Shows the dialog for the open file; false (after the message) when it cannot be played.
bool run_dialog(const char *path)
{
    SetMode(MODE_LOG_PLAYBACK, 0);
    if (!pd.shell) build_dialog();
    show_warp();
    show_cont();
    // Live tracking pauses while the log plays, and the dialog says so.
    pd.paused_live = gps_fix.socket >= 0;
    const std::string title = std::string(path) + (pd.paused_live ? " (live tracking paused)" : "");
    XtVaSetValues(pd.shell, XmNtitle, title.c_str(), nullptr);
    struct stat st{};
    if (fstat(fileno(pd.file), &st) != 0) {
        const int err = errno;
        pd.paused_live = false;
        SetMode(MODE_LOG_PLAYBACK, 1);
        error("Could not get information about this file.\n", err);
        return false;
    }
    PlaybackOpen(pd.playback, pd.file, static_cast<long>(st.st_size));
    if (!PlaybackFindSection(pd.playback)) {
        pd.paused_live = false;
        SetMode(MODE_LOG_PLAYBACK, 1);
        error("This file does not contain valid data.\nPossibly not a zarn log file.", 0);
        return false;
    }
    show_progress();
    show_section();
    if (pd.paused_live) {
        GpsPauseLive(true);
        // The live marker comes off the map; the played one takes its place.
        gps_fix.has_position = false;
        UpdatePositionMarker();
    }
    pd.done = false;
    XtManageChild(pd.bul);
    XtPopup(pd.shell, XtGrabNone);
    return true;
}

}  // namespace

bool PlaybackBegin(const char *path)
{
    if (!pd.done) {  // one playback at a time
        Bell();
        return false;
    }
    pd.file = FopenRegularFile(path);
    if (!pd.file) {
        const std::string text = std::string("Can't open \"") + path + "\"";
        error(text.c_str(), errno);
        return false;
    }
    LogIndicatorDraw();
    if (!run_dialog(path)) {
        PlaybackEnd();
        return false;
    }
    return true;
}

bool PlaybackFinished() { return pd.done; }

void PlaybackEnd()
{
    finish();
    if (pd.shell) XFlush(XtDisplay(pd.shell));
    if (pd.file) std::fclose(pd.file);
    pd.file = nullptr;
    LogIndicatorClear();
}

void play_file(const char *path)
{
    if (!PlaybackBegin(path)) return;
    while (!PlaybackFinished()) XtAppProcessEvent(app.app_context, XtIMAll);
    if (pd.bul && XtIsManaged(pd.bul)) XtUnmanageChild(pd.bul);
    PlaybackEnd();
}
