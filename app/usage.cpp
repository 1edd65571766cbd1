#include "app/usage.h"

#include "base/build_config.h"
#include "base/data_dir.h"

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "usage: zarn [OPTIONS]\n"
    "The Kelvor Map Viewer: charts, GeoTIFFs, picture and vector maps, GPS tracking.\n"
    "\n"
    "Options:\n"
    "  -font FONT          font of the menus, dialogs and status bar\n"
    "  -display HOST:N     X display to open (default $DISPLAY)\n"
    "  -geometry WxH+X+Y   size and place of the main window (default: [Layout] main)\n"
    "  -xrm 'RES: VALUE'   any resource, e.g. -xrm '*toolbar: false'\n"
    "  -name NAME, -title TEXT, -iconic, -bg COLOUR, -fg COLOUR\n"
    "                      the other standard X toolkit options\n"
    "  -h, -help, --help   this text\n"
    "  --version           the version of this program\n"
    "\n"
    "Switches (resources, also set from the Options menu and the profile):\n"
    "  menubar toolbar toohelp statusbar grids instruments speedometer aspeedometer\n"
    "  position utmpos nicecol useutc pdebug, e.g. -xrm '*instruments: true'\n"
    "\n"
    "Files:\n"
    "  $HOME/zarn.ini      the profile: [General] mapdir and vmapdir (the map directories),\n"
    "                      [Maps] current (the map opened at start), [Servers] server1\n"
    "                      (the GPS server, host:port), [Layout] window places\n"
    "  MAPDIR/map.db       the maps offered by File, Open...\n"
    "  DATADIR             the default map directory (DATADIR/maps), the world map and the\n"
    "                      help file; $ZARN_DATADIR names another. Here: ";

}  // namespace

bool PrintUsageIfAsked(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-help") == 0 ||
            std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            std::printf("%s\n", DataDir().c_str());
            return true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zarn %s\n", ZARN_VERSION);
            return true;
        }
    return false;
}
