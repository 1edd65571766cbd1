// The one ordered list of map objects: stamps, drawn lines and routes. List order is drawing
// order and file order; the list owns its objects. Core: no X here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "objects/waypoint.h"

enum : uint16_t { OBJ_STAMP = 0, OBJ_LINE = 5, OBJ_ROUTE = 7 };
enum : uint16_t { OBJ_SAVED = 0x01, OBJ_NEW = 0x02, OBJ_MODIFIED = 0x04, OBJ_IMPORTED = 0x08 };

struct ObjectPoint {
    double latitude = 0.0;
    double longitude = 0.0;
};

struct MapObject {
    uint16_t kind = OBJ_STAMP;
    uint16_t flags = 0;
    MapObject *next = nullptr;
    MapObject *prev = nullptr;
    double latitude = 0.0;   // stamps
    double longitude = 0.0;
    int32_t stamp_index = 0;
    int32_t capacity = 0;    // points the object may hold (drawn lines and routes: 500)
    std::vector<ObjectPoint> points;   // lines; size() is the count in use
    std::vector<Waypoint> waypoints;   // routes; size() is the count in use
    std::string name;   // a stamp's name, when it came with one (the object file keeps none)

    int32_t count() const
    {
        return static_cast<int32_t>(kind == OBJ_ROUTE ? waypoints.size() : points.size());
    }
};

struct ObjectList {
    MapObject *head = nullptr;
    MapObject *tail = nullptr;
};

// The program's object list.
extern ObjectList object_list;

// A zeroed object of this kind and flags, linked at the tail.
MapObject *object_append(uint16_t kind, uint16_t flags);
// Unlinks and frees the object (its points and waypoint texts with it).
void object_delete(MapObject *object);
// Deletes every object for which keep(object) is false; returns how many went.
int objects_delete_unless(bool (*keep)(const MapObject &));
