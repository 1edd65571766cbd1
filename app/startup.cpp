// Start-up sequence of the viewer: profile, toolkit, main window, then the subsystems in
// their fixed order, then the event loop.
#include "app/startup.h"
#include "geo/readout_datum.h"
#include "geo/distance.h"

#include "shell/app_state.h"
#include "app/fallback_resources.h"
#include "app/map_check.h"
#include "mapview/map_input.h"
#include "mapview/map_open.h"
#include "app/menu.h"
#include "shell/messages.h"
#include "shell/exit_guard.h"
#include "shell/lifecycle.h"
#include "shell/mode.h"
#include "shell/tool_help.h"
#include "shell/screen_fit.h"
#include "shell/shell_rules.h"
#include "app/shutdown.h"
#include "app/splash.h"
#include "app/switches.h"
#include "app/toolbar.h"
#include "app/toolkit_open.h"
#include "geo/coord_format.h"
#include "geo/datum.h"
#include "geo/datum_setting.h"
#include "mapview/mapview.h"
#include "profile/settings.h"
#include "mapview/map_catalogue.h"
#include "resources/builtin_images.h"
#include "shell/profile_save.h"

#include <Xm/BulletinB.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/MainW.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

XrmOptionDescRec options[] = {
    {const_cast<char *>("-font"), const_cast<char *>("*font"), XrmoptionSepArg, nullptr},
};

#define SWITCH_RESOURCE(name, cls, member, def)                                             \
    {const_cast<char *>(name), const_cast<char *>(cls), const_cast<char *>(XtRBoolean),     \
     sizeof(Boolean), offsetof(AppResources, member), const_cast<char *>(XtRImmediate),      \
     reinterpret_cast<XtPointer>(def)}

XtResource app_resources[] = {
    SWITCH_RESOURCE("menubar", "Menubar", menubar, True),
    SWITCH_RESOURCE("toolbar", "Toolbar", toolbar, True),
    SWITCH_RESOURCE("toohelp", "Toolhelp", toohelp, False),
    SWITCH_RESOURCE("statusbar", "Statusbar", statusbar, True),
    SWITCH_RESOURCE("grids", "Grids", grids, False),
    SWITCH_RESOURCE("instruments", "Instruments", instruments, False),
    SWITCH_RESOURCE("speedometer", "Speedometer", speedometer, False),
    SWITCH_RESOURCE("aspeedometer", "Aspeedometer", aspeedometer, False),
    SWITCH_RESOURCE("position", "Position", position, False),
    SWITCH_RESOURCE("utmpos", "Utmpos", utmpos, False),
    SWITCH_RESOURCE("nicecol", "Nicecol", nicecol, True),
    SWITCH_RESOURCE("useutc", "Useutc", useutc, False),
    SWITCH_RESOURCE("pdebug", "Pdebug", pdebug, False),
};
#undef SWITCH_RESOURCE

XtActionsRec actions[] = {
    {const_cast<char *>("MyMotionAction"), MyMotionAction},
    {const_cast<char *>("MyEnterAction"), MyEnterAction},
    {const_cast<char *>("MyLeaveAction"), MyLeaveAction},
    {const_cast<char *>("draw_up"), draw_up},
    {const_cast<char *>("draw_down"), draw_down},
    {const_cast<char *>("draw_motion"), draw_motion},
    {const_cast<char *>("draw_enter"), draw_enter},
    {const_cast<char *>("draw_leave"), draw_leave},
    {const_cast<char *>("draw_wheel"), draw_wheel},
    {const_cast<char *>("draw_key"), draw_key},
    {const_cast<char *>("draw_select"), draw_select},
};

const char *profile() { return app.profile_path.c_str(); }

// The switches the profile replaces, in this order.
void read_profile_switches()
{
    namespace k = settings;
    AppResources &r = app.res;
    const auto read = [](const SettingKey &key) { return static_cast<Boolean>(ReadSettingBool(key, profile())); };
    r.grids = read(k::kGrid);
    r.toolbar = read(k::kToolbar);
    r.statusbar = read(k::kStatusbar);
    r.toohelp = read(k::kToolhelp);
    r.nicecol = read(k::kNicecol);
    r.useutc = read(k::kUseUtc);
    r.instruments = read(k::kInstruments);
    r.speedometer = read(k::kSpeedometer);
    r.aspeedometer = read(k::kAnalogSpeedometer);
    r.position = read(k::kDigiposition);
    r.utmpos = read(k::kUtmposition);
}

Widget status_field(const char *name, int left, int right)
{
    return XtVaCreateManagedWidget(
        name, xmTextFieldWidgetClass, app.statusbar, XmNleftAttachment, XmATTACH_POSITION,
        XmNleftPosition, left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right,
        XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNeditable, False,
        XmNcursorPositionVisible, False, XmNhighlightThickness, 0, XmNshadowThickness, 1,
        XmNmarginHeight, 1, nullptr);
}

GC make_gc(Widget w)
{
    return XCreateGC(XtDisplay(w), RootWindowOfScreen(XtScreen(w)), 0, nullptr);
}

void scale_bar_expose_cb(Widget, XtPointer, XtPointer)
{
    RedrawOverlay(kOverlayScaleBar);
}

// The work area with toolbar, map area and status bar.
void create_work_area()
{
    app.work_area = XtVaCreateWidget("work_area", xmFormWidgetClass, app.main_w, nullptr);

    app.toolbar = XtVaCreateWidget(
        "toolbar", xmBulletinBoardWidgetClass, app.work_area, XmNtopAttachment, XmATTACH_FORM,
        XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNheight, 34,
        XmNmarginWidth, 4, XmNmarginHeight, 4, XmNresizePolicy, XmRESIZE_NONE, nullptr);

    app.draw_w = XtVaCreateWidget("draw_w", xmDrawingAreaWidgetClass, app.work_area,
                                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                  XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtVaSetValues(app.draw_w, XmNtranslations, XtParseTranslationTable(MapInputTranslations()),
                  nullptr);
    XtOverrideTranslations(app.draw_w, XtParseTranslationTable(MapWheelKeyTranslations()));
    MapViewCreate(app.draw_w);

    app.statusbar = XtVaCreateWidget("statusbar", xmFormWidgetClass, app.work_area,
                                     XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                                     XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                     XmNfractionBase, 200, nullptr);
    app.text_1 = status_field("text_1", 0, 120);
    app.text_2 = status_field("text_2", 121, 150);
    Widget frame = XtVaCreateManagedWidget(
        "text_3", xmFrameWidgetClass, app.statusbar, XmNleftAttachment, XmATTACH_POSITION,
        XmNleftPosition, 151, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 200,
        XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    app.text_3 = XtVaCreateManagedWidget("text_3", xmDrawingAreaWidgetClass, frame, nullptr);
    XtAddCallback(app.text_3, XmNexposeCallback, scale_bar_expose_cb, nullptr);

    app.text_1_gc = make_gc(app.text_1);
    app.text_2_gc = make_gc(app.text_2);
    app.text_3_gc = make_gc(app.text_3);
}

// The instruments' large type, the small "fixed" font and the "BigFont" list.
void load_fonts()
{
    Display *dpy = XtDisplay(app.toplevel);
    app.small_font = XLoadQueryFont(dpy, "fixed");
    app.big_font = XLoadQueryFont(dpy, "-*-lucida-medium-r-normal-*-*-240-*-*-*-*-iso8859-*");
    if (!app.big_font) {
        std::fprintf(stderr, "zarn: large font not found, using \"fixed\"\n");
        app.big_font = app.small_font;
    }
    if (app.big_font) {
        XmFontListEntry entry = XmFontListEntryCreate(const_cast<char *>("BigFont"),
                                                      XmFONT_IS_FONT, app.big_font);
        app.big_font_list = XmFontListAppendEntry(nullptr, entry);
        XmFontListEntryFree(&entry);
    }
}

}  // namespace


void StartupSequence(int argc, char **argv)
{
    // Profile path and colour scheme: the background is chosen before the toolkit starts.
    app.profile_path = profile_path_for_home(std::getenv("HOME"));
    bool nice = ReadSettingBool(settings::kNicecol, profile());
    TellProfileWarnings();   // what the first reading found wrong

    // Toolkit, close request and editres.
    app.toplevel = OpenToolkit(&app.app_context, "Zarn", options, XtNumber(options), &argc, argv,
                               FallbackResources(nice), applicationShellWidgetClass);
    InstallShellProtocols(app.toplevel);
    InstallExitGuard(app.app_context);

    // Coordinate form and the main window's geometry.
    app.coord_format = ReadSettingInt(settings::kDdd, profile());
    readout_datum.datum = DatumSetting(profile());
    readout_datum.ellipsoid = EllipsoidSetting(readout_datum.datum, profile());
    // A -geometry on the command line (the toolkit's own option) wins over the profile's place.
    String given = nullptr;
    XtVaGetValues(app.toplevel, XmNgeometry, &given, nullptr);
    if (!given || !*given) {
        static std::string geometry;
        geometry = ReadSetting(settings::kLayoutMain, profile());
        const Screen *screen = XtScreen(app.toplevel);
        geometry = FitGeometryText(geometry, 600, 400, WidthOfScreen(screen), HeightOfScreen(screen));
        XtVaSetValues(app.toplevel, XmNgeometry, geometry.c_str(), nullptr);
    }

    // Actions and application resources.
    XtAppAddActions(app.app_context, actions, XtNumber(actions));
    XtGetApplicationResources(app.toplevel, &app.res, app_resources, XtNumber(app_resources),
                              nullptr, 0);

    // Main window and the hover tables.
    app.main_w = XtVaCreateManagedWidget("main_w", xmMainWindowWidgetClass, app.toplevel, nullptr);
    ParseHoverTranslations();

    // Switches and units from the profile.
    read_profile_switches();
    app.units = UnitsFromText(ReadSetting(settings::kUnits, profile()).c_str());

    // Menu bar.
    app.menubar = CreateMenuBar(app.main_w);
    XtManageChild(app.menubar);

    // Work area, layout by the switches, main window areas.
    create_work_area();
    LayoutToolbar();
    LayoutStatusbar();
    XtManageChild(app.draw_w);
    XtManageChild(app.work_area);
    XtVaSetValues(app.main_w, XmNmenuBar, app.menubar, XmNworkWindow, app.work_area, nullptr);
    // The keyboard starts in the map view, where the keys pan it.
    XtVaSetValues(app.main_w, XmNinitialFocus, app.work_area, nullptr);
    XtVaSetValues(app.work_area, XmNinitialFocus, app.draw_w, nullptr);

    // Title and realisation.
    SetMainTitle("none");
    XtRealizeWidget(app.toplevel);

    // Fonts, normal mode, hidden help window.
    load_fonts();
    SetMode(1, 0);
    RunStartupStage(kStartupHelpWindow);

    // Built-in images and the toolbar buttons.
    Pixel toolbar_background = 0;
    XtVaGetValues(app.toolbar, XmNbackground, &toolbar_background, nullptr);
    LoadBuiltinImages(app.toolbar, toolbar_background);
    CreateToolbarButtons();

    // Instrument windows as their switches say.
    RunStartupStage(kStartupInstruments);

    // Map directories, their check, the current map's name.
    app.mapdir = ReadSetting(settings::kMapdir, profile());
    app.vmapdir = ReadSetting(settings::kVmapdir, profile());
    CheckMapDirectoryOrDie(app.mapdir);
    app.current_map = ReadSetting(settings::kCurrentMap, profile());

    // Splash, map pointer, heartbeat.
    ShowSplash(true);
    SetViewCursor(0);
    RunStartupStage(kStartupHeartbeat);

    // The first map opens from the loop.
    app.map_type = startup_map_type(app.mapdir, app.current_map);
    StartFirstMapTimer();
    XtAppMainLoop(app.app_context);
    std::exit(0);
}
