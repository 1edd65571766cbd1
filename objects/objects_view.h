// The map objects on screen and on disk: drawing over the map view, drawing mode, the object
// file's load and save with their dialogs, and the commands of the File and Edit menus.
#pragma once
#include "objects/object_list.h"

// Draws every object in list order when the map is calibrated (an overlay of the view).
void objects_draw();
// Draws one object by kind; nothing on an uncalibrated map. Routes are drawn by their owner.
void object_draw(const MapObject *object);

// Toolbar "Draw": starts a new line, or ends the line being drawn.
void DrawModeToggle();
// Drawing mode: the release pixel becomes the next point of the line being drawn.
void line_add_point(int x, int y);
// Turns drawing mode off without drawing anything (the clear and discard commands); the line
// being drawn, if any, is ended.
void DrawModeEnd();

// Reads an object file (flags 0) or marker file (OBJ_IMPORTED); messages in dialogs.
// Returns 1 when the file was read, 0 when it could not be.
int objects_read(const char *path, int flags);
// The read at start-up: the object file, and the map directory's own one beside it when this
// run saves elsewhere.
void objects_read_at_start();
// Discard Changes, on a list without the user's objects: the objects as kept (read at
// start-up, or saved by File, Save or at exit) with what other viewers wrote since, the map
// directory's own ones as at start-up; saved over the file at once.
void objects_read_kept();
// Every change of the user's objects calls this: they are saved a moment later.
void objects_changed();
// File, Save: saves now; 1 on success (or nothing to save), 0 after the error dialog.
int objects_save();
// File, Exit: false when the objects could not be saved (the user was told) and the viewer
// stays open. A file that is kept (another version, write-protected, partly read and the
// user said no) is offered another file for this run's drawings.
bool objects_save_at_exit();
// A signal or the X connection gone: saves what is pending, no dialog and no X.
void objects_save_pending();
// The path of the object file: "%s/zarn.obj" in the map directory, or in the user's data
// directory ($XDG_DATA_HOME/zarn) when this user cannot save in the map directory.
const char *ObjectFileName();

// Marker import, the owner of the file dialog's "Select a marker file".
void markers_import_file(const char *path);

// File "Save", "Discard Changes"; Edit "Clear Draw Objects", "Clear Imported Objects".
void ObjectsSaveCommand();
void ObjectsDiscardChanges();
void ObjectsClearDrawn();
void ObjectsClearImported();
