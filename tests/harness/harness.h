// Window-test harness: a private Xvfb, the real viewer started on it with its own HOME and
// map directory, input through XTest, and the window state read back through X (titles,
// geometry, pixels, the widget tree) so each test reads like a user's steps.
//
// No X header is pulled in here: windows are plain XIDs, the display an opaque pointer.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "tests/testutil/testutil.h"

// Xlib's own name for Display: declared here so that this header needs no Xlib.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): the name is Xlib's

namespace zarn::test {

using XWindow = unsigned long;   // an X window id (0 = none)
using std::chrono::milliseconds;

// Generous by default: ctest runs window tests in parallel on a busy machine.
inline constexpr milliseconds kWaitTimeout{30000};

// Polls `done` until it returns true or the time is up; true when it came true.
bool wait_until(const std::function<bool()> &done, milliseconds timeout = kWaitTimeout,
                milliseconds poll = milliseconds(20));

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const
    {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    int right() const { return x + width; }     // first column past the rectangle
    int bottom() const { return y + height; }   // first row past the rectangle
    friend bool operator==(const Rect &, const Rect &) = default;
};
std::ostream &operator<<(std::ostream &os, const Rect &r);   // "WxH+X+Y"

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
    static Rgb hex(uint32_t v) { return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
};
std::ostream &operator<<(std::ostream &os, const Rgb &c);    // "#rrggbb"

// An RGB picture (three bytes per pixel, rows top to bottom).
class Image {
public:
    Image() = default;
    Image(int width, int height) : w_(width), h_(height), rgb_(size_t(width) * height * 3) {}
    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }
    Rgb at(int x, int y) const;
    void set(int x, int y, Rgb c);
    uint8_t *row(int y) { return rgb_.data() + size_t(y) * w_ * 3; }
    const uint8_t *row(int y) const { return rgb_.data() + size_t(y) * w_ * 3; }
    size_t count(Rgb c) const;                                  // pixels exactly c
    size_t count_if(const std::function<bool(Rgb)> &pred) const;
    size_t dark_pixels() const;                                 // ink: mean below 100
    Image crop(const Rect &r) const;                            // r clipped to the image
    bool save_png(const std::string &path) const;               // false on failure
    friend bool operator==(const Image &, const Image &) = default;

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> rgb_;
};

// Pixels of the root window of a display (clipped to the screen); empty on failure.
Image capture_root(_XDisplay *dpy, const Rect &r);

// Colour requests that always reach the X server (libX11's own functions): a test observes
// what the server says, never what the program under test answers for it.
namespace server_colour {
int query_colors(_XDisplay *dpy, unsigned long colormap, void *xcolors, int count);
int alloc_color(_XDisplay *dpy, unsigned long colormap, void *xcolor);
int lookup_color(_XDisplay *dpy, unsigned long colormap, const char *name, void *exact,
                 void *screen);
int alloc_named_color(_XDisplay *dpy, unsigned long colormap, const char *name, void *screen,
                      void *exact);
}  // namespace server_colour

// Writes 8-bit RGB rows as a PNG file; false when the file cannot be written.
bool write_png(const std::string &path, int width, int height, const uint8_t *rgb);

// How a child process ended.
struct ExitStatus {
    bool exited = false;   // normal exit: `code` holds the status
    int code = -1;
    int signal = 0;        // killed by this signal when not exited
};
std::ostream &operator<<(std::ostream &os, const ExitStatus &s);

// A program started in the background; terminated (TERM, then KILL) when the object goes.
class Process {
public:
    // env entries replace or add variables of the test's own environment; an entry with an
    // empty value removes the variable. Standard output and error go to `log_path`.
    Process(const std::vector<std::string> &argv,
            const std::vector<std::pair<std::string, std::string>> &env,
            const std::string &cwd, const std::string &log_path);
    ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Waits for the process to end; nothing when it is still running after the timeout.
    std::optional<ExitStatus> wait_exit(milliseconds timeout = kWaitTimeout);
    void terminate();                    // TERM, a short grace period, then KILL
    std::string output() const;          // what it wrote to stdout and stderr so far

private:
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    std::string log_path_;
};

// One widget of a toolkit program, read through the editres protocol.
struct WidgetInfo {
    std::string name;        // XtName
    std::string cls;         // class name (the application class for the top shell)
    XWindow window = 0;      // 0: unrealised; 2: a windowless object (gadget)
    int parent = -1;         // index in WidgetTree::nodes, -1 for the top
    std::string path;        // dotted names from the top shell: "zarn.main_w.work_area"
};

struct WidgetTree {
    std::vector<WidgetInfo> nodes;
    // First widget whose name equals `name`, or whose dotted path ends in ".name" when the
    // name holds dots ("work_area.toolbar"); nullptr when there is none.
    const WidgetInfo *find(const std::string &name) const;
    std::vector<const WidgetInfo *> find_all(const std::string &name) const;
    std::vector<const WidgetInfo *> children(const WidgetInfo &w) const;
};

// A private X server (Xvfb, 1024x768x24, no TCP) and the test's own connection to it.
class XServer {
public:
    XServer();    // throws std::runtime_error with the reason when Xvfb does not come up
    // A screen of `depth` bits whose default visual has X's class `visual_class`
    // (StaticGray 0 ... DirectColor 5; -1: the server's choice), for the colour paths
    // that a 24-bit TrueColor screen never takes.
    explicit XServer(int depth, int visual_class = -1);
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    const std::string &display_name() const { return name_; }   // ":N"
    _XDisplay *dpy() const { return dpy_; }
    Rect screen() const;

    // Top-level windows (children of the root: no window manager reparents them).
    std::vector<XWindow> top_levels() const;
    std::string title(XWindow w) const;            // WM_NAME, "" when none
    std::string instance_name(XWindow w) const;    // WM_CLASS res_name, "" when none
    bool exists(XWindow w) const;
    bool viewable(XWindow w) const;
    // True while another client holds the pointer or the keyboard grabbed, as a posted Motif
    // menu does until it has popped down; tried by grabbing both for an instant.
    bool input_grabbed() const;
    Rect geometry(XWindow w) const;                // inside the border, root coordinates
    int border_width(XWindow w) const;
    std::vector<XWindow> children(XWindow w) const;   // stacking order, bottom first
    bool override_redirect(XWindow w) const;       // true for pull-down menus
    // Moves and resizes a top-level as a window manager would.
    void move_resize(XWindow w, const Rect &r);

    // A viewable top-level with this WM_NAME (or WM_CLASS instance name); 0 when none.
    XWindow find_window(const std::string &title) const;
    XWindow find_by_instance(const std::string &name) const;
    XWindow find_window_if(const std::function<bool(XWindow)> &pred) const;
    // The same, waiting; 0 on timeout.
    XWindow wait_window(const std::string &title, milliseconds timeout = kWaitTimeout) const;
    XWindow wait_by_instance(const std::string &name, milliseconds timeout = kWaitTimeout) const;
    XWindow wait_window_if(const std::function<bool(XWindow)> &pred,
                           milliseconds timeout = kWaitTimeout) const;
    // The deepest viewable window under a root point, starting at `top`; 0 outside it.
    XWindow child_at(XWindow top, int root_x, int root_y) const;

    // Pixels as shown on the screen (windows above included).
    Image capture(const Rect &r) const;
    Image capture(XWindow w) const { return capture(geometry(w)); }
    Image capture_screen() const { return capture(screen()); }

    // Where `text`, drawn in a core font by the server, appears in dark ink in `area` (a
    // capture); the box is relative to the area. Text drawn by toolkit widgets in that font
    // matches pixel for pixel above the baseline (below it an underlined mnemonic may add
    // ink).
    std::optional<Rect> find_text(const Image &area, const std::string &text,
                                  const std::string &font = "fixed") const;

    // Input through XTest. Coordinates are root coordinates. Buttons 1..5.
    void move(int x, int y);
    void press(int button);
    void release(int button);
    void click(int x, int y, int button = 1);
    void drag(int x0, int y0, int x1, int y1, int button = 1);
    // A key with modifiers: "ctrl+o", "Return", "shift+Tab", "alt+f" (keysym names).
    void key(const std::string &combo);
    // Types Latin-1 text (shift where the character needs it; '\n' is Return).
    void type(const std::string &text);
    // Points into the window (keyboard focus follows the pointer: no window manager runs).
    void point_into(XWindow w);
    void sync() const;

    // The window manager's close request: WM_DELETE_WINDOW in a WM_PROTOCOLS message.
    void close_window(XWindow shell);

    // Bells rung on this server since it started (XKB bell notifications).
    int bells();

    // The widget tree of the toolkit program owning `shell`, through editres; empty on
    // timeout or when the program does not answer the protocol.
    WidgetTree widget_tree(XWindow shell, milliseconds timeout = milliseconds(10000));

    // The text of the PRIMARY selection (what the user selected last, in any client), as a
    // paste gets it (Latin-1); nothing when none is selected or the owner does not answer.
    std::optional<std::string> primary_selection(milliseconds timeout = milliseconds(10000));

    // Reads pending events (bell notifications, selection traffic). Called by the waits.
    void pump();

private:
    void start(const std::vector<std::string> &extra_args);
    void stop();
    std::vector<std::string> missing_fonts() const;
    unsigned keycode_for(unsigned long keysym, bool &needs_shift) const;
    void make_comm_window();   // our end of selection exchanges
    void fake_key(unsigned keycode, bool down);

    std::string name_;
    std::vector<std::string> screen_args_;   // Xvfb's -screen (and -cc) arguments
    _XDisplay *dpy_ = nullptr;
    TempDir dir_;                // Xvfb's log
    std::unique_ptr<Process> xvfb_;
    int xkb_event_ = -1;
    int bells_ = 0;
    XWindow comm_window_ = 0;    // our end of the editres and PRIMARY exchanges
    bool primary_pending_ = false;
    std::optional<std::string> primary_text_;
    struct Editres;
    struct EditresDeleter {
        void operator()(Editres *e) const;
    };
    std::unique_ptr<Editres, EditresDeleter> editres_;
};

// The real viewer (ZARN_VIEWER_BIN) on a server, with a temporary HOME holding zarn.ini and
// a maps directory holding an empty map.db.
class Viewer {
public:
    struct Options {
        std::vector<std::string> args;                             // after the program name
        std::vector<std::pair<std::string, std::string>> env;      // extra environment
        bool write_profile = true;          // false: start without any zarn.ini
        std::optional<std::string> mapdir;  // [General] mapdir; default: the temporary maps
        std::vector<std::string> general;   // more [General] lines, e.g. "toolbar=off"
        std::string sections;               // more sections, raw ("[Layout]\r\nmain=...\r\n")
        bool make_maps = true;              // create the maps directory with map.db
        // The built help file in HOME, where an installed viewer finds one; without it the
        // viewer starts with the "Help file not found" error.
        bool help_file = true;
        // The default current map "world.des" in the maps directory: a small picture map
        // titled kWorldTitle, so start-up opens a map instead of reporting a missing one.
        bool world_map = true;
        std::optional<std::string> profile_text;   // written verbatim instead of the above
        std::function<void(const std::string &home)> prepare;   // runs just before start
        std::string program;   // another viewer binary (a benchmark's baseline); "" = zarn
        // A command the viewer is started under, ending before the viewer's name (e.g.
        // setpriv with another user's ids and "--"); empty: started directly.
        std::vector<std::string> run_under;
        // The start-up splash (three seconds over the map area). Off, the viewer starts
        // without it and a test waits only on the windows it needs.
        bool splash = false;
    };
    static constexpr const char *kWorldTitle = "Harness World";

    explicit Viewer(XServer &x);
    Viewer(XServer &x, Options options);
    ~Viewer();

    XServer &x() { return x_; }
    const std::string &home() const { return home_.path(); }
    std::string maps_dir() const { return home_.file("maps"); }
    std::string profile_path() const { return home_.file("zarn.ini"); }
    bool profile_exists() const { return file_exists(profile_path()); }
    std::string profile() const { return read_file(profile_path()); }
    // A value of the written profile (first [section] key=value), nothing when absent.
    std::optional<std::string> profile_value(const std::string &section,
                                             const std::string &key) const;

    Process &process() { return *proc_; }
    std::string output() const { return proc_->output(); }
    bool running() { return proc_->running(); }
    // Once the viewer has ended its window ids are free again: the server may hand the same
    // id to the next client's first window, so the claim on the main window goes with it.
    std::optional<ExitStatus> wait_exit(milliseconds timeout = kWaitTimeout);

    // The main shell (title "Kelvor Map Viewer - [...]"), viewable; 0 on timeout.
    XWindow wait_main_window(milliseconds timeout = kWaitTimeout);
    XWindow main_window() const { return main_; }
    void release_main_window();
    // The main window's widget tree (cached after the first successful read; `fresh` reads
    // it again).
    const WidgetTree &widgets(bool fresh = false);
    // The window of a named widget of the main shell's program; 0 when not found.
    XWindow widget_window(const std::string &name, bool fresh = false);
    // The main toolbar's buttons (its children named "tool") in order, from a fresh read of
    // the widget tree; empty when there is no toolbar.
    std::vector<XWindow> toolbar_buttons();

    // Closes the main window as a window manager would and waits for the exit.
    std::optional<ExitStatus> close(milliseconds timeout = kWaitTimeout);

    // Saves a PNG of the whole screen beside the test output (for a failing test's author).
    std::string save_screenshot(const std::string &label);

private:
    void write_setup(const Options &o);

    XServer &x_;
    TempDir home_;
    std::unique_ptr<Process> proc_;
    XWindow main_ = 0;
    WidgetTree tree_;
};

// The profile text the harness writes: [General] mapdir and vmapdir, then the extra lines.
std::string make_profile(const std::string &mapdir, const std::vector<std::string> &general,
                         const std::string &sections);

// The value of key in [section] of a profile text (lines may end in CR LF).
std::optional<std::string> profile_lookup(const std::string &text, const std::string &section,
                                          const std::string &key);

}  // namespace zarn::test
