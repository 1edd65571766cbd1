// Pages a feature adds to the preferences dialog from its own folder: the dialog makes each
// page (a bulletin board on its tab widget, after its own pages) when it is built and calls
// `ok` when its OK button writes the settings. A key registered twice is refused at start-up.
#pragma once
#include <X11/Intrinsic.h>

#include <vector>

struct PreferencePage {
    const char *key = "";
    const char *title = "";            // the tab's label
    void (*build)(Widget page) = nullptr;
    void (*ok)() = nullptr;            // write the page's fields to the profile
};

void RegisterPreferencePage(const PreferencePage &page);
const std::vector<PreferencePage> &RegisteredPreferencePages();
