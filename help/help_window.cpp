#include "help/help_window.h"
#include "base/data_dir.h"
#include "shell/frame_place.h"
#include "shell/screen_fit.h"

#include "help/help_file.h"
#include "help/help_history.h"
#include "help/help_layout.h"
#include "help/html_view.h"
#include "profile/settings.h"
#include "resources/builtin_images.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/messages.h"
#include "shell/shell_rules.h"
#include "shell/tip.h"
#include "shell/tool_help.h"

#include <X11/cursorfont.h>
#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/DrawnB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kTipYOffset = 35;

void back_cmd();
void next_cmd();
void previous_cmd();
void find_cmd() { Bell(); }
void exit_cmd();

struct HelpButton {
    void (*run)();
};
const HelpButton commands[kHelpToolbarImages] = {{back_cmd}, {next_cmd}, {previous_cmd},
                                                 {find_cmd}, {exit_cmd}};
ToolButton buttons[kHelpToolbarImages] = {
    {1, 0, "Back", nullptr, nullptr, None, nullptr},
    {1, 0, "Next Chapter", nullptr, nullptr, None, nullptr},
    {1, 0, "Previous Chapter", nullptr, nullptr, None, nullptr},
    {1, 0, "Find", nullptr, nullptr, None, nullptr},
    {1, 0, "Exit help", nullptr, nullptr, None, nullptr},
};

struct HelpWindow {
    HelpFile file;
    bool available = false;
    HelpHistory history;
    const char *text = kHelpSorryPage;
    size_t length = kHelpSorryPageLength;
    bool placed = false;
    Widget shell = nullptr, work_area = nullptr, toolbar = nullptr, frame = nullptr, html = nullptr;
    Cursor hand = None;
    TipMachine tip;
    XtIntervalId tip_timer = 0;
} help;

void take_page(int index)
{
    std::string_view d = help.file.data(index);
    help.text = d.data();
    help.length = d.size();
}

void show_text()
{
    HtmlViewAddText(help.html, help.text, help.length);
    HtmlViewAddText(help.html, nullptr, 0);
}

// Links and toolbar commands change the page from inside the display's own callbacks, so the
// new text goes in once the event loop is idle.
Boolean show_text_later_wp(XtPointer)
{
    show_text();
    return True;
}

void show_later()
{
    XtAppAddWorkProc(app.app_context, show_text_later_wp, nullptr);
}

void link_activated(const char *target)
{
    const int page = help.file.find_page(target);
    if (page < 0) {
        Bell();
        return;
    }
    help.history.go_to_page(page);
    take_page(page);
    show_later();
}

bool resolve_image(const char *source, const char **data, size_t *size)
{
    const int entry = help.file.find_image(source);
    if (entry < 0)
        return false;
    std::string_view d = help.file.data(entry);
    *data = d.data();
    *size = d.size();
    return true;
}

void back_cmd()
{
    if (!help.history.back()) {
        Bell();
        return;
    }
    take_page(help.history.current());
    show_later();
}

void next_cmd()
{
    if (!help.history.next_chapter(help.file.pages())) {
        Bell();
        return;
    }
    take_page(help.history.current());
    show_later();
}

void previous_cmd()
{
    if (!help.history.previous_chapter()) {
        Bell();
        return;
    }
    take_page(help.history.current());
    show_later();
}

void exit_cmd()
{
    XtPopdown(help.shell);
}

void apply_tip(const TipActions &a, Widget button);

void tip_timeout(XtPointer client, XtIntervalId *)
{
    help.tip_timer = 0;
    apply_tip(tip_timer_fired(help.tip), static_cast<Widget>(client));
}

// The help toolbar has no status field: its texts only ever appear as pop-up tips.
void apply_tip(const TipActions &a, Widget button)
{
    if (a.cancel_timer && help.tip_timer) {
        XtRemoveTimeOut(help.tip_timer);
        help.tip_timer = 0;
    }
    if (a.start_timer)
        help.tip_timer = XtAppAddTimeOut(app.app_context, ToolHelpDelayMs(), tip_timeout, button);
    if (a.show)
        show_tip(help.work_area, button,
                 ToolHelpText(buttons, kHelpToolbarImages, button), kTipYOffset);
    if (a.hide)
        undo_tip();
}

void button_activated(Widget w, XtPointer client, XtPointer)
{
    apply_tip(tip_activated(help.tip, app.res.toohelp), w);
    commands[reinterpret_cast<intptr_t>(client)].run();
}

void build_window()
{
    help.shell = XtVaCreatePopupShell("help", xmDialogShellWidgetClass, app.toplevel, XmNtitle,
                                      "Zarn Help", XmNdeleteResponse, XmUNMAP, nullptr);
    help.work_area = XtVaCreateWidget("work_area", xmFormWidgetClass, help.shell, nullptr);
    help.toolbar = XtVaCreateManagedWidget(
        "toolbar", xmBulletinBoardWidgetClass, help.work_area, XmNheight, 34, XmNtopAttachment,
        XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
        XmNmarginWidth, 0, XmNmarginHeight, 0, XmNresizePolicy, XmRESIZE_NONE, nullptr);
    help.frame = XtVaCreateManagedWidget(
        "fr1", xmFrameWidgetClass, help.work_area, XmNtopAttachment, XmATTACH_WIDGET,
        XmNtopWidget, help.toolbar, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
        XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // The page widget is made at the first show: its fonts cost round trips at start-up.

    for (int i = 0; i < kHelpToolbarImages; ++i) {
        Widget b = XtVaCreateManagedWidget(
            "tool", xmDrawnButtonWidgetClass, help.toolbar, XmNx, 6 + 28 * i, XmNy, 3,
            XmNwidth, 28, XmNheight, 28, XmNlabelType, XmPIXMAP, XmNhighlightThickness, 0,
            XmNshadowThickness, 0, XmNshadowType, XmSHADOW_ETCHED_IN, XmNpushButtonEnabled,
            True, nullptr);
        if (HelpHoverTranslations)
            XtOverrideTranslations(b, HelpHoverTranslations);
        XtAddCallback(b, XmNactivateCallback, button_activated,
                      reinterpret_cast<XtPointer>(static_cast<intptr_t>(i)));
        buttons[i].widget = b;
    }
    // Managing a dialog shell's child maps the shell: the form is managed at the first show.
}

HelpGeometry first_geometry{};

// Before the first pop-up the form would take its children's natural size; the stored
// size goes on again once the shell is up.
void place_window()
{
    Position mx = 0, my = 0;
    XtVaGetValues(app.toplevel, XmNx, &mx, XmNy, &my, nullptr);
    const std::string stored = ReadSetting(settings::kLayoutHelp, "", app.profile_path.c_str());
    HelpGeometry g = HelpInitialGeometry(stored, mx, my);
    const Screen *screen = XtScreen(app.toplevel);
    const ScreenRect fit = FitToScreen({g.x, g.y, g.width, g.height}, WidthOfScreen(screen), HeightOfScreen(screen));
    g.x = fit.x;
    g.y = fit.y;
    g.width = fit.width;
    g.height = fit.height;
    first_geometry = g;
    XtVaSetValues(help.work_area, XmNwidth, g.width, XmNheight, g.height, nullptr);
    XtVaSetValues(help.shell, XmNx, g.x, XmNy, g.y, XmNwidth, g.width, XmNheight, g.height, nullptr);
}

}  // namespace

namespace {

// Help pressed in a dialog: the pointer is over that dialog. The help window moves beside it
// when it would cover it (its OK and Cancel among the rest).
// The top-level window under the pointer, asked before the help window shows (it may come
// up under the pointer itself).
Window window_under_pointer()
{
    Display *dpy = XtDisplay(app.toplevel);
    Window r = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(dpy, RootWindowOfScreen(XtScreen(app.toplevel)), &r, &child, &rx, &ry, &wx, &wy, &mask))
        return None;
    return child;
}

void keep_clear_of_dialog(Window child)
{
    if (child == None) return;
    Display *dpy = XtDisplay(help.shell);
    const Window root = RootWindowOfScreen(XtScreen(help.shell));
    // The top-level under the pointer (a dialog, or the window manager's frame round it).
    auto holds = [&](Widget w) {
        if (!w || !XtIsRealized(w)) return false;
        Window win = XtWindow(w), parent = 0, rt = 0, *kids = nullptr;
        unsigned n = 0;
        while (win && win != root) {
            if (win == child) return true;
            if (!XQueryTree(dpy, win, &rt, &parent, &kids, &n)) return false;
            if (kids) XFree(kids);
            win = parent;
        }
        return false;
    };
    if (holds(help.shell) || holds(app.toplevel)) return;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, child, &a) || a.map_state != IsViewable) return;
    Position hx = 0, hy = 0;
    Dimension hw = 0, hh = 0;
    XtVaGetValues(help.shell, XmNx, &hx, XmNy, &hy, XmNwidth, &hw, XmNheight, &hh, nullptr);
    const HelpGeometry g{hw, hh, hx, hy};
    int x = hx, y = hy;
    if (HelpBesideDialog(g, a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width,
                         WidthOfScreen(XtScreen(help.shell)), HeightOfScreen(XtScreen(help.shell)), &x, &y) &&
        (x != hx || y != hy))
        XtVaSetValues(help.shell, XmNx, x, XmNy, y, nullptr);
}

}  // namespace

void help_open()
{
    static XtActionsRec hover[] = {
        {const_cast<char *>("HlpMotionAction"), HlpMotionAction},
        {const_cast<char *>("HlpEnterAction"), HlpEnterAction},
        {const_cast<char *>("HlpLeaveAction"), HlpLeaveAction},
    };
    XtAppAddActions(app.app_context, hover, XtNumber(hover));
    build_window();
    const char *home = std::getenv("HOME");
    const std::string first = std::string(home ? home : "./") + "/zarn.hlp";
    HelpFileStatus st = help.file.open(first);
    for (const std::string &dir : HelpFileDirs())
        if (st == HelpFileStatus::not_found)
            st = help.file.open(dir + "/zarn.hlp");
    if (st == HelpFileStatus::not_found) {
        error("Help file not found, no help available!\n", errno);
        wait_error_ack();
        return;
    }
    if (st != HelpFileStatus::ok) {
        // A directory that runs past the end of the file is as unusable as a wrong magic.
        error("Invalid Help File!\nNo Help available.", 0);
        wait_error_ack();
        return;
    }
    help.available = true;
}

void help_show_page(const char *name)
{
    if (!help.available) {
        Bell();
        return;
    }
    const Window dialog = window_under_pointer();
    const bool first = !help.placed;
    if (!help.placed) {
        help.hand = XCreateFontCursor(XtDisplay(app.toplevel), XC_hand2);
        help.html = HtmlViewCreate(help.frame, "Help", help.hand, link_activated, resolve_image);
        // The built-in images load after the window is built; the buttons get them now.
        for (int i = 0; i < kHelpToolbarImages; ++i)
            if (images.help_toolbar[i] != None)
                XtVaSetValues(buttons[i].widget, XmNlabelPixmap, images.help_toolbar[i], nullptr);
        place_window();
        help.placed = true;
    }
    const HelpRequestResult r = ResolveHelpRequest(help.file, name ? name : "");
    for (int i = 0; i < r.bells; ++i)
        Bell();
    if (r.page >= 0) {
        help.history.go_to_page(r.page);
        take_page(r.page);
    } else {
        help.text = kHelpSorryPage;
        help.length = kHelpSorryPageLength;
    }
    show_text();
    if (first)
        XtManageChild(help.work_area);
    XtPopup(help.shell, XtGrabNone);
    if (first) {
        const HelpGeometry &g = first_geometry;
        XtVaSetValues(help.shell, XmNx, g.x, XmNy, g.y, XmNwidth, g.width, XmNheight, g.height,
                      nullptr);
    }
    keep_clear_of_dialog(dialog);
}

void help_save_layout()
{
    if (!help.work_area || !XtIsRealized(help.work_area))
        return;
    Dimension w = 0, h = 0;
    XtVaGetValues(help.work_area, XmNwidth, &w, XmNheight, &h, nullptr);
    // The frame's place, as the next opening asks for it (shell/frame_place.h).
    int x = 0, y = 0;
    ShellFramePlace(help.shell, &x, &y);
    const std::string text = HelpLayoutText({w, h, x, y});
    if (!text.empty())
        WriteSetting(settings::kLayoutHelp, text.c_str(), app.profile_path.c_str());
}

void HlpEnterAction(Widget w, XEvent *, String *, Cardinal *)
{
    XtVaSetValues(w, XmNshadowThickness, 1, nullptr);
    apply_tip(tip_enter(help.tip), w);
}

void HlpMotionAction(Widget w, XEvent *, String *, Cardinal *)
{
    apply_tip(tip_motion(help.tip), w);
}

void HlpLeaveAction(Widget w, XEvent *, String *, Cardinal *)
{
    XtVaSetValues(w, XmNshadowThickness, 0, nullptr);
    apply_tip(tip_leave(help.tip, app.res.toohelp), w);
}
