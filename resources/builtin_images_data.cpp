// Compiles the generated XPM files in (resources/tools/make_images.py makes them).
#include "resources/builtin_images_data.h"

#include <cstdio>

#include "resources/xpm/tb_open.xpm"
#include "resources/xpm/tb_save.xpm"
#include "resources/xpm/tb_print.xpm"
#include "resources/xpm/tb_draw.xpm"
#include "resources/xpm/tb_stamp.xpm"
#include "resources/xpm/tb_route.xpm"
#include "resources/xpm/tb_measure.xpm"
#include "resources/xpm/tb_address.xpm"
#include "resources/xpm/tb_legend.xpm"
#include "resources/xpm/tb_directions.xpm"
#include "resources/xpm/tb_overview.xpm"
#include "resources/xpm/tb_zip.xpm"
#include "resources/xpm/tb_phone.xpm"
#include "resources/xpm/tb_place.xpm"
#include "resources/xpm/tb_zoomin.xpm"
#include "resources/xpm/tb_zoomout.xpm"
#include "resources/xpm/tb_zoomout4.xpm"
#include "resources/xpm/tb_tracking.xpm"
#include "resources/xpm/tb_help.xpm"

#include "resources/xpm/hlp_back.xpm"
#include "resources/xpm/hlp_next.xpm"
#include "resources/xpm/hlp_prev.xpm"
#include "resources/xpm/hlp_find.xpm"
#include "resources/xpm/hlp_exit.xpm"

#include "resources/xpm/motion0.xpm"
#include "resources/xpm/motion1.xpm"
#include "resources/xpm/motion2.xpm"
#include "resources/xpm/motion3.xpm"
#include "resources/xpm/motion4.xpm"
#include "resources/xpm/motion5.xpm"

#include "resources/xpm/mark0.xpm"
#include "resources/xpm/mark1.xpm"
#include "resources/xpm/mark2.xpm"
#include "resources/xpm/mark3.xpm"
#include "resources/xpm/mark4.xpm"
#include "resources/xpm/mark5.xpm"
#include "resources/xpm/mark6.xpm"

#include "resources/xpm/bulls.xpm"
#include "resources/xpm/waypoint.xpm"
#include "resources/xpm/rubber_band.xpm"

const XpmData toolbar_xpm[kToolbarImages] = {
    tb_open_xpm,    tb_save_xpm,     tb_print_xpm,   tb_draw_xpm,       tb_stamp_xpm,
    tb_route_xpm,   tb_measure_xpm,  tb_address_xpm, tb_legend_xpm,     tb_directions_xpm,
    tb_overview_xpm, tb_zip_xpm,     tb_phone_xpm,   tb_place_xpm,      tb_zoomin_xpm,
    tb_zoomout_xpm, tb_zoomout4_xpm, tb_tracking_xpm, tb_help_xpm};

const XpmData help_toolbar_xpm[kHelpToolbarImages] = {hlp_back_xpm, hlp_next_xpm, hlp_prev_xpm,
                                                      hlp_find_xpm, hlp_exit_xpm};

const XpmData motion_xpm[kMotionImages] = {motion0_xpm, motion1_xpm, motion2_xpm,
                                           motion3_xpm, motion4_xpm, motion5_xpm};

const XpmData mark_xpm[kMarkImages] = {mark0_xpm, mark1_xpm, mark2_xpm, mark3_xpm,
                                       mark4_xpm, mark5_xpm, mark6_xpm};

const XpmData bulls_xpm_data = bulls_xpm;
const XpmData waypoint_xpm_data = waypoint_xpm;
const XpmData rubber_band_xpm_data = rubber_band_xpm;

const unsigned char checker_bits[8] = {0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa};

bool xpm_image_size(XpmData xpm, int *width, int *height) {
  int w = 0, h = 0;
  if (xpm == nullptr || xpm[0] == nullptr || std::sscanf(xpm[0], "%d %d", &w, &h) != 2 ||
      w <= 0 || h <= 0)
    return false;
  *width = w;
  *height = h;
  return true;
}
