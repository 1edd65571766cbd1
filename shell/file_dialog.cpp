// The shared file selection dialog. It is made once and kept, so it stays in the directory
// the user last visited; only title, filter and purpose change between openings.
#include "shell/file_dialog.h"

#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/lifecycle.h"

#include <Xm/FileSB.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>
#include <cstdio>
#include <cstdlib>

namespace {

enum Outcome { OUTCOME_OPEN = 0, OUTCOME_CANCELLED = 1, OUTCOME_DONE = 2 };

struct FileDialogState {
    Widget dialog = nullptr;
    int purpose = FILE_PLAYBACK_LOG;
    int outcome = OUTCOME_OPEN;
};
FileDialogState fd;

struct PurposeInfo {
    const char *title;
    const char *filter;
    const char *what;  // what the chosen file is for, while no owner takes it
};
const PurposeInfo kPurposes[] = {
    {"Select a log file", "*.zlog", "track log playback"},
    {"Select a new log file", "*.zlog", "track log recording"},
    {"Select a route file", "*.zrou", "route loading"},
    {"Save route file", "*.zrou", "route writing"},
    {"Select a marker file", "*.zmar", "marker import"},
};
constexpr int kPurposeCount = static_cast<int>(sizeof kPurposes / sizeof kPurposes[0]);

FileOwner (&owners())[kPurposeCount]
{
    static FileOwner table[kPurposeCount] = {};
    return table;
}

// A purpose whose owner is not built says what it was handed, so the routing can be seen.
void hand_over(int purpose, const char *path)
{
    if (FileOwner owner = owners()[purpose])
        owner(path);
    else
        std::fprintf(stderr, "zarn: %s not available yet: %s\n", kPurposes[purpose].what, path);
}

void FileDialogOk(Widget w, XtPointer, XtPointer call)
{
    XtUnmanageChild(w);
    auto *cb = static_cast<XmFileSelectionBoxCallbackStruct *>(call);
    char *path = nullptr;
    if (cb && cb->value)
        path = static_cast<char *>(
            XmStringUnparse(cb->value, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                            XmOUTPUT_ALL));
    if (!path || !*path) {
        XtFree(path);
        fd.outcome = OUTCOME_CANCELLED;
        return;
    }
    hand_over(fd.purpose, path);
    XtFree(path);
    fd.outcome = OUTCOME_DONE;
}

void FileDialogCancel(Widget w, XtPointer, XtPointer)
{
    XtUnmanageChild(w);
    fd.outcome = OUTCOME_CANCELLED;
}

// Closing the window counts as Cancel, so a waiting route save never hangs.
void FileDialogClosed(Widget, XtPointer, XtPointer)
{
    if (fd.dialog) XtUnmanageChild(fd.dialog);
    fd.outcome = OUTCOME_CANCELLED;
}

void create_dialog()
{
    Arg args[2];
    Cardinal n = 0;
    XmString home = nullptr;
    if (const char *h = std::getenv("HOME")) {
        home = XmStringCreateLocalized(const_cast<char *>(h));
        XtSetArg(args[n], XmNdirectory, home);
        ++n;
    }
    fd.dialog = XmCreateFileSelectionDialog(app.toplevel, const_cast<char *>("file_sb"), args, n);
    if (home) XmStringFree(home);
    XtAddCallback(fd.dialog, XtNdestroyCallback, [](Widget, XtPointer, XtPointer) {
        fd.dialog = nullptr;
    }, nullptr);
    XtAddCallback(fd.dialog, XmNokCallback, FileDialogOk, nullptr);
    XtAddCallback(fd.dialog, XmNcancelCallback, FileDialogCancel, nullptr);
    Widget shell = XtParent(fd.dialog);
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom wm_delete = XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, wm_delete, FileDialogClosed, nullptr);
}

}  // namespace

void OpenFileDialog(const char *title, const char *filter)
{
    fd.outcome = OUTCOME_OPEN;
    if (!fd.dialog) create_dialog();
    XmString t = XmStringCreateLocalized(const_cast<char *>(title));
    XmString f = XmStringCreateLocalized(const_cast<char *>(filter));
    XtVaSetValues(fd.dialog, XmNdialogTitle, t, XmNpattern, f, nullptr);
    XmStringFree(t);
    XmStringFree(f);
    XtManageChild(fd.dialog);
    Widget shell = XtParent(fd.dialog);
    XtPopup(shell, XtGrabNone);
    if (XtIsRealized(shell)) XRaiseWindow(XtDisplay(shell), XtWindow(shell));
}

void SetFileOwner(int purpose, FileOwner owner)
{
    if (purpose >= 0 && purpose < kPurposeCount) owners()[purpose] = owner;
}

void SelectFile(int purpose)
{
    if (purpose < 0 || purpose >= kPurposeCount) return;
    fd.purpose = purpose;
    OpenFileDialog(kPurposes[purpose].title, kPurposes[purpose].filter);
}

bool SaveRouteDialog(const char *pattern)
{
    fd.purpose = FILE_ROUTE_SAVE;
    OpenFileDialog(kPurposes[FILE_ROUTE_SAVE].title,
                   pattern && *pattern ? pattern : kPurposes[FILE_ROUTE_SAVE].filter);
    while (fd.outcome == OUTCOME_OPEN) XtAppProcessEvent(app.app_context, XtIMAll);
    XFlush(XtDisplay(app.toplevel));
    return fd.outcome == OUTCOME_DONE;
}

namespace {
// The commands whose whole action is to ask for a file: the purpose's owner takes it.
void markers_cmd(Widget, XtPointer) { SelectFile(FILE_MARKERS); }
void route_cmd(Widget, XtPointer) { SelectFile(FILE_ROUTE_LOAD); }
void record_cmd(Widget, XtPointer) { SelectFile(FILE_RECORD_LOG); }
void playback_cmd(Widget, XtPointer) { SelectFile(FILE_PLAYBACK_LOG); }
}  // namespace

ZARN_REGISTRATION(file_dialog_registration)
{
    RegisterCommand(CMD_IMPORT_MARKERS, markers_cmd);
    RegisterCommand(CMD_SELECT_ROUTE, route_cmd);
    RegisterCommand(CMD_TRACK_TO_LOG, record_cmd);
    RegisterCommand(CMD_TRACK_FROM_LOG, playback_cmd);
}
