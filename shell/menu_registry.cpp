#include "shell/menu_registry.h"

#include "shell/registration_keys.h"

#include <cstring>
#include <deque>

namespace {

// A deque keeps each entry where it is: the callbacks hold its address.
std::deque<MenuEntry> &entries()
{
    static std::deque<MenuEntry> list;
    return list;
}

bool same(const char *a, const char *b)
{
    return (a == nullptr && b == nullptr) || (a && b && std::strcmp(a, b) == 0);
}

}  // namespace

void RegisterMenuItem(const MenuEntry &entry)
{
    for (int id = 0; id < CMD_COUNT; ++id)
        if (std::strcmp(CommandKey(static_cast<CommandId>(id)), entry.key) == 0)
            RefuseSecondRegistration("menu item", entry.key);
    for (const MenuEntry &e : entries())
        if (std::strcmp(e.key, entry.key) == 0) RefuseSecondRegistration("menu item", entry.key);
    entries().push_back(entry);
}

std::vector<const MenuEntry *> RegisteredMenuItems(const char *menu, const char *after)
{
    std::vector<const MenuEntry *> out;
    for (const MenuEntry &e : entries())
        if (same(e.menu, menu) && same(e.after, after)) out.push_back(&e);
    return out;
}

std::vector<const MenuEntry *> RegisteredMenuItems(const char *menu)
{
    std::vector<const MenuEntry *> out;
    for (const MenuEntry &e : entries())
        if (same(e.menu, menu)) out.push_back(&e);
    return out;
}

void MenuEntryCallback(Widget w, XtPointer client_data, XtPointer call_data)
{
    const auto *e = static_cast<const MenuEntry *>(client_data);
    if (e && e->command) e->command(w, call_data);
}
