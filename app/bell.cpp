#include "app/bell.h"

#include "app/app_state.h"

void Bell()
{
    if (app.toplevel)
        XBell(XtDisplay(app.toplevel), 0);
}
