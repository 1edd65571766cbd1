// Fuzzes the route file reader, then writes what it read with its kept header. When every
// line of that file fits the reader's 127 characters, reading it and writing again must give
// the same bytes.
#include "route/route_file.h"
#include "route/route_model.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void clear_all()
{
    while (object_list.head) object_delete(object_list.head);
    route_state = RouteState{};
}

// A route read becomes the current one, as Route, Load makes it.
bool read_bytes(const void *data, size_t size)
{
    std::FILE *in = fmemopen(const_cast<void *>(data), size, "r");
    if (!in) return false;
    Result<RouteFileContents> r = route_read_stream(in);
    std::fclose(in);
    if (r) route_adopt(r.value());
    return r.ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    clear_all();
    if (size == 0) return 0;   // fmemopen refuses an empty buffer
    if (read_bytes(data, size) && route_state.current) {
        const std::string text = route_file_text(*route_state.current, &route_state.header, 0);
        bool fits = true;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            if (end - at + 1 > kRouteLineBuffer - 1) fits = false;
            at = end + 1;
        }
        clear_all();
        if (!read_bytes(text.data(), text.size())) std::abort();
        if (fits && route_file_text(*route_state.current, &route_state.header, 0) != text)
            std::abort();
    }
    clear_all();
    return 0;
}
