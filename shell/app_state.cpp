#include "shell/app_state.h"

#include <Xm/Xm.h>
#include <string>

AppState app;

void SetMainTitle(const char *text)
{
    std::string title = std::string("Kelvor Map Viewer - [") + text + "]";
    XtVaSetValues(app.toplevel, XmNtitle, title.c_str(), nullptr);
}
