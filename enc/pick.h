// What lies under a point of the chart: the objects there, nearest first, each with its class
// and attributes in words (the standard's names that GDAL's tables give) and the texts the
// cell links to it.
#pragma once
#include "enc/cell.h"
#include "enc/chart_view.h"

#include <string>
#include <vector>

// Whether a position lies inside an area object (even-odd over all its rings).
bool EncInsideArea(const EncCell &cell, const EncObject &area, int32_t lat, int32_t lon);

// Pixels from the view pixel (x, y) to the nearest point or edge of the object's geometry
// (for an area: its outline, wherever the point lies).
double EncOutlineDistance(const EncCell &cell, const EncObject &o, const ChartView &view, double x, double y);

struct PickedObject {
    uint32_t object;
    double distance;     // pixels from the point (0 inside an area)
};

// Objects within `radius` pixels of the view pixel (x, y): points and lines nearest first,
// then the areas the pixel lies in (or whose outline is near). Objects hidden at the view's scale (SCAMIN) and the
// cell's meta objects are left out.
std::vector<PickedObject> EncPick(const EncCell &cell, const ChartView &view, double x, double y, double radius);

// "Light: colour red, light characteristic flashing, signal group (2), ..." (one line).
std::string EncDescribe(const EncCell &cell, const EncObject &o);
// The report of a pick: one paragraph per object, with the texts of its TXTDSC and NTXTDS.
std::string EncPickReport(const EncCell &cell, const std::vector<PickedObject> &picked);
