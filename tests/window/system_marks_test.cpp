// Marks of a system-wide map directory, which a normal user cannot write: the viewer, run as
// such a user, shows them beside the user's own (from the user's data directory), saves the
// lines the user draws there, reads both again at Discard Changes, and leaves the
// system-wide file byte for byte as it was.
#include "tests/window/dialog_steps.h"
#include "tests/window/marks_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zarn::test;

namespace {

const char kChart[] = "12205_1.KAP";
const char kGeometry[] = "700x560+0+0";

// Where the lines go in the map area: the system's, the user's, the one the user draws, and
// an imported marker file's (which Discard Changes removes).
struct At {
    int x, y;
};
const At kSystemLine{100, 100}, kUserLine{100, 250}, kNewLine{100, 400}, kMarkerLine{350, 100};

// The records "complex 2" and its two points of an object file text, in order.
std::vector<std::string> line_records(const std::string &file)
{
    static const std::regex line("complex 2\n\t\\d{6}[NS]\\d{7}[EW]\n\t\\d{6}[NS]\\d{7}[EW]\n");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(file.begin(), file.end(), line); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// A line's points whichever way round it was written (each save writes a line last point
// first, so a line read and saved again is reversed).
std::vector<std::string> points_of(const std::string &record)
{
    std::vector<std::string> p;
    for (size_t at = record.find('\t'); at != std::string::npos; at = record.find('\t', at + 1))
        p.push_back(record.substr(at + 1, record.find('\n', at) - at - 1));
    std::sort(p.begin(), p.end());
    return p;
}

// The real user id of a running process, from /proc; -1 when it cannot be read.
long real_uid(pid_t pid)
{
    const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("\nUid:");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 5);
}

void chown_tree(const std::string &top, uid_t uid, gid_t gid)
{
    ASSERT_EQ(::lchown(top.c_str(), uid, gid), 0) << top;
    for (const auto &e : std::filesystem::recursive_directory_iterator(top))
        ASSERT_EQ(::lchown(e.path().c_str(), uid, gid), 0) << e.path();
}

class SystemMarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        chart = data_path(std::string("charts/12205/") + kChart);
        if (chart.empty()) GTEST_SKIP() << "real chart not found: " << kChart;
        // Only root can make a map directory another user may not write, and start the
        // viewer as that user.
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: the test runs the viewer as the user nobody beside a "
                            "root-owned map directory";
        if (!have_program("setpriv")) GTEST_SKIP() << "needs setpriv (util-linux) to run the viewer as nobody";
        const passwd *pw = ::getpwnam("nobody");
        if (!pw || pw->pw_uid == 0) GTEST_SKIP() << "no unprivileged user nobody on this machine";
        uid = pw->pw_uid;
        gid = pw->pw_gid;
        as_user = {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                   "--clear-groups", "--"};
        // The drop itself must work here, and the chart must be readable by that user.
        std::vector<std::string> probe = as_user;
        probe.insert(probe.end(), {"test", "-r", chart});
        const RunResult r = run(probe);
        if (r.status != 0)
            GTEST_SKIP() << "cannot run a program as nobody reading the chart (" << chart
                         << "): status " << r.status << " " << r.err;
        // The harness's Xvfb runs without an authority file, so it takes local clients of
        // any user.
        x = std::make_unique<XServer>();
    }

    // The viewer as nobody on the system-wide directory, with a HOME of its own and the
    // user's data directory `data_home` (XDG_DATA_HOME; "" = unset, so ~/.local/share),
    // where the user's object file holds `user_file`; `marker_file` is a marker file in HOME
    // for File, Import Markers.
    std::unique_ptr<Drawer> start_as_user(const std::string &data_home, const std::string &user_file,
                                          const std::string &marker_file)
    {
        Viewer::Options o;
        o.run_under = as_user;
        o.env = {{"XDG_DATA_HOME", data_home}};
        const uid_t u = uid;
        const gid_t g = gid;
        o.prepare = [=](const std::string &home) {
            const std::string dir = (data_home.empty() ? home + "/.local/share" : data_home) + "/zarn";
            std::filesystem::create_directories(dir);
            write_file(dir + "/zarn.obj", user_file);
            write_file(home + "/marks.zmar", marker_file);
            chown_tree(home, u, g);
            if (!data_home.empty()) chown_tree(data_home, u, g);
        };
        return std::make_unique<Drawer>(*x, system.path(), kGeometry, o);
    }

    std::string chart;
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<std::string> as_user;
    TempDir scratch, system;
    std::unique_ptr<XServer> x;
};

TEST_F(SystemMarksTest, AUserSeesTheSystemMarksAndSavesOwnOnesInTheDataDirectory)
{
    // Two lines drawn by root on a map directory of its own give the records of the
    // fixture at known places of the view.
    write_file(scratch.file("map.db"), "");
    std::filesystem::create_symlink(chart, scratch.file(kChart));
    {
        Drawer d(*x, scratch.path(), kGeometry);
        ASSERT_NO_FATAL_FAILURE(d.start());
        for (At a : {kSystemLine, kUserLine, kNewLine, kMarkerLine})
            ASSERT_EQ(d.red_on_line(a.x, a.y), 0u) << "the chart itself is red where a line goes";
        ASSERT_NO_FATAL_FAILURE(d.draw_line(kSystemLine.x, kSystemLine.y));
        ASSERT_NO_FATAL_FAILURE(d.draw_line(kUserLine.x, kUserLine.y));
        ASSERT_NO_FATAL_FAILURE(d.draw_line(kMarkerLine.x, kMarkerLine.y));
        const auto st = d.v->close();
        ASSERT_TRUE(st && st->exited && st->code == 0) << d.v->output();
    }
    const std::vector<std::string> drawn = line_records(read_file(scratch.file("zarn.obj")));
    ASSERT_EQ(drawn.size(), 3u) << read_file(scratch.file("zarn.obj"));

    // The system-wide directory, as an installation leaves it: root's, 0755, its object
    // file 0644 holding the first line.
    write_file(system.file("map.db"), "");
    std::filesystem::create_symlink(chart, system.file(kChart));
    const std::string system_file = "zarn.obj 1\n" + drawn[0];
    write_file(system.file("zarn.obj"), system_file);
    ASSERT_EQ(::chmod(system.file("zarn.obj").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(system.path().c_str(), 0755), 0);
    const std::string user_file = "zarn.obj 1\n" + drawn[1];

    // The user's data directory named by XDG_DATA_HOME, and its default under HOME.
    struct Case {
        const char *name;
        bool xdg;
    };
    for (const Case c : {Case{"XDG_DATA_HOME", true}, Case{"~/.local/share", false}}) {
        SCOPED_TRACE(c.name);
        TempDir data;
        const std::unique_ptr<Drawer> d = start_as_user(c.xdg ? data.path() : "", user_file,
                                                          "zarn.obj 1\n" + drawn[2]);
        const std::string user_obj =
            (c.xdg ? data.path() : d->v->home() + "/.local/share") + "/zarn/zarn.obj";
        ASSERT_NO_FATAL_FAILURE(d->start());
        ASSERT_EQ(real_uid(d->v->process().pid()), long(uid)) << "the viewer does not run as nobody";
        // Both sets are shown.
        EXPECT_TRUE(wait_until([&] {
            return d->red_on_line(kSystemLine.x, kSystemLine.y) > 10 && d->red_on_line(kUserLine.x, kUserLine.y) > 10;
        })) << "system line " << d->red_on_line(kSystemLine.x, kSystemLine.y) << ", user line "
            << d->red_on_line(kUserLine.x, kUserLine.y) << " red pixels " << d->v->save_screenshot("system-marks");
        ASSERT_NO_FATAL_FAILURE(d->draw_line(kNewLine.x, kNewLine.y));
        DialogSteps steps(*x, *d->v);
        // File, Discard Changes takes the marks again from both places (the new line kept by
        // File, Save, that is all three): seen once the imported marker it removes has gone.
        ASSERT_TRUE(steps.menu_item("file", "Save"));
        ASSERT_TRUE(wait_until([&] { return line_records(read_file(user_obj)).size() == 2; }))
            << read_file(user_obj) << d->v->output();
        ASSERT_TRUE(steps.menu_item("file", "Import Markers"));
        const XWindow dialog = x->wait_window("Select a marker file");
        ASSERT_NE(dialog, 0u) << d->v->save_screenshot("system-marks-import");
        const WidgetInfo *list = x->widget_tree(dialog).find("ItemsList");
        ASSERT_NE(list, nullptr);
        const Rect r = x->geometry(list->window);
        x->click(r.x + 20, r.y + 8);   // the only file, twice: opened
        x->click(r.x + 20, r.y + 8);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(dialog); }));
        ASSERT_TRUE(wait_until([&] { return d->red_on_line(kMarkerLine.x, kMarkerLine.y) > 10; }))
            << d->v->save_screenshot("system-marks-marker");
        ASSERT_TRUE(steps.menu_item("file", "Discard Changes"));
        ASSERT_TRUE(wait_until([&] { return d->red_on_line(kMarkerLine.x, kMarkerLine.y) == 0; }))
            << d->v->save_screenshot("system-marks-discard");
        EXPECT_TRUE(wait_until([&] {
            return d->red_on_line(kSystemLine.x, kSystemLine.y) > 10 && d->red_on_line(kUserLine.x, kUserLine.y) > 10 &&
                   d->red_on_line(kNewLine.x, kNewLine.y) > 10;
        })) << "after Discard Changes: system line " << d->red_on_line(kSystemLine.x, kSystemLine.y)
            << ", user line " << d->red_on_line(kUserLine.x, kUserLine.y) << ", new line "
            << d->red_on_line(kNewLine.x, kNewLine.y) << " red pixels " << d->v->save_screenshot("system-marks-discard");

        EXPECT_EQ(x->find_window("Error"), 0u) << d->v->save_screenshot("system-marks-error");
        ASSERT_TRUE(steps.menu_item("file", "Exit"));
        const auto st = d->v->wait_exit();
        ASSERT_TRUE(st.has_value()) << "the viewer did not end at File, Exit " << d->v->save_screenshot("system-marks-exit");
        EXPECT_TRUE(st->exited && st->code == 0) << *st << d->v->output();
        // Nothing refused, said or unsaid: the viewer wrote no complaint, and it ended, so no
        // dialog held it open.
        const std::string said = d->v->output();
        for (const char *word : {"denied", "can't", "Can't", "not saved", "write-protected"})
            EXPECT_EQ(said.find(word), std::string::npos) << word << " in:\n" << said;

        EXPECT_EQ(read_file(system.file("zarn.obj")), system_file) << "the system-wide file changed";
        const std::string saved = read_file(user_obj);
        const std::vector<std::string> own = line_records(saved);
        ASSERT_EQ(own.size(), 2u) << saved;
        EXPECT_EQ(points_of(own[0]), points_of(drawn[1])) << "the user's own line is not kept first";
        EXPECT_NE(points_of(own[1]), points_of(drawn[0])) << "the system's line was copied into the user's file";
        EXPECT_NE(points_of(own[1]), points_of(drawn[1]));
        struct stat st_user {};
        ASSERT_EQ(::stat(user_obj.c_str(), &st_user), 0);
        EXPECT_EQ(st_user.st_uid, uid) << "the user's file is not the user's";
        // The system-wide directory holds nothing new (no temporary or other file left there).
        EXPECT_EQ(dir_entries(system.path()), (std::vector<std::string>{kChart, "map.db", "zarn.obj"}));
    }
}

}  // namespace
