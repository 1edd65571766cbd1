// Fuzzes the object file reader (flags 0). Input with an odd first byte gets the header put
// in front, so most runs get past the version check. Besides staying within bounds, every
// object read must be a stamp with an index of the table or a line with points no more
// than its count asked for, and what is read must write out and read back to the same
// number of objects.
#include "objects/object_file.h"
#include "objects/object_list.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

int count_and_check()
{
    int n = 0;
    for (const MapObject *o = object_list.head; o; o = o->next, ++n) {
        check(o->flags == 0);
        if (o->kind == OBJ_STAMP)
            check(o->stamp_index >= 0 && o->stamp_index <= 15);
        else
            check(o->kind == OBJ_LINE && o->count() > 0 && o->count() <= o->capacity);
    }
    return n;
}

void clear()
{
    objects_delete_unless([](const MapObject &) { return false; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    if (size > 0 && (data[0] & 1)) bytes = kObjectFileHeader + bytes.substr(1);
    clear();
    (void)ParseObjectFile(bytes, 0);
    const int n = count_and_check();
    const std::string text = ObjectFileText(object_list);
    clear();
    check(ObjectParseStatus(ParseObjectFile(text, 0)) == ObjectParseResult::ok);
    check(count_and_check() == n);
    clear();
    return 0;
}
