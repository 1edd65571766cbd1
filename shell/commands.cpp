#include "shell/commands.h"

#include "shell/bell.h"

#include <Xm/ToggleB.h>
#include <array>

namespace {
std::array<CommandFn, CMD_COUNT> &owners()
{
    static std::array<CommandFn, CMD_COUNT> table{};
    return table;
}
}  // namespace

void RegisterCommand(CommandId id, CommandFn fn)
{
    if (id >= 0 && id < CMD_COUNT) owners()[id] = fn;
}

void RunCommand(CommandId id, Widget w, XtPointer call_data)
{
    CommandFn fn = (id >= 0 && id < CMD_COUNT) ? owners()[id] : nullptr;
    if (fn)
        fn(w, call_data);
    else
        Bell();
}

void CommandCallback(Widget w, XtPointer client_data, XtPointer call_data)
{
    RunCommand(static_cast<CommandId>(reinterpret_cast<intptr_t>(client_data)), w, call_data);
}

Boolean ToggleState(XtPointer call_data)
{
    return call_data && static_cast<XmToggleButtonCallbackStruct *>(call_data)->set ? True : False;
}
