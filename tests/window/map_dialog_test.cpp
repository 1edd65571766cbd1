// "Select a Map" in the real viewer: the map database as a tree (a chart set as a closed folder
// of its panels, a one-panel set as a single leaf, comment and blank-led lines left out), a
// panel chosen there opening as a chart at zoom 4 exactly as GDAL decodes it, a missing file
// refused with the bell and its message, the dialog's size and place, and the [Maps] history
// kept when the same map is opened again.
#include "tests/window/raster_reference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <X11/Xlib.h>   // after gtest: its macros clash with gtest's names
#include <X11/Xutil.h>

using namespace zarn::test;

namespace {

const char kSet[] = "charts/12205/";
// K01 of the 12205 set: the first leaf of its folder.
const char kFirstPanel[] = "ROANOKE ISLAND & OREGON INLET  INSET 1";
const char kFirstPanelFile[] = "12205_5.KAP";

class MapDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb") || !have_program("gdal_translate") || !have_program("gdalinfo"))
            GTEST_SKIP() << "needs Xvfb, gdal_translate and gdalinfo";
        x = std::make_unique<XServer>();
        // A picture map to start on, so the view shows something before a chart is chosen.
        write_file(maps.file("start.des"), "Start map\nstart\n");
        std::string xpm = "/* XPM */\nstatic char *s[] = {\n\"40 30 1 1\",\n\"a c #308030\",\n";
        for (int y = 0; y < 30; ++y) xpm += "\"" + std::string(40, 'a') + (y < 29 ? "\",\n" : "\"\n");
        write_file(maps.file("start.xpm"), xpm + "};\n");
    }

    // Links every file of the real 12205 chart set into the map directory.
    bool link_chart_set()
    {
        const std::string dir = data_path(kSet);
        if (dir.empty()) return false;
        for (const auto &e : std::filesystem::directory_iterator(dir))
            std::filesystem::create_symlink(e.path(), maps.file(e.path().filename().string()));
        return true;
    }

    void start(const std::string &db, const std::string &maps_section = "current=start.des\r\n",
               const std::string &geometry = "600x400+0+0")
    {
        write_file(maps.file("map.db"), db);
        Viewer::Options o;
        o.mapdir = maps.path();
        o.sections = "[Maps]\r\n" + maps_section + "[Layout]\r\nmain=" + geometry + "\r\n";
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        ASSERT_TRUE(wait_until([&] {
            return x->title(viewer->main_window()) == "Kelvor Map Viewer - [Start map]";
        })) << x->title(viewer->main_window());
        draw = viewer->widget_window("draw_w");
        ASSERT_NE(draw, 0u);
        // The start-up splash lies over the map area (and takes the keys under the pointer):
        // a click sends it away.
        if (const XWindow s = x->find_by_instance("splash")) {
            const Rect r = x->geometry(s);
            x->click(r.x + r.width / 2, r.y + r.height / 2);
            ASSERT_TRUE(wait_until([&] { return !x->viewable(s); })) << "the splash stays";
        }
    }

    // File, Open... through its accelerator; the dialog's window.
    XWindow open_dialog()
    {
        x->point_into(draw);
        x->key("ctrl+o");
        return x->wait_window("Select a Map");
    }

    // The dialog's part of the viewer's widget tree, read afresh.
    const WidgetTree &tree()
    {
        tree_ = viewer->widgets(true);
        return tree_;
    }
    const WidgetInfo *in_dialog(const std::string &name)
    {
        for (const WidgetInfo *w : tree().find_all(name))
            if (w->path.find(".mapdialog.") != std::string::npos) return w;
        return nullptr;
    }
    const WidgetInfo *child(const WidgetInfo &parent, const std::string &name)
    {
        for (const WidgetInfo *c : tree_.children(parent))
            if (c->name == name) return c;
        return nullptr;
    }
    // The node handles ("root" folders and "f" leaves) in a node's nested outline.
    std::vector<const WidgetInfo *> nodes_of(const WidgetInfo &node)
    {
        std::vector<const WidgetInfo *> out;
        if (const WidgetInfo *outline = child(node, "outline"))
            for (const WidgetInfo *c : tree_.children(*outline)) out.push_back(c);
        return out;
    }

    // Where `text` is drawn in the dialog, in root coordinates; nothing when not shown.
    std::optional<Rect> text_in(XWindow dialog, const std::string &text)
    {
        std::optional<Rect> at;
        wait_until([&] { return (at = x->find_text(x->capture(dialog), text)).has_value(); },
                   milliseconds(10000));
        if (!at) return at;
        const Rect d = x->geometry(dialog);
        return Rect{d.x + at->x, d.y + at->y, at->width, at->height};
    }
    void click_centre(const Rect &r) { x->click(r.x + r.width / 2, r.y + r.height / 2); }
    // Clicks in a quick run; the run starts once the toolkit's multi-click time (200 ms)
    // has passed since the last run, so runs are not counted as one.
    void clicks(const Rect &r, int n)
    {
        while (std::chrono::steady_clock::now() - last_clicks_ < milliseconds(300))
            x->sync();
        for (int i = 0; i < n; ++i) click_centre(r);
        last_clicks_ = std::chrono::steady_clock::now();
    }
    void double_click(const Rect &r) { clicks(r, 2); }
    void press_button(const std::string &name)
    {
        const WidgetInfo *b = in_dialog(name);
        ASSERT_TRUE(b && b->window > 2) << "no button " << name;
        click_centre(x->geometry(b->window));
    }

    // Waits until the view shows `chart` (a file of the map directory) at zoom 4 from its
    // top-left corner; the mismatch otherwise.
    std::string shows_chart_at_zoom4(const std::string &chart)
    {
        const std::string file = maps.file(chart);
        int w = 0, h = 0;
        if (!gdal_size(file, w, h)) return "gdalinfo cannot read " + file;
        const Rect v = x->geometry(draw);
        std::string error;
        const MapWindow ref = gdal_window(file, 0, 0, v.width * 4, v.height * 4, w, h,
                                          {"-expand", "rgb"}, work.path(), error);
        if (!error.empty()) return error;
        std::string why;
        if (!wait_until([&] {
                return (why = raster_view_mismatch(x->capture(x->geometry(draw)), ref, 0, 0, 4,
                                                   w, h)).empty();
            }))
            viewer->save_screenshot("map-dialog-" + chart);
        return why;
    }

    std::unique_ptr<XServer> x;
    TempDir maps, work;
    std::unique_ptr<Viewer> viewer;
    XWindow draw = 0;

private:
    WidgetTree tree_;
    std::chrono::steady_clock::time_point last_clicks_{};
};

TEST_F(MapDialogTest, ChartSetIsAClosedFolderOfItsElevenPanelsAndCommentLinesAreLeftOut)
{
    if (!link_chart_set()) GTEST_SKIP() << "real chart set not found: " << kSet;
    ASSERT_NO_FATAL_FAILURE(start("# comment.des A commented-out map\n"
          " blank.des A space-led line\n"
          "\tblank.des A tab-led line\n"
          "\n"
          "12205.BSB NOAA 12205\n"
          "start.des Start map\n"));
    const XWindow dialog = open_dialog();
    ASSERT_NE(dialog, 0u);

    // Maps holds the folder and the plain map, nothing from the skipped lines.
    const WidgetInfo *maps_node = in_dialog("root");
    ASSERT_NE(maps_node, nullptr);
    const auto top = nodes_of(*maps_node);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]->name, "root");
    EXPECT_EQ(top[1]->name, "f");
    const auto panels = nodes_of(*top[0]);
    EXPECT_EQ(panels.size(), 11u);
    for (const WidgetInfo *p : panels) EXPECT_EQ(p->name, "f");
    for (const char *text : {"Maps", "NOAA 12205", "Start map"})
        EXPECT_TRUE(text_in(dialog, text)) << text;
    EXPECT_FALSE(x->find_text(x->capture(dialog), "commented"));
    EXPECT_FALSE(x->find_text(x->capture(dialog), "led line"));

    // Closed: its panels are not on the screen.
    EXPECT_FALSE(x->find_text(x->capture(dialog), "ROANOKE"));
    // The open root "Maps" shows the open-folder icon; the closed folder another one.
    // (Windows are kept, not tree entries: each fresh read of the tree replaces those.)
    const WidgetInfo *folder_label = child(*top[0], "label");
    const WidgetInfo *maps_label = child(*maps_node, "label");
    ASSERT_TRUE(folder_label && folder_label->window > 2 && maps_label && maps_label->window > 2);
    const XWindow folder_icon = folder_label->window, maps_icon = maps_label->window;
    const auto icon_open = [&] {
        const Image folder = x->capture(folder_icon);
        return folder.dark_pixels() > 0 && folder == x->capture(maps_icon);
    };
    const auto icon_closed = [&] {
        const Image folder = x->capture(folder_icon);
        return folder.dark_pixels() > 0 && !(folder == x->capture(maps_icon));
    };
    EXPECT_TRUE(wait_until(icon_closed));

    // A double click on the folder's name opens it: the first panels show, the icon changes.
    const auto folder_text = text_in(dialog, "NOAA 12205");
    ASSERT_TRUE(folder_text);
    double_click(*folder_text);
    EXPECT_TRUE(text_in(dialog, "ROANOKE ISLAND")) << "the folder did not open";
    EXPECT_TRUE(text_in(dialog, "SCUPPERNONG RIVER"));
    EXPECT_TRUE(wait_until(icon_open)) << "the icon stayed closed";
    // The tree read afresh (the viewer answers only after it handled the clicks): the
    // folder's outline and its panels' rows are now on the screen.
    tree();
    const WidgetInfo *folder = nodes_of(*in_dialog("root"))[0];
    const WidgetInfo *folder_outline = child(*folder, "outline");
    ASSERT_TRUE(folder_outline && folder_outline->window > 2);
    const XWindow outline_window = folder_outline->window;
    EXPECT_TRUE(x->viewable(outline_window));
    int shown = 0;
    for (const WidgetInfo *p : nodes_of(*folder)) shown += p->window > 2 && x->viewable(p->window);
    EXPECT_GE(shown, 3);

    // A second double click closes it again; a triple click opens it, once.
    double_click(*folder_text);
    tree();
    EXPECT_FALSE(x->viewable(outline_window));
    EXPECT_TRUE(wait_until(icon_closed));
    EXPECT_TRUE(wait_until([&] { return !x->find_text(x->capture(dialog), "ROANOKE"); }));
    clicks(*folder_text, 3);
    tree();
    EXPECT_TRUE(x->viewable(outline_window)) << "a triple click left the folder closed";
    EXPECT_TRUE(text_in(dialog, "ROANOKE ISLAND"));
    EXPECT_TRUE(wait_until(icon_open));

    // Cancel, and the dialog shows the database read afresh the same way: the set a closed
    // folder of eleven, the plain map a plain leaf.
    press_button("Cancel");
    ASSERT_TRUE(wait_until([&] { return !x->exists(dialog) || !x->viewable(dialog); }));
    const XWindow again = open_dialog();
    ASSERT_NE(again, 0u);
    ASSERT_TRUE(text_in(again, "NOAA 12205"));
    const WidgetInfo *root_again = in_dialog("root");
    ASSERT_NE(root_again, nullptr);
    const auto top_again = nodes_of(*root_again);
    ASSERT_EQ(top_again.size(), 2u);
    EXPECT_EQ(top_again[0]->name, "root");
    EXPECT_EQ(top_again[1]->name, "f");
    EXPECT_EQ(nodes_of(*top_again[0]).size(), 11u);
    EXPECT_FALSE(x->find_text(x->capture(again), "ROANOKE"));
}

TEST_F(MapDialogTest, OkOnAPanelOpensItAsAChartAtZoom4AndReopeningKeepsTheHistory)
{
    if (!link_chart_set()) GTEST_SKIP() << "real chart set not found: " << kSet;
    ASSERT_NO_FATAL_FAILURE(start("12205.BSB NOAA 12205\nstart.des Start map\n",
          "current=start.des\r\nmap1=older.des\r\nmap2=oldest.des\r\n"));
    XWindow dialog = open_dialog();
    ASSERT_NE(dialog, 0u);
    const auto folder_text = text_in(dialog, "NOAA 12205");
    ASSERT_TRUE(folder_text);
    double_click(*folder_text);
    const auto leaf = text_in(dialog, "ROANOKE ISLAND");
    ASSERT_TRUE(leaf) << "the folder did not open";

    // OK with nothing selected only rings.
    int bells = x->bells();
    press_button("OK");
    EXPECT_TRUE(wait_until([&] { return x->bells() == bells + 1; }));
    EXPECT_TRUE(x->viewable(dialog));

    // One click selects the leaf: its text shows in reversed colours.
    // (Dark text on a light ground before; a dark ground after.)
    const auto dark_share = [&] {
        return double(x->capture(*leaf).dark_pixels()) / (leaf->width * leaf->height);
    };
    ASSERT_LT(dark_share(), 0.5);
    click_centre(*leaf);
    EXPECT_TRUE(wait_until([&] { return dark_share() > 0.5; }))
        << "the selected leaf kept its colours: " << dark_share();
    bells = x->bells();
    press_button("OK");
    EXPECT_TRUE(wait_until([&] { return !x->exists(dialog) || !x->viewable(dialog); }));
    EXPECT_TRUE(wait_until([&] {
        return x->title(viewer->main_window()) ==
               std::string("Kelvor Map Viewer - [") + kFirstPanel + "]";
    })) << x->title(viewer->main_window());
    EXPECT_EQ(shows_chart_at_zoom4(kFirstPanelFile), "");
    EXPECT_EQ(x->bells(), bells);

    // Pan away, then open the same panel again, this time by a double click on its leaf:
    // it opens afresh at zoom 4 from the corner.
    const Rect v = x->geometry(draw);
    const Image at_corner = x->capture(v);
    x->click(v.x + v.width - 20, v.y + v.height - 20);
    ASSERT_TRUE(wait_until([&] { return !(x->capture(v) == at_corner); })) << "no pan";
    dialog = open_dialog();
    ASSERT_NE(dialog, 0u);
    const auto folder_again = text_in(dialog, "NOAA 12205");
    ASSERT_TRUE(folder_again);
    double_click(*folder_again);
    const auto leaf_again = text_in(dialog, "ROANOKE ISLAND");
    ASSERT_TRUE(leaf_again);
    double_click(*leaf_again);
    EXPECT_TRUE(wait_until([&] { return !x->exists(dialog) || !x->viewable(dialog); }));
    EXPECT_EQ(shows_chart_at_zoom4(kFirstPanelFile), "");

    // The history moved once, for the first opening only; the profile is read after quitting.
    const auto st = viewer->close();
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(viewer->profile_value("Maps", "current"), lower_case(kFirstPanelFile));
    EXPECT_EQ(viewer->profile_value("Maps", "map1"), "start.des");
    EXPECT_EQ(viewer->profile_value("Maps", "map2"), "older.des");
    EXPECT_EQ(viewer->profile_value("Maps", "map3"), "oldest.des");
    EXPECT_EQ(viewer->profile_value("Maps", "map4").value_or(""), "");
}

// A chart of our own: a 320 x 200 picture of colour bands titled "Little Harbour", encoded by
// zarn-tool into the map directory under `name`.
void make_little_chart(const TempDir &work, const TempDir &maps, const std::string &name)
{
    std::string ppm = "P6\n320 200\n255\n";
    for (int y = 0; y < 200; ++y)
        for (int c = 0; c < 320; ++c) {
            const bool land = (c / 40 + y / 25) % 2;
            ppm += land ? std::string("\xc8\xb4\x64") : std::string("\x50\x8c\xdc");
        }
    write_file(work.file("little.ppm"), ppm);
    const auto enc = run({ZARN_TOOL_BIN, "kap", "encode", "--title", "Little Harbour",
                          "--ref", "0,0,37.0,-76.0", "--ref", "320,0,37.0,-75.9",
                          "--ref", "0,200,36.9,-76.0", "--ref", "320,200,36.9,-75.9",
                          work.file("little.ppm"), maps.file(name)});
    ASSERT_EQ(enc.status, 0) << enc.err;
}

TEST_F(MapDialogTest, OnePanelSetIsOneLeafAndOpensItsUpperCaseNamedPanelAsAChart)
{
    ASSERT_NO_FATAL_FAILURE(make_little_chart(work, maps, "little.kap"));
    // The set names its panel in upper case, as chart CDs do; the file is lower case.
    write_file(maps.file("little.bsb"),
               "!\r\nCRR/A test set\r\nCHT/NA=LITTLE SET,NU=1\r\nCHK/1,1\r\n"
               "K01/NA=Little panel,NU=1,TY=BASE,FN=LITTLE.KAP\r\n");
    ASSERT_NO_FATAL_FAILURE(start("little.bsb The little set\nstart.des Start map\n"));
    const XWindow dialog = open_dialog();
    ASSERT_NE(dialog, 0u);

    const WidgetInfo *maps_node = in_dialog("root");
    ASSERT_NE(maps_node, nullptr);
    const auto top = nodes_of(*maps_node);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]->name, "f") << "a one-panel set is a leaf, not a folder";
    EXPECT_FALSE(x->find_text(x->capture(dialog), "The little set"));
    const auto leaf = text_in(dialog, "Little panel");
    ASSERT_TRUE(leaf);

    double_click(*leaf);
    EXPECT_TRUE(wait_until([&] { return !x->exists(dialog) || !x->viewable(dialog); }));
    EXPECT_TRUE(wait_until([&] {
        return x->title(viewer->main_window()) == "Kelvor Map Viewer - [Little Harbour]";
    })) << x->title(viewer->main_window());
    EXPECT_EQ(shows_chart_at_zoom4("little.kap"), "");
    EXPECT_TRUE(wait_until([&] { return viewer->profile_value("Maps", "current") == "little.kap"; }))
        << viewer->profile();
}

TEST_F(MapDialogTest, PanelRecordWithoutFileNameIsReportedAndItsLeafOnlyRings)
{
    // K02 lacks its FN= field: reported when the dialog reads the database, in a message
    // above the dialog (it is modal: under the dialog nothing could be used); the leaf stays.
    write_file(maps.file("pair.bsb"),
               "!\r\nCHT/NA=PAIR,NU=2\r\nCHK/2,1,2\r\n"
               "K01/NA=First panel,NU=1,TY=BASE,FN=first.kap\r\n"
               "K02/NA=Second panel,NU=2,TY=BASE\r\n");
    write_file(maps.file("first.kap"), "");
    ASSERT_NO_FATAL_FAILURE(start("pair.bsb The pair\nstart.des Start map\n"));
    x->point_into(draw);
    x->key("ctrl+o");
    const XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u) << "no report of the missing FN=";
    for (const char *line : {"No BSB FN= record!", "Please report this error!"})
        EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(err), line).has_value(); }))
            << "not shown: " << line;
    std::optional<Rect> ok;
    ASSERT_TRUE(wait_until([&] { return (ok = x->find_text(x->capture(err), "OK")).has_value(); }));
    const Rect e = x->geometry(err);
    x->click(e.x + ok->x + ok->width / 2, e.y + ok->y + ok->height / 2);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(err); }));

    const XWindow dialog = x->wait_window("Select a Map");
    ASSERT_NE(dialog, 0u);
    const auto folder = text_in(dialog, "The pair");
    ASSERT_TRUE(folder);
    double_click(*folder);
    const auto second = text_in(dialog, "Second panel");
    ASSERT_TRUE(second) << "the panel without a file name has no leaf";
    EXPECT_TRUE(text_in(dialog, "First panel"));
    const int bells = x->bells();
    double_click(*second);
    EXPECT_TRUE(wait_until([&] { return x->bells() == bells + 1; })) << x->bells() - bells;
    EXPECT_TRUE(x->viewable(dialog));
    EXPECT_EQ(x->title(viewer->main_window()), "Kelvor Map Viewer - [Start map]");
}

TEST_F(MapDialogTest, PanelThatDoesNotOpenIsReportedAndTheShownMapStaysCurrent)
{
    const std::string tif = data_path("geotiff/CoastwatchSST-geotiff.tif");
    if (tif.empty()) GTEST_SKIP() << "real GeoTIFF not found";
    // Start on a GeoTIFF, whose file is released when the next map is opened.
    std::filesystem::create_symlink(tif, maps.file("coast.tif"));
    write_file(maps.file("coast.des"), "Start map\ncoast.tif\nDRG\n383000N0763000W, 0, 0\n"
                                       "370000N0750000W, 500, 400\n\n");
    write_file(maps.file("broken.kap"), "not a chart at all\n");
    write_file(maps.file("broken.bsb"),
               "!\r\nCHK/1,1\r\nK01/NA=Broken panel,NU=1,FN=broken.kap\r\n");
    ASSERT_NO_FATAL_FAILURE(start("broken.bsb Broken\ncoast.des Start map\n", "current=coast.des\r\n"));
    const Rect v = x->geometry(draw);
    const Rgb background = Rgb::hex(0xD6E3FF);
    // The GeoTIFF is drawn: 128 x 101 view pixels of it, background beside them.
    ASSERT_TRUE(wait_until([&] {
        const Image shot = x->capture(v);
        return shot.at(v.width - 5, v.height - 5) == background && !(shot.at(60, 50) == background);
    }));
    const XWindow dialog = open_dialog();
    ASSERT_NE(dialog, 0u);
    const auto leaf = text_in(dialog, "Broken panel");
    ASSERT_TRUE(leaf);
    double_click(*leaf);
    const XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u);
    EXPECT_TRUE(wait_until([&] {
        return x->find_text(x->capture(err), "Can't read the BSB map file!").has_value();
    }));
    std::optional<Rect> ok;
    ASSERT_TRUE(wait_until([&] { return (ok = x->find_text(x->capture(err), "OK")).has_value(); }));
    const Rect e = x->geometry(err);
    x->click(e.x + ok->x + ok->width / 2, e.y + ok->y + ok->height / 2);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(err); }));
    ASSERT_TRUE(wait_until([&] { return !x->exists(dialog) || !x->viewable(dialog); }));
    EXPECT_EQ(x->title(viewer->main_window()), "Kelvor Map Viewer - [Start map]");
    x->move(1015, 760);
    Image kept;
    ASSERT_TRUE(wait_until([&] {
        kept = x->capture(v);
        return !(kept.at(60, 50) == background);
    })) << "the picture was lost";

    // The start map is current again, whole: zooming out works on it without a bell.
    const std::vector<XWindow> tools = viewer->toolbar_buttons();
    ASSERT_EQ(tools.size(), 12u);
    const Rect zoom_out = x->geometry(tools[9]);
    const int bells = x->bells();
    x->click(zoom_out.x + zoom_out.width / 2, zoom_out.y + zoom_out.height / 2);
    x->move(1015, 760);
    EXPECT_TRUE(wait_until([&] { return !(x->capture(v) == kept); })) << "the shown map did not zoom out";
    viewer->widgets(true);   // the viewer has handled the click once it answers
    EXPECT_EQ(x->bells(), bells);
    EXPECT_EQ(x->find_window("Error"), 0u) << "a message about a map that is not open";
    EXPECT_EQ(viewer->profile_value("Maps", "current"), "coast.des");
}

TEST_F(MapDialogTest, MissingFileRingsShowsTheCheckTextAndKeepsTheDialogUntilCancel)
{
    ASSERT_NO_FATAL_FAILURE(start("gone.des A map that is not there\nstart.des Start map\n"));
    const XWindow dialog = open_dialog();
    ASSERT_NE(dialog, 0u);
    const auto leaf = text_in(dialog, "A map that is not there");
    ASSERT_TRUE(leaf);
    const int bells = x->bells();
    double_click(*leaf);

    const XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u) << "no error dialog";
    for (const std::string &line : {std::string("File does not exist:"), maps.path() + "/gone.des"})
        EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(err), line).has_value(); }))
            << "not shown: " << line;
    EXPECT_TRUE(wait_until([&] { return x->bells() == bells + 1; })) << x->bells() - bells;
    EXPECT_TRUE(x->viewable(dialog));
    EXPECT_EQ(x->title(viewer->main_window()), "Kelvor Map Viewer - [Start map]");

    // Dismiss the message; Cancel then closes the dialog and nothing else changes.
    std::optional<Rect> ok;
    ASSERT_TRUE(wait_until([&] { return (ok = x->find_text(x->capture(err), "OK")).has_value(); }));
    const Rect e = x->geometry(err);
    x->click(e.x + ok->x + ok->width / 2, e.y + ok->y + ok->height / 2);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(err); }));
    press_button("Cancel");
    EXPECT_TRUE(wait_until([&] { return !x->exists(dialog) || !x->viewable(dialog); }));
    EXPECT_EQ(x->title(viewer->main_window()), "Kelvor Map Viewer - [Start map]");
    EXPECT_EQ(viewer->profile_value("Maps", "current"), "start.des");

    // Only one dialog at a time, and a new one can open after Cancel.
    const XWindow again = open_dialog();
    ASSERT_NE(again, 0u);
    x->point_into(draw);
    x->key("ctrl+o");
    viewer->widgets(true);   // the viewer has handled the key once it answers
    int dialogs = 0;
    for (XWindow w : x->top_levels()) dialogs += x->viewable(w) && x->title(w) == "Select a Map";
    EXPECT_EQ(dialogs, 1);

    // Closed by the window manager, it goes too, and the next one opens.
    x->close_window(again);
    ASSERT_TRUE(wait_until([&] { return !x->exists(again) || !x->viewable(again); }));
    EXPECT_NE(open_dialog(), 0u) << "no dialog after one was closed by the window manager";
    EXPECT_TRUE(viewer->running());
}

TEST_F(MapDialogTest, DialogIs330By305AtTheMainWindowsPosition)
{
    ASSERT_NO_FATAL_FAILURE(start("start.des Start map\n", "current=start.des\r\n", "600x400+130+70"));
    const XWindow dialog = open_dialog();
    ASSERT_NE(dialog, 0u);
    const Rect main = x->geometry(viewer->main_window());
    const Rect d = x->geometry(dialog);
    EXPECT_EQ(d.width, 330);
    EXPECT_EQ(d.height, 305);
    EXPECT_EQ(d.x, main.x);
    EXPECT_EQ(d.y, main.y);
    for (const char *b : {"OK", "Cancel", "Help"}) EXPECT_TRUE(text_in(dialog, b)) << b;
}

// A single chart listed in map.db by its own upper-case name opens as a chart; a file of no
// known kind listed there is named in a message and the view keeps its map.
TEST_F(MapDialogTest, SingleChartEntryOpensAsAChartAndAnUnknownFileIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(make_little_chart(work, maps, "LITTLE.KAP"));
    write_file(maps.file("photo.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    ASSERT_NO_FATAL_FAILURE(
        start("photo.png A photograph\nLITTLE.KAP Little chart\nstart.des Start map\n"));

    XWindow dialog = open_dialog();
    ASSERT_NE(dialog, 0u);
    auto leaf = text_in(dialog, "A photograph");
    ASSERT_TRUE(leaf);
    double_click(*leaf);
    const XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u) << viewer->output();
    EXPECT_TRUE(text_in(err, maps.file("photo.png"))) << "the message does not name the file";
    EXPECT_EQ(x->title(viewer->main_window()), "Kelvor Map Viewer - [Start map]");
    x->point_into(err);
    x->key("Return");
    ASSERT_TRUE(wait_until([&] { return !x->viewable(err); }));

    dialog = open_dialog();
    ASSERT_NE(dialog, 0u);
    leaf = text_in(dialog, "Little chart");
    ASSERT_TRUE(leaf);
    double_click(*leaf);
    EXPECT_TRUE(wait_until([&] {
        return x->title(viewer->main_window()) == "Kelvor Map Viewer - [Little Harbour]";
    })) << x->title(viewer->main_window());
    EXPECT_EQ(shows_chart_at_zoom4("LITTLE.KAP"), "");
}

// Panels that share one title show their file names; the dialog can be made larger, and its
// list grows with it.
TEST_F(MapDialogTest, RepeatedTitlesShowTheirFileNamesAndTheDialogGrows)
{
    write_file(maps.file("three.bsb"),
               "!\r\nCRR/A test set\r\nCHT/NA=THREE,NU=1\r\nCHK/3,1,2,3\r\n"
               "K01/NA=Main chart,NU=1,TY=BASE,FN=THREE_1.KAP\r\n"
               "K02/NA=Inlets inset,NU=2,TY=INSET,FN=THREE_2.KAP\r\n"
               "K03/NA=Inlets inset,NU=3,TY=INSET,FN=THREE_3.KAP\r\n");
    ASSERT_NO_FATAL_FAILURE(start("three.bsb Three panels\nstart.des Start map\n"));
    const XWindow dialog = open_dialog();
    ASSERT_NE(dialog, 0u);
    const auto set = text_in(dialog, "Three panels");
    ASSERT_TRUE(set);
    double_click(*set);
    EXPECT_TRUE(text_in(dialog, "Main chart"));
    EXPECT_TRUE(text_in(dialog, "Inlets inset (THREE_2.KAP)"));
    EXPECT_TRUE(text_in(dialog, "Inlets inset (THREE_3.KAP)"));
    EXPECT_FALSE(x->find_text(x->capture(dialog), "Main chart (")) << "a unique title is left as it is";

    // A window manager honours the size hints: the dialog may grow.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x->dpy(), dialog, &hints, &supplied));
    EXPECT_FALSE((hints.flags & PMaxSize) && hints.max_width <= 330 && hints.max_height <= 305)
        << "the dialog cannot be made larger";
    const WidgetInfo *scroller = in_dialog("scroller");
    ASSERT_TRUE(scroller && scroller->window > 2);
    const Rect before = x->geometry(scroller->window);
    Rect bigger = x->geometry(dialog);
    bigger.width += 200;
    bigger.height += 150;
    x->move_resize(dialog, bigger);
    EXPECT_TRUE(wait_until([&] {
        const Rect now = x->geometry(scroller->window);
        return now.width >= before.width + 150 && now.height >= before.height + 100;
    })) << "the list did not grow with the dialog " << viewer->save_screenshot("map-dialog-grown");
}

}  // namespace
