// However the viewer ends, the user's work reaches the disk first.
//  - File, Exit and the close request ask every exit saver; one that could not save (after
//    telling the user) keeps the viewer open.
//  - SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, a dropped remote login) and the loss
//    of the X connection run every pending saver, without dialogs or X, and then end the
//    program as the signal would (status 1 after the X connection was lost).
#pragma once
#include <X11/Intrinsic.h>

// An exit saver: true when the program may end (saved, or nothing to save, or the user
// chose to let it go).
using ExitSaver = bool (*)();
// A pending saver: writes what is pending, no dialog, no X request.
using PendingSaver = void (*)();

enum ExitSaverOrder : int {
    kExitSaveRoutes = 100,
    kExitSaveObjects = 200,
};

void OnExitSave(int order, ExitSaver saver);
void OnPendingSave(int order, PendingSaver saver);

// False when a saver asks to keep the program running.
bool RunExitSavers();
// Every pending saver, in order.
void RunPendingSavers();

// Installs the signal handlers and the X connection loss handler.
void InstallExitGuard(XtAppContext context);
