// What the map objects plug into the viewer: the overlay, drawing mode's pointer input, stamp
// placement, the marker file owner, the object commands, and the object file's start-up read
// and exit save.
#include "mapview/overlays.h"
#include "mapview/pointer_owners.h"
#include "objects/objects_view.h"
#include "objects/rubber_anchor.h"
#include "objects/stamps.h"
#include "shell/commands.h"
#include "shell/exit_guard.h"
#include "shell/file_dialog.h"
#include "shell/lifecycle.h"
#include "shell/mode.h"

namespace {

void save_cmd(Widget, XtPointer) { ObjectsSaveCommand(); }
void discard_cmd(Widget, XtPointer) { ObjectsDiscardChanges(); }
void clear_drawn_cmd(Widget, XtPointer) { ObjectsClearDrawn(); }
void clear_imported_cmd(Widget, XtPointer) { ObjectsClearImported(); }
void import_cmd(Widget, XtPointer) { SelectFile(FILE_MARKERS); }
void draw_cmd(Widget, XtPointer) { DrawModeToggle(); }
void stamp_cmd(Widget, XtPointer) { StampPaletteToggle(); }

}  // namespace

ZARN_REGISTRATION(objects_registration)
{
    AddOverlay(kOverlayObjects, objects_draw);

    PointerOwner drawing;
    drawing.release = line_add_point;
    drawing.rubber_anchor = rubber_anchor;
    SetPointerOwner(MODE_DRAWING, drawing);
    NormalPointerOwner stamps;
    stamps.click = stamp_place;
    AddNormalPointerOwner(kPointerStamps, stamps);
    SetFileOwner(FILE_MARKERS, markers_import_file);

    RegisterCommand(CMD_SAVE_OBJECTS, save_cmd);
    RegisterCommand(CMD_IMPORT_MARKERS, import_cmd);
    RegisterCommand(CMD_DISCARD_CHANGES, discard_cmd);
    RegisterCommand(CMD_CLEAR_DRAW_OBJECTS, clear_drawn_cmd);
    RegisterCommand(CMD_CLEAR_IMPORTED_OBJECTS, clear_imported_cmd);
    RegisterCommand(CMD_DRAW, draw_cmd);
    RegisterCommand(CMD_STAMP, stamp_cmd);

    // Read once after the first map is shown; drawn after that and every later opening.
    OnStartup(kStartupFirstMap, objects_read_at_start);
    OnMapOpened(kMapOpenedObjects, objects_draw);
    OnExitSave(kExitSaveObjects, objects_save_at_exit);
    OnPendingSave(kExitSaveObjects, objects_save_pending);
}
