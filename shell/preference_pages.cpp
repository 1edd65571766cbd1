#include "shell/preference_pages.h"

#include "shell/registration_keys.h"

#include <cstring>

namespace {

std::vector<PreferencePage> &pages()
{
    static std::vector<PreferencePage> list;
    return list;
}

}  // namespace

void RegisterPreferencePage(const PreferencePage &page)
{
    for (const PreferencePage &p : pages())
        if (std::strcmp(p.key, page.key) == 0) RefuseSecondRegistration("preferences page", page.key);
    pages().push_back(page);
}

const std::vector<PreferencePage> &RegisteredPreferencePages() { return pages(); }
