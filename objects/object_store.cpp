// The object file on disk. Read once at start-up; after that every change reaches the disk
// a moment later (the saves of a burst of clicks are gathered into one), and File, Exit, a
// signal or the loss of the X connection save what is still pending. A save writes only
// when this run changed something, and takes in first what another viewer wrote to the file
// since this run last held it. A file that was not read whole is not rewritten without the
// user's yes; a write-protected one is kept and the user told. Since the file follows every
// change, what the user kept (for Discard Changes) is remembered beside it.
#include "objects/objects_view.h"

#include "base/replace_file.h"
#include "base/save_file.h"
#include "mapview/georef_view.h"
#include "mapview/mapview.h"
#include "objects/object_file.h"
#include "objects/object_kept.h"
#include "objects/object_sync.h"
#include "shell/app_state.h"
#include "shell/exit_guard.h"
#include "shell/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Changes this close together are saved once.
constexpr unsigned long kSaveDelayMs = 300;

enum class FileState {
    whole,        // read whole (or absent): saved over freely
    partly_read,  // damaged: rewritten only after the user agreed
    kept,         // another version, or the user said no: never written by this run
};

struct ObjectStore {
    std::string path;        // where this run saves its objects
    std::string held;        // our objects' file text as last read or saved
    std::string disk;        // the file's bytes as last read or written ("" when absent)
    KeptObjects kept;        // as read at start-up or saved by File, Save or at exit
    bool disk_exists = false;
    FileState state = FileState::whole;
    bool read_done = false;  // before the start-up read, nothing may be written
    bool told = false;       // a failing background save says so once, not on every change
    XtIntervalId timer = 0;
};
ObjectStore store;

// What the reader could not use, in the error dialog, one message each.
ObjectParseResult show_reading(const Result<ObjectFileNotes> &read)
{
    if (!read) error(read.failure().message.c_str(), 0);
    else
        for (const Failure &note : read.value()) error(note.message.c_str(), 0);
    return ObjectParseStatus(read);
}

bool exists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Beside the object file, for the drawings of a run that may not write it.
std::string other_file_path()
{
    std::string base = store.path;
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".obj") == 0) base.resize(base.size() - 4);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S.obj", &tm);
    return base + stamp;
}

// Our own objects in file order: the list's stamps and lines that are not imported.
MapObject *own_object(size_t index)
{
    for (MapObject *o = object_list.head; o; o = o->next) {
        if (o->flags & OBJ_IMPORTED || (o->kind != OBJ_STAMP && o->kind != OBJ_LINE)) continue;
        if (index-- == 0) return o;
    }
    return nullptr;
}

// Takes in what another writer did to the file since we last held it.
void take_in(const std::string &now_on_disk, bool interactive)
{
    const std::string ours = ObjectFileText(object_list);
    const std::string base = store.disk_exists ? store.held : std::string(kObjectFileHeader);
    const ObjectMerge m = MergeObjectFile(base, now_on_disk, ours);
    // The other's work is not this run's change: Discard Changes keeps it too.
    store.kept.take_in(base, now_on_disk);
    std::vector<MapObject *> gone;
    for (size_t i : m.drop)
        if (MapObject *o = own_object(i)) gone.push_back(o);
    for (MapObject *o : gone) object_delete(o);
    MapObject *last = object_list.tail;
    // The text is the writer's own, so nothing in it goes unread.
    if (!m.add.empty()) (void)ParseObjectFile(kObjectFileHeader + m.add, 0);
    if (!interactive || !map_calibrated()) return;
    if (!gone.empty()) {
        MapViewRefresh(0);
    } else {
        for (MapObject *o = last ? last->next : object_list.head; o; o = o->next) object_draw(o);
    }
}

enum class Sync { nothing, saved, kept, failed };

// One save of the object file. Interactive: may ask and show messages; otherwise (a signal,
// the X connection gone) neither dialogs nor drawing. Unless forced (File, Save), nothing
// is written when this run changed nothing.
Sync sync_once(bool interactive, bool force);

Sync sync(bool interactive, bool force = false)
{
    // A dialog of a save runs a nested event loop, where the gathering timer may fire: that
    // save waits for this one. A signal's save (not interactive) always goes ahead.
    static bool busy = false;
    if (interactive && busy) return Sync::nothing;
    const bool was = busy;
    busy = true;
    const Sync r = sync_once(interactive, force);
    busy = was;
    return r;
}

Sync sync_once(bool interactive, bool force)
{
    if (!store.read_done) return Sync::nothing;
    if (!force && ObjectFileText(object_list) == store.held) return Sync::nothing;
    if (store.state == FileState::kept) return Sync::kept;
    if (store.state == FileState::partly_read) {
        if (!interactive) return Sync::kept;
        if (!ask_question("The object file was only partly read (see the message at start-up).\n"
                          "Replace it with the objects shown now?")) {
            store.state = FileState::kept;
            return Sync::kept;
        }
        store.state = FileState::whole;
    }
    std::string now_on_disk;
    bool on_disk = ReadObjectFileBytes(store.path.c_str(), now_on_disk);
    if (!on_disk && errno != ENOENT) {
        if (interactive) error("Can't read the object file before saving it!\nThe objects are not saved!", errno);
        return Sync::failed;
    }
    // A file removed meanwhile was not cleared by a viewer (that writes the header): there
    // is nothing to take in, and ours is written again.
    if (on_disk && (!store.disk_exists || now_on_disk != store.disk)) {
        if (on_disk && now_on_disk.compare(0, std::strlen(kObjectFileHeader), kObjectFileHeader) != 0) {
            // Replaced meanwhile by a file this version cannot read: not overwritten.
            store.state = FileState::kept;
            if (interactive) error("The object file was replaced by a file of another version.\nIt is kept; the objects are not saved there.", 0);
            return Sync::kept;
        }
        take_in(now_on_disk, interactive);
    }
    const std::string text = ObjectFileText(object_list);
    if (store.path.rfind('/') != std::string::npos) MakeDirectories(store.path.substr(0, store.path.rfind('/')));
    switch (SaveUserFile(store.path, text)) {
    case SaveStatus::saved:
        store.held = text;
        store.disk = text;
        store.disk_exists = true;
        store.told = false;
        return Sync::saved;
    case SaveStatus::read_only:
        store.state = FileState::kept;
        if (interactive) {
            const std::string msg = "The object file " + store.path +
                                    " is write-protected and is kept as it is.\nThe objects are not saved there.";
            error(msg.c_str(), 0);
        }
        return Sync::kept;
    case SaveStatus::failed:
        break;
    }
    const int err = errno;
    if (interactive) error("Can't save the object file!\nThe objects are not saved!", err);
    else std::fprintf(stderr, "zarn: can't save %s: %s\n", store.path.c_str(), std::strerror(err));
    errno = err;
    return Sync::failed;
}

void save_timer(XtPointer, XtIntervalId *)
{
    store.timer = 0;
    // A background save that keeps failing tells the user once, not at every click.
    if (sync(!store.told) == Sync::failed) store.told = true;
}

// A run that may not write the object file offers this run's drawings another file.
bool save_elsewhere(bool interactive)
{
    const std::string other = other_file_path();
    if (interactive) {
        const std::string q = "The object file " + store.path +
                              " is kept as it is, so the objects drawn now are not saved there.\n"
                              "Save them to " + other + "?";
        if (!ask_question(q.c_str())) return true;
    }
    if (SaveUserFile(other, ObjectFileText(object_list)) == SaveStatus::saved) {
        std::fprintf(stderr, "zarn: the objects were saved to %s\n", other.c_str());
        store.held = ObjectFileText(object_list);
        return true;
    }
    const int err = errno;
    if (interactive) error("Can't save the objects to another file!", err);
    else std::fprintf(stderr, "zarn: can't save %s: %s\n", other.c_str(), std::strerror(err));
    return false;
}

}  // namespace

const char *ObjectFileName()
{
    if (store.path.empty()) store.path = ObjectFileLocation(app.mapdir.empty() ? "." : app.mapdir);
    return store.path.c_str();
}

int objects_read(const char *path, int flags)
{
    const bool object_file = !(flags & OBJ_IMPORTED);
    std::string bytes;
    if (!ReadObjectFileBytes(path, bytes)) {
        const int err = errno;
        if (object_file) {
            store.read_done = true;
            store.disk_exists = false;
            store.disk.clear();
            store.held = ObjectFileText(object_list);
            store.kept.keep(store.held);
            // Before the first save there is no object file: that is an empty list, not a fault.
            if (err == ENOENT) {
                store.state = FileState::whole;
                return 0;
            }
            store.state = FileState::kept;
        }
        error(object_file ? "Can't read the object file" : "Can't read the marker file", err);
        return 0;
    }
    const ObjectParseResult r = show_reading(ParseObjectFile(bytes, static_cast<uint16_t>(flags & OBJ_IMPORTED)));
    if (object_file) {
        store.read_done = true;
        store.disk = bytes;
        store.disk_exists = true;
        store.held = ObjectFileText(object_list);
        store.kept.keep(store.held);
        store.state = r == ObjectParseResult::ok        ? FileState::whole
                      : r == ObjectParseResult::damaged ? FileState::partly_read
                                                        : FileState::kept;
    }
    return r == ObjectParseResult::bad_version ? 0 : 1;
}

void objects_read_at_start()
{
    const std::string own = ObjectFilePath(app.mapdir);
    const char *path = ObjectFileName();
    RemoveStaleTemporaries(path);
    // Marks of a system-wide map directory the user cannot write: shown, never rewritten.
    if (own != path && exists(own)) objects_read(own.c_str(), OBJ_IMPORTED);
    objects_read(path, 0);
}

void objects_changed()
{
    if (store.timer || !app.app_context) return;
    store.timer = XtAppAddTimeOut(app.app_context, kSaveDelayMs, save_timer, nullptr);
}

int objects_save()
{
    const Sync r = sync(true, true);
    if (r == Sync::saved) store.kept.keep(store.held);
    if (r == Sync::kept) return save_elsewhere(true) ? 1 : 0;
    return r == Sync::failed ? 0 : 1;
}

bool objects_save_at_exit()
{
    if (store.timer) {
        XtRemoveTimeOut(store.timer);
        store.timer = 0;
    }
    switch (sync(true)) {
    case Sync::nothing:
    case Sync::saved:
        if (store.read_done) store.kept.keep(store.held);
        return true;
    case Sync::kept: return save_elsewhere(true);
    case Sync::failed: return false;   // told; the viewer stays open
    }
    return false;
}

void objects_read_kept()
{
    if (!store.read_done) {
        objects_read_at_start();
        return;
    }
    const std::string own = ObjectFilePath(app.mapdir);
    if (own != store.path && exists(own)) objects_read(own.c_str(), OBJ_IMPORTED);
    (void)ParseObjectFile(store.kept.text(), 0);
    // Written back at once, so that a kill right after loses nothing kept; what another
    // viewer wrote meanwhile is taken in on the way, as by every save.
    if (sync(true) == Sync::nothing && ObjectFileText(object_list) != store.held) objects_changed();
}

void objects_save_pending()
{
    if (sync(false) == Sync::kept) save_elsewhere(false);
}

void markers_import_file(const char *path)
{
    MapObject *last = object_list.tail;
    objects_read(path, OBJ_IMPORTED);
    // The imported objects show at once rather than at the next redraw.
    for (MapObject *o = last ? last->next : object_list.head; o; o = o->next) object_draw(o);
}
