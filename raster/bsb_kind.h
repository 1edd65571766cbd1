// Chart panels as a kind of map file: a "*.kap" file in any case is a chart by itself (charts
// are often unpacked in upper case), and a "*.bsb" chart-set file lists its panels.
#pragma once
#include "mapview/map_kinds.h"

bool is_chart_name(std::string_view name);
const MapFileKind &bsb_file_kind();
