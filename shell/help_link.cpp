#include "shell/help_link.h"

#include "shell/bell.h"

namespace {
void (*viewer)(const char *page) = nullptr;
}

void SetHelpViewer(void (*show)(const char *page)) { viewer = show; }

void show_help(const char *page)
{
    if (viewer)
        viewer(page);
    else
        Bell();
}
