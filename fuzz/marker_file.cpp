// Fuzzes the marker file import: the object file reader with the imported flag, appending to
// a list that already holds a route and a drawn line. Every object read must carry the flag,
// the objects that were there must stay first and unchanged, and the written object file
// must never contain an imported object.
#include "objects/object_file.h"
#include "objects/object_list.h"

#include <cstdint>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    if (size > 0 && (data[0] & 1)) bytes = kObjectFileHeader + bytes.substr(1);
    objects_delete_unless([](const MapObject &) { return false; });
    MapObject *route = object_append(OBJ_ROUTE, OBJ_NEW);
    route->waypoints.resize(1);
    MapObject *line = object_append(OBJ_LINE, OBJ_NEW);
    line->points = {{1.5, 2.5}};
    const std::string before = ObjectFileText(object_list);

    (void)ParseObjectFile(bytes, OBJ_IMPORTED);
    check(object_list.head == route && route->next == line);
    for (const MapObject *o = line->next; o; o = o->next) check(o->flags == OBJ_IMPORTED);
    check(ObjectFileText(object_list) == before);
    objects_delete_unless([](const MapObject &) { return false; });
    return 0;
}
