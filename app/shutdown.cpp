#include "app/shutdown.h"

#include "shell/app_state.h"
#include "shell/exit_guard.h"
#include "shell/frame_place.h"
#include "shell/lifecycle.h"
#include "shell/messages.h"
#include "shell/shell_rules.h"
#include "profile/profile.h"
#include "shell/profile_save.h"

#include <X11/Xmu/Editres.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <string>

namespace {

void write_bool(const char *key, Boolean on)
{
    PROFILE_WriteString("General", key, PROFILE_BoolText[on ? 1 : 0], app.profile_path.c_str());
}

void close_request_cb(Widget, XtPointer, XtPointer)
{
    ShutdownSequence();
}

}  // namespace

void ShutdownSequence()
{
    if (!RunExitSavers()) return;
    const char *path = app.profile_path.c_str();

    // The frame's place, as the next start asks for it (shell/frame_place.h).
    int x = 0, y = 0;
    ShellFramePlace(app.toplevel, &x, &y);
    Dimension width = 0, height = 0;
    XtVaGetValues(app.toplevel, XmNwidth, &width, XmNheight, &height, nullptr);
    PROFILE_WriteString("Layout", "main", format_geometry(width, height, x, y).c_str(), path);

    write_bool("instruments", app.res.instruments);
    write_bool("speedometer", app.res.speedometer);
    write_bool("analog_speedometer", app.res.aspeedometer);
    write_bool("digiposition", app.res.position);
    write_bool("utmposition", app.res.utmpos);

    RunShutdownHooks();

    if (!SaveProfile()) {
        // The file is kept as it is (write-protected, or it cannot be written): the user is
        // told, not only standard error.
        const std::string text = std::string("The settings could not be saved to\n") + path +
                                 "\n\nThe file is write-protected or cannot be written;\nit is kept as it was.";
        error(text.c_str(), 0);
        wait_error_ack();
    }
    std::exit(0);
}

void InstallShellProtocols(Widget shell)
{
    Atom delete_window = XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    XmAddWMProtocolCallback(shell, delete_window, close_request_cb, nullptr);
    XtAddEventHandler(shell, NoEventMask, True, _XEditResCheckMessages, nullptr);
}
