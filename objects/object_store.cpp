// The object file on disk: read once at start-up, saved at exit and by File, Save; marker
// files imported beside it. Saving goes through a temporary file and a rename, so a failed
// save leaves the old file whole.
#include "objects/objects_view.h"

#include "shell/app_state.h"
#include "shell/messages.h"
#include "objects/object_file.h"
#include "base/replace_file.h"
#include "mapview/georef_view.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

struct ObjectStore {
    std::string path;       // the object file of the map directory
    // The list does not hold the user's objects: the object file exists but could not be
    // read (unreadable, another version), or the program ends before it was read at all.
    // The exit save must not replace the file then.
    bool keep_file = true;
};
ObjectStore store;

void show_message(const char *text) { error(text, 0); }

}  // namespace

const char *ObjectFileName()
{
    store.path = ObjectFilePath(app.mapdir);
    return store.path.c_str();
}

int objects_read(const char *path, int flags)
{
    const bool object_file = !(flags & OBJ_IMPORTED);
    std::string bytes;
    if (!ReadObjectFileBytes(path, bytes)) {
        const int err = errno;
        // Before the first save there is no object file: that is an empty list, not a fault.
        if (object_file && err == ENOENT) {
            store.keep_file = false;
            return 0;
        }
        if (object_file) store.keep_file = true;
        error("Can't read the object file", err);
        return 0;
    }
    const ObjectParseResult r =
        ParseObjectFile(bytes, static_cast<uint16_t>(flags & OBJ_IMPORTED), show_message);
    if (object_file) store.keep_file = r != ObjectParseResult::ok;
    return r == ObjectParseResult::ok ? 1 : 0;
}

int objects_save()
{
    if (!ReplaceFile(ObjectFileName(), ObjectFileText(object_list))) {
        error("Can't open the object file!\nThe objects can not be saved!", errno);
        return 0;
    }
    store.keep_file = false;
    return 1;
}

void objects_save_at_exit()
{
    if (store.keep_file) {
        std::fprintf(stderr, "zarn: %s was not read, so it is kept and the objects are not saved\n",
                     ObjectFileName());
        return;
    }
    objects_save();
}

void markers_import_file(const char *path)
{
    MapObject *last = object_list.tail;
    objects_read(path, OBJ_IMPORTED);
    // The imported objects show at once rather than at the next redraw.
    for (MapObject *o = last ? last->next : object_list.head; o; o = o->next) object_draw(o);
}
