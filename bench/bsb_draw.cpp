// The chart driver's drawing of a 1024 x 768 view on the largest real NOAA panel (12205_1,
// 13181 x 5846) at zoom 1, 4 and 12, on a private Xvfb: decode of the band, colour
// allocation, the XImage and XPutImage into the view's pixmap, and the refresh of the window.
// The process's peak resident memory with the chart open is reported beside it.
#include "shell/app_state.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "raster/bsb_driver.h"
#include "raster/kap.h"
#include "resources/builtin_images.h"

#include "bench/support/bench_stats.h"
#include "tests/harness/harness.h"

#include <benchmark/benchmark.h>

#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include <exception>
#include <memory>
#include <string>

using zarn::bench::PeakResidentKb;

namespace {

constexpr int kViewW = 1024, kViewH = 768;

// A private Xvfb (the test harness's) with an Xt connection to it.
struct Session {
    std::unique_ptr<zarn::test::XServer> server;
    XtAppContext context = nullptr;
    Display *dpy = nullptr;
    std::string error;

    Session()
    {
        try {
            server = std::make_unique<zarn::test::XServer>();
        } catch (const std::exception &e) {
            error = e.what();
            return;
        }
        XtToolkitInitialize();
        context = XtCreateApplicationContext();
        int argc = 0;
        dpy = XtOpenDisplay(context, server->display_name().c_str(), "zarn", "Zarn", nullptr, 0, &argc, nullptr);
        if (!dpy) error = "cannot open " + server->display_name();
    }
    ~Session()
    {
        if (app.toplevel) XtDestroyWidget(app.toplevel);
        if (dpy) XtCloseDisplay(dpy);
    }
};

void BM_BsbDriverDraw(benchmark::State &state)
{
    static Session s;
    if (!s.error.empty()) { state.SkipWithError(s.error.c_str()); return; }
    static bool ready = false;
    if (!ready) {
        app.toplevel = XtVaAppCreateShell("zarn", "Zarn", applicationShellWidgetClass, s.dpy, XmNwidth,
                                          kViewW, XmNheight, kViewH, nullptr);
        app.draw_w = XtVaCreateManagedWidget("draw_w", xmDrawingAreaWidgetClass, app.toplevel, XmNwidth,
                                             kViewW, XmNheight, kViewH, XmNmarginWidth, 0,
                                             XmNmarginHeight, 0, nullptr);
        MapViewCreate(app.draw_w);
        XtRealizeWidget(app.toplevel);
        LoadBuiltinImages(app.toplevel, BlackPixelOfScreen(XtScreen(app.toplevel)));
        // Let the shell settle its geometry before the first drawing.
        XSync(s.dpy, False);
        while (XtAppPending(s.context)) XtAppProcessEvent(s.context, XtIMAll);
        app.view_width = kViewW;
        app.view_height = kViewH;
        app.mapdir = std::string(ZARN_DATA_DIR) + "/charts/12205";
        app.map_type = MAP_BSB;
        curmap.file = "12205_1.kap";
        std::string name = "12205_1.kap", title;
        if (!open_chart_panel(name, title) || !MapDriverFor(MAP_BSB).open(curmap)) {
            state.SkipWithError("cannot open the chart 12205_1");
            return;
        }
        ready = true;
    }
    app.zoom = static_cast<int16_t>(state.range(0));
    // A view in the middle of the chart, so every row and column of the view is chart.
    app.origin_x = std::max(0, 13181 / 2 - kViewW * app.zoom / 2);
    app.origin_y = std::max(0, 5846 / 2 - kViewH * app.zoom / 2);
    for (auto _ : state) {
        MapDriverFor(MAP_BSB).draw(0);
        XSync(s.dpy, False);
    }
    state.counters["peak_MB"] = double(PeakResidentKb()) / 1024.0;
}

}  // namespace

BENCHMARK(BM_BsbDriverDraw)->Arg(1)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)->Repetitions(9)
    ->ReportAggregatesOnly(true)->UseRealTime();

BENCHMARK_MAIN();
