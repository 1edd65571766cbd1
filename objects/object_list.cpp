#include "objects/object_list.h"

ObjectList object_list;

MapObject *object_append(uint16_t kind, uint16_t flags)
{
    auto *o = new MapObject;
    o->kind = kind;
    o->flags = flags;
    o->prev = object_list.tail;
    if (object_list.tail)
        object_list.tail->next = o;
    else
        object_list.head = o;
    object_list.tail = o;
    return o;
}

void object_delete(MapObject *o)
{
    if (!o) return;
    if (o->prev)
        o->prev->next = o->next;
    else
        object_list.head = o->next;
    if (o->next)
        o->next->prev = o->prev;
    else
        object_list.tail = o->prev;
    delete o;
}

int objects_delete_unless(bool (*keep)(const MapObject &))
{
    int n = 0;
    for (MapObject *o = object_list.head; o;) {
        MapObject *next = o->next;
        if (!keep(*o)) {
            object_delete(o);
            ++n;
        }
        o = next;
    }
    return n;
}
