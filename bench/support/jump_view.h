// What the latency benchmarks share: a flat one-colour picture map, two places on it that a
// position (or a target) jumps between, a loopback listener for the stand-in peer, and the
// viewer started on the map with tracking switched on from the Gps menu.
#pragma once

#include "tests/harness/harness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace zarn::bench {

// 1000 x 800 pixels of #80c080 from 45N 123W to 44N 122W.
inline void WriteJumpMap(const zarn::test::TempDir &dir)
{
    std::string xpm = "/* XPM */\nstatic char *m[] = {\n\"1000 800 1 1\",\n\"a c #80c080\",\n";
    const std::string row(1000, 'a');
    for (int y = 0; y < 800; ++y) xpm += "\"" + row + (y + 1 < 800 ? "\",\n" : "\"\n");
    zarn::test::write_file(dir.file("m.xpm"), xpm + "};\n");
    zarn::test::write_file(dir.file("m.des"),
                           "Bench map\nm\n\n450000N1230000W, 0, 0\n440000N1220000W, 1000, 800\n\n");
    zarn::test::write_file(dir.file("map.db"), "");
}

struct JumpPlace {
    int x, y;   // map pixel
};
constexpr JumpPlace kJumpPlaces[2] = {{200, 150}, {380, 150}};

// The centre of the place's pixel on the map.
inline void JumpPlaceLatLon(int place, double *lat, double *lon)
{
    *lat = 45.0 - (kJumpPlaces[place].y + 0.5) / 800.0;
    *lon = -123.0 + (kJumpPlaces[place].x + 0.5) / 1000.0;
}

// A listening loopback socket on a port the kernel chose; -1 when there is none.
inline int LoopbackListener(int *port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

// The profile sections of a viewer on the jump map tracking the server at `port`.
inline std::string JumpMapSections(int port)
{
    return "[Maps]\r\ncurrent=m.des\r\n[Servers]\r\nserver1=127.0.0.1:" + std::to_string(port) +
           "\r\n[Layout]\r\nmain=600x400+0+0\r\n";
}

// The viewer's map shown, what the two places look like bare, and tracking started from
// the Gps menu. `box` gives the screen rectangle watched at a place, from the drawing area.
struct TrackingOnJumpMap {
    zarn::test::Rect area;
    zarn::test::Image bare[2];
    std::string error;
};

template <typename Box>
TrackingOnJumpMap StartTrackingOnJumpMap(zarn::test::XServer &x, zarn::test::Viewer &v, Box box)
{
    using namespace zarn::test;
    TrackingOnJumpMap t;
    if (!v.wait_main_window()) { t.error = "no main window"; return t; }
    XWindow draw = 0;
    wait_until([&] { return (draw = v.widget_window("draw_w")) != 0; });
    t.area = x.geometry(draw);
    const Rect first = box(t.area, 0);
    if (!wait_until([&] {
            t.bare[0] = x.capture(first);
            return t.bare[0].count(Rgb::hex(0x80c080)) == std::size_t(first.width) * first.height;
        })) {
        t.error = "the map is not shown";
        return t;
    }
    t.bare[1] = x.capture(box(t.area, 1));
    const XWindow gps = v.widget_window("gps");
    const Rect g = x.geometry(gps);
    x.click(g.x + g.width / 2, g.y + g.height / 2);
    XWindow item = 0;
    wait_until([&] { return (item = v.widget_window("Start Tracking", true)) && x.viewable(item); });
    const Rect it = x.geometry(item);
    x.click(it.x + it.width / 2, it.y + it.height / 2);
    x.move(590, 390);   // the pointer off the places
    return t;
}

}  // namespace zarn::bench
