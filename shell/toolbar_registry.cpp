#include "shell/toolbar_registry.h"

#include "shell/registration_keys.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <deque>

namespace {

struct Slot {
    ToolbarEntry entry;
    Widget widget = nullptr;
    bool on = false;
};

// A deque keeps each entry where it is: the callbacks hold its address.
std::deque<Slot> &slots()
{
    static std::deque<Slot> list;
    return list;
}

bool same(const char *a, const char *b)
{
    return (a == nullptr && b == nullptr) || (a && b && std::strcmp(a, b) == 0);
}

Slot *slot_of(const char *key)
{
    for (Slot &s : slots())
        if (same(s.entry.key, key)) return &s;
    return nullptr;
}

Slot *slot_of(const ToolbarEntry &entry)
{
    for (Slot &s : slots())
        if (&s.entry == &entry) return &s;
    return nullptr;
}

// Pressed in while on; flat (the hover look takes over) while off.
void show_state(const Slot &s)
{
    if (!s.widget) return;
    if (s.on)
        XtVaSetValues(s.widget, XmNpushButtonEnabled, False, XmNshadowType, XmSHADOW_IN,
                      XmNshadowThickness, 2, nullptr);
    else
        XtVaSetValues(s.widget, XmNpushButtonEnabled, True, XmNshadowType, XmSHADOW_ETCHED_IN,
                      XmNshadowThickness, 0, nullptr);
}

}  // namespace

void RegisterToolbarButton(const ToolbarEntry &entry)
{
    for (int id = 0; id < CMD_COUNT; ++id)
        if (std::strcmp(CommandKey(static_cast<CommandId>(id)), entry.key) == 0)
            RefuseSecondRegistration("toolbar button", entry.key);
    if (slot_of(entry.key)) RefuseSecondRegistration("toolbar button", entry.key);
    slots().push_back({entry});
}

std::vector<const ToolbarEntry *> RegisteredToolbarButtons(const char *after)
{
    std::vector<const ToolbarEntry *> out;
    for (const Slot &s : slots())
        if (same(s.entry.after, after)) out.push_back(&s.entry);
    return out;
}

std::vector<const ToolbarEntry *> RegisteredToolbarButtons()
{
    std::vector<const ToolbarEntry *> out;
    for (const Slot &s : slots()) out.push_back(&s.entry);
    return out;
}

void SetToolbarButtonWidget(const ToolbarEntry &entry, Widget button)
{
    Slot *s = slot_of(entry);
    if (!s) return;
    s->widget = button;
    // A viewer started again in the same process starts with its toggles off.
    s->on = false;
    if (!button) return;
    show_state(*s);
    // A later widget at the same address is not this button.
    XtAddCallback(
        button, XtNdestroyCallback,
        [](Widget, XtPointer client, XtPointer) {
            auto *slot = static_cast<Slot *>(client);
            slot->widget = nullptr;
            slot->on = false;
        },
        s);
}

const ToolbarEntry *ToolbarEntryOf(Widget w)
{
    if (!w) return nullptr;
    for (const Slot &s : slots())
        if (s.widget == w) return &s.entry;
    return nullptr;
}

bool ToolbarToggleState(const char *key)
{
    const Slot *s = slot_of(key);
    return s && s->on;
}

void SetToolbarToggle(const char *key, bool on)
{
    Slot *s = slot_of(key);
    if (!s || !s->entry.toggle || s->on == on) return;
    s->on = on;
    show_state(*s);
}

void ActivateToolbarEntry(const ToolbarEntry &entry, Widget button, XEvent *event)
{
    Slot *s = slot_of(entry);
    if (!s) return;
    if (!entry.toggle) {
        XmAnyCallbackStruct cb{XmCR_ACTIVATE, event};
        if (entry.command) entry.command(button, &cb);
        return;
    }
    s->on = !s->on;
    show_state(*s);
    XmToggleButtonCallbackStruct cb{XmCR_VALUE_CHANGED, event, s->on};
    if (entry.command) entry.command(button, &cb);
}

bool ToolbarHoverLookAllowed(Widget w)
{
    for (const Slot &s : slots())
        if (s.widget == w) return !s.on;
    return true;
}
