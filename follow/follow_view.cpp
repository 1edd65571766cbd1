// Follow Charts: each new position of the marker (live or played back) may open the map of
// the library that holds the boat best. The bounds of the library are read in the idle time
// of the event loop (kept between runs), and the chosen map opens the way File, Open opens
// one, so the title, [Maps] current, the overlays and the marker follow it.
#include "follow/cell_conversion.h"
#include "follow/library_bounds.h"

#include "base/settings_keys.h"
#include "gps/gps_protocol.h"
#include "gps/tracking.h"
#include "mapview/current_map.h"
#include "mapview/map_open.h"
#include "mapview/map_types.h"
#include "profile/settings.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/lifecycle.h"
#include "shell/menu_registry.h"

#include <Xm/ToggleB.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace {

struct Follow {
    bool on = false;
    Widget item = nullptr;
    LibraryBounds library;
    bool started = false;
    XtWorkProcId work = 0;
    // Maps that did not open this run: never chosen again, so their message shows once.
    std::set<std::string> failed;
    // The map asked for and not yet opened: no other choice is made meanwhile. Its driver may
    // keep it under another form of its name (a chart's folded to lower case), so it is
    // known to have opened when the map shown is no longer the one before.
    std::string pending, before;
    std::optional<MapBounds> pending_bounds;
    // The bounds of the map shown, read once per map.
    std::string shown_file;
    std::optional<MapBounds> shown;
} follow;

// The bounds read so far, kept for the next run.
void keep_store()
{
    const std::string path = bounds_store_path();
    if (!path.empty() && follow.library.store_changed()) write_bounds_store(path, follow.library.store());
}

void take_position();

// A cell converted in the background joined the library: it may hold the boat.
void cell_converted()
{
    keep_store();
    take_position();
}

// Readings of the library's maps between events, a slice at a time.
Boolean read_some(XtPointer)
{
    if (!follow.library.step(std::chrono::milliseconds(15))) return False;
    follow.work = 0;
    keep_store();
    if (follow.on) ConvertLibraryCells(follow.library, cell_converted);
    return True;
}

void start_library()
{
    if (follow.started) return;
    follow.started = true;
    const Result<MapDatabase> db = read_map_db(app.mapdir);
    const std::string path = bounds_store_path();
    follow.library.start(app.mapdir, db ? db.value() : MapDatabase{}, path.empty() ? BoundsStore{} : read_bounds_store(path));
    follow.work = XtAppAddWorkProc(app.app_context, read_some, nullptr);
}

bool is_file(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The map of everywhere: the first vector map the library lists, else the world a first run
// shows.
std::string world_map()
{
    if (!follow.library.world().empty()) return follow.library.world();
    const std::string first = settings::kCurrentMap.default_text;
    return is_file(app.mapdir + "/" + first) ? first : std::string();
}

const MapBounds *shown_bounds()
{
    if (curmap.file != follow.shown_file) {
        follow.shown_file = curmap.file;
        follow.shown.reset();
        if (const MapBounds *b = follow.library.index().find(curmap.file)) follow.shown = *b;
        else if (app.map_type != MAP_VECTOR) follow.shown = read_map_bounds(app.mapdir, curmap.file, app.map_type);
    }
    return follow.shown ? &*follow.shown : nullptr;
}

void open_map(const std::string &file, int16_t type, const MapBounds *bounds)
{
    if (file.empty() || ::strcasecmp(file.c_str(), curmap.file.c_str()) == 0 || follow.failed.count(file)) return;
    follow.pending = file;
    follow.before = curmap.file;
    follow.pending_bounds = bounds ? std::optional<MapBounds>(*bounds) : std::nullopt;
    app.map_type = type;
    app.current_map = file;
    StartReloadTimer();
}

void take_position()
{
    if (!follow.on || !follow.pending.empty() || !gps_fix.has_position || curmap.file.empty()) return;
    const FollowDecision d =
        choose_follow_map(follow.library.index(), shown_bounds(), gps_fix.lat, gps_fix.lon, follow.failed);
    if (d.kind == FollowDecision::open_map) open_map(d.map->file, d.map->type, d.map);
    else if (d.kind == FollowDecision::open_world) open_map(world_map(), MAP_IMAGE, nullptr);
}

// After every map opening: the map asked for either is the one shown now or did not open.
void map_opened()
{
    if (follow.pending.empty()) return;
    if (curmap.file == follow.before) {
        follow.failed.insert(follow.pending);
    } else if (::strcasecmp(curmap.file.c_str(), follow.pending.c_str()) == 0) {
        follow.shown_file = curmap.file;
        follow.shown = follow.pending_bounds;
    } else {
        follow.shown_file.clear();   // another map came meanwhile (File, Open): read its own
    }
    follow.pending.clear();
}

void set_on(bool on)
{
    follow.on = on;
    if (on) {
        start_library();
        take_position();
    } else if (!follow.work) {
        // Read again when next turned on: maps may have been added to the library meanwhile
        // (the kept bounds make that cheap).
        follow.started = false;
    }
}

void toggled(Widget, XtPointer call)
{
    set_on(ToggleState(call));
    WriteSettingBool(settings::kChartFollow, follow.on, app.profile_path.c_str());
}

void startup()
{
    const bool on = ReadSettingBool(settings::kChartFollow, app.profile_path.c_str());
    if (follow.item) XmToggleButtonSetState(follow.item, on ? True : False, False);
    set_on(on);
}

}  // namespace

ZARN_REGISTRATION(follow_registration)
{
    RegisterMenuItem({.key = "follow.charts", .menu = "view", .after = "trail.shown", .label = "Follow Charts",
                      .mnemonic = 'F', .toggle = true, .command = toggled, .widget = &follow.item});
    OnStartup(kStartupHeartbeat, startup);
    // Before the trail and the marker take the position: the map that holds it opens first.
    OnNewPosition(50, take_position);
    OnMapOpened(50, map_opened);
    OnShutdown(kShutdownLayouts - 10, StopCellConversion);
}

