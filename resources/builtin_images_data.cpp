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

#include "resources/xpm/feat_major_roads.xpm"
#include "resources/xpm/feat_minor_roads.xpm"
#include "resources/xpm/feat_road_names.xpm"
#include "resources/xpm/feat_route_symbols.xpm"
#include "resources/xpm/feat_major_places.xpm"
#include "resources/xpm/feat_minor_places.xpm"
#include "resources/xpm/feat_major_waters.xpm"
#include "resources/xpm/feat_minor_waters.xpm"
#include "resources/xpm/feat_water_names.xpm"
#include "resources/xpm/feat_railroads.xpm"
#include "resources/xpm/feat_urbans.xpm"
#include "resources/xpm/feat_map_tints.xpm"
#include "resources/xpm/feat_zip_codes.xpm"

#include "resources/xpm/obj_anchor.xpm"
#include "resources/xpm/obj_flag.xpm"
#include "resources/xpm/obj_tent.xpm"
#include "resources/xpm/obj_house.xpm"
#include "resources/xpm/obj_church.xpm"
#include "resources/xpm/obj_fuel.xpm"
#include "resources/xpm/obj_food.xpm"
#include "resources/xpm/obj_hospital.xpm"
#include "resources/xpm/obj_airport.xpm"
#include "resources/xpm/obj_parking.xpm"
#include "resources/xpm/obj_fish.xpm"
#include "resources/xpm/obj_tree.xpm"
#include "resources/xpm/obj_peak.xpm"
#include "resources/xpm/obj_camera.xpm"
#include "resources/xpm/obj_star.xpm"
#include "resources/xpm/obj_danger.xpm"

#include "resources/xpm/pb_cont_stop.xpm"
#include "resources/xpm/pb_cont_go.xpm"
#include "resources/xpm/pb_rew.xpm"
#include "resources/xpm/pb_stop.xpm"
#include "resources/xpm/pb_play.xpm"
#include "resources/xpm/pb_ff.xpm"

#include "resources/xpm/legend.xpm"
#include "resources/xpm/splash.xpm"
#include "resources/xpm/speedo100.xpm"
#include "resources/xpm/speedo200.xpm"
#include "resources/xpm/speedo999.xpm"
#include "resources/xpm/dir_opened.xpm"
#include "resources/xpm/dir_closed.xpm"
#include "resources/xpm/map_icon.xpm"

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

const XpmData feature_xpm[kFeatureImages] = {
    feat_major_roads_xpm,
    feat_minor_roads_xpm,
    feat_road_names_xpm,
    feat_route_symbols_xpm,
    feat_major_places_xpm,
    feat_minor_places_xpm,
    feat_major_waters_xpm,
    feat_minor_waters_xpm,
    feat_water_names_xpm,
    feat_railroads_xpm,
    feat_urbans_xpm,
    feat_map_tints_xpm,
    feat_zip_codes_xpm};

const XpmData object_xpm[kObjectImages] = {
    obj_anchor_xpm,
    obj_flag_xpm,
    obj_tent_xpm,
    obj_house_xpm,
    obj_church_xpm,
    obj_fuel_xpm,
    obj_food_xpm,
    obj_hospital_xpm,
    obj_airport_xpm,
    obj_parking_xpm,
    obj_fish_xpm,
    obj_tree_xpm,
    obj_peak_xpm,
    obj_camera_xpm,
    obj_star_xpm,
    obj_danger_xpm};

const XpmData pbutton_xpm[kPbuttonImages] = {
    pb_cont_stop_xpm,
    pb_cont_go_xpm,
    pb_rew_xpm,
    pb_stop_xpm,
    pb_play_xpm,
    pb_ff_xpm};

const XpmData legend_xpm_data = legend_xpm;
const XpmData splash_xpm_data = splash_xpm;
const XpmData speedo100_xpm_data = speedo100_xpm;
const XpmData speedo200_xpm_data = speedo200_xpm;
const XpmData speedo999_xpm_data = speedo999_xpm;
const XpmData dir_opened_xpm_data = dir_opened_xpm;
const XpmData dir_closed_xpm_data = dir_closed_xpm;
const XpmData map_icon_xpm_data = map_icon_xpm;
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
