// The route file: the writer's exact bytes, the reader's splitting and limits, its refusals,
// and saving through a temporary file.
#include "route/route_file.h"
#include "route/route_model.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

using zarn::test::read_file;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

// Every test starts with an empty object list and no current route.
class RouteFile : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        while (object_list.head) object_delete(object_list.head);
        route_state = RouteState{};
    }
    static MapObject *route_of(std::initializer_list<Waypoint> points, uint16_t flags = OBJ_NEW)
    {
        MapObject *r = route_new(flags);
        for (const Waypoint &w : points) *route_append_waypoint() = w;
        route_state.current = r;
        return r;
    }
    // Writes the current route as Route, Save does.
    static Result<void> write_current(const std::string &path, std::time_t now)
    {
        return route_write_file(path.c_str(), route_state.current,
                                route_state.has_header ? &route_state.header : nullptr, now);
    }
    // Reads the text as Route, Load does: a route read becomes the current one.
    static Result<RouteFileContents> read_text(const std::string &bytes)
    {
        TempDir dir;
        write_file(dir.file("r.zrou"), bytes);
        Result<RouteFileContents> r = route_read_file(dir.file("r.zrou").c_str());
        if (r) route_adopt(r.value());
        return r;
    }
};

TEST_F(RouteFile, NewHeaderIsTheMagicAndTheAsctimeOfTheWritingInUtc)
{
    const MapObject *r = route_of({});
    // 1 Jan 1970 and 18 Dec 2026 20:22:49 UTC: the day of month is padded with a blank.
    EXPECT_EQ(route_file_text(*r, nullptr, 0), "zarnroute 1.0 Thu Jan  1 00:00:00 1970\n");
    EXPECT_EQ(route_file_text(*r, nullptr, 1797625369),
              "zarnroute 1.0 Fri Dec 18 20:22:49 2026\n");
}

TEST_F(RouteFile, WaypointWithoutTextsIsWrittenWithEmptyFieldsAndReadsBackAbsent)
{
    const MapObject *r = route_of({{48.1173, 11.516667, 0.0, "", "", ""}});
    const std::string header = "zarnroute 1.0 Mon Mar  3 10:00:00 2025\n";
    const std::string text = route_file_text(*r, &header, 0);
    EXPECT_EQ(text, header + ",48.117300,11.516667,0.000000,,\n");

    reset();
    ASSERT_TRUE(read_text(text));
    ASSERT_EQ(route_count(route_state.current), 1);
    const Waypoint *w = route_waypoint(0);
    EXPECT_DOUBLE_EQ(w->latitude, 48.1173);
    EXPECT_DOUBLE_EQ(w->longitude, 11.516667);
    EXPECT_TRUE(w->name.empty());
    EXPECT_TRUE(w->description.empty());
    EXPECT_TRUE(w->action.empty());
}

TEST_F(RouteFile, TwoWaypointsSurviveAWriteAndReadByteForByteWithTheHeaderKept)
{
    const std::string file = "zarnroute 1.0 Sat Jun 14 09:05:01 2025\n"
                             "Harbour,-33.865143,151.209900,15000.000000,Circular Quay,Moor\n"
                             "Fort,-33.856784,151.215297,0.000000,Denison,\n";
    ASSERT_TRUE(read_text(file));
    MapObject *r = route_state.current;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->flags, OBJ_SAVED);
    EXPECT_EQ(r->capacity, 500);
    ASSERT_EQ(route_count(r), 2);
    EXPECT_EQ(route_waypoint(0)->name, "Harbour");
    EXPECT_EQ(route_waypoint(0)->description, "Circular Quay");
    EXPECT_EQ(route_waypoint(0)->action, "Moor");
    EXPECT_DOUBLE_EQ(route_waypoint(0)->alarm_radius, 15000.0);
    EXPECT_DOUBLE_EQ(route_waypoint(1)->latitude, -33.856784);
    EXPECT_TRUE(route_waypoint(1)->action.empty());
    EXPECT_EQ(route_state.header, "zarnroute 1.0 Sat Jun 14 09:05:01 2025\n");

    TempDir dir;
    r->flags |= OBJ_MODIFIED;
    ASSERT_TRUE(write_current(dir.file("out.zrou"), 1797625369));
    EXPECT_EQ(read_file(dir.file("out.zrou")), file);
    EXPECT_EQ(r->flags, OBJ_SAVED);
    EXPECT_FALSE(route_is_unsaved(r));
}

TEST_F(RouteFile, ReaderSplitsAtEveryCommaAndLineEnd)
{
    struct Case {
        const char *line;
        const char *name;
        double lat, lon, radius;
        const char *description, *action;
    } cases[] = {
        // A comma in a name cannot be carried: what follows it is read as the latitude.
        {"Fish,12.5,Chips,1,2,3,4\n", "Fish", 12.5, 0.0, 1.0, "2", "3"},
        {"crlf,1,2,3,d,act\r\n", "crlf", 1, 2, 3, "d", "act"},   // no CR kept in the action
        // A CR inside a line is no part of a text either: written back before the line's end
        // it would read as a CR LF (found by the fuzzer's write-and-read-again).
        {"in\rname,1,2,3,de\rsc,\r\n", "inname", 1, 2, 3, "desc", ""},
        {"only\n", "only", 0, 0, 0, "", ""},
        {",1,2\n", "", 1, 2, 0, "", ""},
        {"a,x1,  7.5,1e3,d,e,extra,fields\n", "a", 0, 7.5, 1000, "d", "e"},
        {"last,1,2,3,d,no newline", "last", 1, 2, 3, "d", "no newline"},
    };
    for (const Case &c : cases) {
        reset();
        ASSERT_TRUE(read_text(std::string("zarnroute 1.0 x\n") + c.line));
        ASSERT_EQ(route_count(route_state.current), 1) << c.line;
        const Waypoint *w = route_waypoint(0);
        EXPECT_EQ(w->name, c.name) << c.line;
        EXPECT_DOUBLE_EQ(w->latitude, c.lat) << c.line;
        EXPECT_DOUBLE_EQ(w->longitude, c.lon) << c.line;
        EXPECT_DOUBLE_EQ(w->alarm_radius, c.radius) << c.line;
        EXPECT_EQ(w->description, c.description) << c.line;
        EXPECT_EQ(w->action, c.action) << c.line;
    }
}

TEST_F(RouteFile, RefusedFilesLeaveTheCurrentRouteAsItWas)
{
    struct Case {
        const char *bytes;   // null: no such file
        RouteReadStatus status;
        const char *message;
        int err;
    } cases[] = {
        {nullptr, RouteReadStatus::CantOpen, "Can't read route!\n", ENOENT},
        {"", RouteReadStatus::NoHeader, "Can't read header from file!\n", 0},
        {"zarnroute 1.1 Mon Mar  3 10:00:00 2025\n,1,2,3,,\n", RouteReadStatus::NotARoute,
         "Not a route file, or incompatible version!\n", 0},
        {"zarnroute 1.0\n", RouteReadStatus::NotARoute,
         "Not a route file, or incompatible version!\n", 0},
        {"ZARNROUTE 1.0 x\n", RouteReadStatus::NotARoute,
         "Not a route file, or incompatible version!\n", 0},
    };
    for (const Case &c : cases) {
        reset();
        MapObject *before = route_of({{1, 2, 0, "keep", "", ""}});
        route_state.header = "zarnroute 1.0 old\n";
        route_state.has_header = true;
        TempDir dir;
        const std::string path = dir.file("r.zrou");
        if (c.bytes) write_file(path, c.bytes);
        const Result<RouteFileContents> r = route_read_file(path.c_str());
        ASSERT_FALSE(r);
        EXPECT_EQ(r.failure().message, c.message);
        EXPECT_STREQ(route_read_message(c.status), c.message);
        EXPECT_EQ(r.failure().system_error, c.err);
        EXPECT_EQ(route_state.current, before);
        EXPECT_EQ(route_state.header, "zarnroute 1.0 old\n");
        EXPECT_EQ(object_list.head, object_list.tail) << "no new route object";
    }
}

// Lines that cannot be waypoints are left out and named with their line number: a blank
// line or one longer than a line holds (not a waypoint at 0N 0E), and the lines past the 500
// waypoints a route holds (not one of them written over the last).
TEST_F(RouteFile, LinesThatCannotBeWaypointsAreLeftOutAndNamed)
{
    auto numbered = [](int from, int to) {
        std::string out;
        for (int i = from; i <= to; ++i) out += "wp" + std::to_string(i) + "," + std::to_string(i) + ",0,0,,\n";
        return out;
    };
    struct Case {
        const char *name;
        std::string body;   // after the header line
        int count;
        std::string last_name;
        std::string said;
    } cases[] = {
        {"blank", "a,1,2,0,,\n\nb,3,4,0,,\n\r\n", 2, "b",
         "Line 3 is blank and was left out.\nLine 5 is blank and was left out.\n"},
        {"over-long", std::string(128, 'n') + ",1,2,3,,\n" + std::string(127 - 11, 'm') + ",1,2,3,,\n", 1,
         std::string(127 - 11, 'm'), "Line 2 is longer than 127 characters and was left out.\n"},
        {"600 lines", numbered(1, 600), 500, "wp500",
         "A route holds 500 waypoints: only lines 2 to 501 were read, lines 502 to 601 were left out.\n"},
        {"501 lines", numbered(1, 501), 500, "wp500",
         "A route holds 500 waypoints: only lines 2 to 501 were read, line 502 was left out.\n"},
        {"CRLF", "a,1,2,0,,go\r\nb,3,4,0,,\r\n", 2, "b", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const Result<RouteFileContents> r = read_text("zarnroute 1.0 x\n" + c.body);
        ASSERT_TRUE(r);
        ASSERT_EQ(route_count(route_state.current), c.count);
        EXPECT_EQ(route_waypoint(c.count - 1)->name, c.last_name);
        EXPECT_EQ(r->left_out, c.said);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(route_waypoint(i)->action.find('\r'), std::string::npos);
            EXPECT_NE(route_waypoint(i)->name, "") << "a waypoint made of nothing at " << i;
        }
    }
}

TEST_F(RouteFile, AKeptHeaderWithoutLineEndGetsOneSoTheFirstWaypointStaysALine)
{
    ASSERT_TRUE(read_text("zarnroute 1.0 no line end"));
    EXPECT_EQ(route_count(route_state.current), 0);
    route_state.building = route_state.current;
    *route_append_waypoint() = {5, 6, 0, "p", "", ""};
    TempDir dir;
    ASSERT_TRUE(write_current(dir.file("r.zrou"), 0));
    EXPECT_EQ(read_file(dir.file("r.zrou")),
              "zarnroute 1.0 no line end\np,5.000000,6.000000,0.000000,,\n");
}

TEST_F(RouteFile, AFailedSaveReportsTheSystemErrorAndKeepsTheRouteUnsaved)
{
    MapObject *r = route_of({{1, 2, 0, "a", "", ""}});
    TempDir dir;
    const Result<void> saved = write_current(dir.file("missing/dir/r.zrou"), 0);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure().message, "Can't save route!\n");
    EXPECT_EQ(saved.failure().system_error, ENOENT);
    EXPECT_EQ(r->flags, OBJ_NEW);
    EXPECT_TRUE(route_is_unsaved(r));
    EXPECT_FALSE(zarn::test::file_exists(dir.file("missing/dir/r.zrou")));
}

TEST_F(RouteFile, AWriteProtectedFileIsKeptAndTheRouteStaysUnsaved)
{
    MapObject *r = route_of({{1, 2, 0, "a", "", ""}});
    TempDir dir;
    const std::string path = dir.file("r.zrou");
    write_file(path, "zarnroute 1.0 kept\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const Result<void> saved = write_current(path, 0);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure().system_error, EACCES);
    EXPECT_EQ(read_file(path), "zarnroute 1.0 kept\n");
    EXPECT_TRUE(route_is_unsaved(r));
}

TEST_F(RouteFile, EditorRefusesTextsTheFileCannotCarry)
{
    const Waypoint wp{48.1173, 11.516667, 0.0, "name", "", ""};
    EXPECT_EQ(route_text_refusal(wp, kRouteFieldName, "Fish and Chips"), nullptr);
    EXPECT_NE(route_text_refusal(wp, kRouteFieldName, "Fish, Chips"), nullptr);
    EXPECT_NE(route_text_refusal(wp, kRouteFieldDescription, "two\nlines"), nullptr);
    EXPECT_NE(route_text_refusal(wp, kRouteFieldAction, "a,b"), nullptr);
    // "name" and ",48.117300,11.516667,0.000000,," and the newline: 36 of the 127 characters.
    EXPECT_EQ(route_text_refusal(wp, kRouteFieldDescription, std::string(91, 'd').c_str()), nullptr);
    EXPECT_NE(route_text_refusal(wp, kRouteFieldDescription, std::string(92, 'd').c_str()), nullptr);
}

}  // namespace
