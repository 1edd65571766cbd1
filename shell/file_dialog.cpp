// The shared file selection dialog. It is made once and kept, so it stays in the directory
// the user last visited; only title, filter and purpose change between openings.
#include "shell/file_dialog.h"

#include "shell/app_state.h"
#include "shell/registration_keys.h"

#include <Xm/FileSB.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

enum Outcome { OUTCOME_OPEN = 0, OUTCOME_CANCELLED = 1, OUTCOME_DONE = 2 };

struct FileDialogState {
    Widget dialog = nullptr;
    int purpose = FILE_PLAYBACK_LOG;
    int outcome = OUTCOME_OPEN;
};
FileDialogState fd;

struct PurposeInfo {
    const char *key;
    const char *title;
    const char *filter;
    FileOwner owner;
};

// The built-in purposes first, at the numbers of FilePurpose; registered ones after them.
std::vector<PurposeInfo> &purposes()
{
    static std::vector<PurposeInfo> table = {
        {"tracklog.playback", "Select a log file", "*.zlog", nullptr},
        {"tracklog.record", "Select a new log file", "*.zlog", nullptr},
        {"route.load", "Select a route file", "*.zrou", nullptr},
        {"route.save", "Save route file", "*.zrou", nullptr},
        {"objects.markers", "Select a marker file", "*.zmar", nullptr},
    };
    return table;
}

bool known(int purpose) { return purpose >= 0 && purpose < static_cast<int>(purposes().size()); }

// A purpose whose owner is not built says what it was handed, so the routing can be seen.
void hand_over(int purpose, const char *path)
{
    if (FileOwner owner = purposes()[static_cast<size_t>(purpose)].owner)
        owner(path);
    else
        std::fprintf(stderr, "zarn: no owner for %s: %s\n", purposes()[static_cast<size_t>(purpose)].key, path);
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
    if (!known(purpose) || !owner) return;
    PurposeInfo &p = purposes()[static_cast<size_t>(purpose)];
    if (p.owner) RefuseSecondRegistration("file purpose", p.key);
    p.owner = owner;
}

int RegisterFilePurpose(const char *key, const char *title, const char *filter, FileOwner owner)
{
    for (const PurposeInfo &p : purposes())
        if (std::strcmp(p.key, key) == 0) RefuseSecondRegistration("file purpose", key);
    purposes().push_back({key, title, filter, owner});
    return static_cast<int>(purposes().size()) - 1;
}

void SelectFile(int purpose)
{
    if (!known(purpose)) return;
    fd.purpose = purpose;
    const PurposeInfo &p = purposes()[static_cast<size_t>(purpose)];
    OpenFileDialog(p.title, p.filter);
}

bool SaveRouteDialog(const char *pattern)
{
    fd.purpose = FILE_ROUTE_SAVE;
    const PurposeInfo &p = purposes()[FILE_ROUTE_SAVE];
    OpenFileDialog(p.title, pattern && *pattern ? pattern : p.filter);
    while (fd.outcome == OUTCOME_OPEN) XtAppProcessEvent(app.app_context, XtIMAll);
    XFlush(XtDisplay(app.toplevel));
    return fd.outcome == OUTCOME_DONE;
}
