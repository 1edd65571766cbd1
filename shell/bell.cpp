#include "shell/bell.h"

#include "shell/app_state.h"

void Bell()
{
    if (app.toplevel)
        XBell(XtDisplay(app.toplevel), 0);
}
