// The keyboard map, asked of the server once per display and kept until it changes.
//
// Motif converts each of its virtual key bindings at start-up with a fresh copy of the whole
// keyboard map, one round trip each (some three dozen, seconds over a slow link). The copy
// is kept here for a second, which covers that burst: a new mapping is seen within a second
// even where no MappingNotify reaches the program (XKB), and at once where Xt passes one to
// XRefreshKeyboardMapping. Both calls are Xlib's, found behind these definitions.
#include "shell/per_display.h"
#include "shell/xlib_next.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr auto kKeptFor = std::chrono::seconds(1);

struct KeymapCopy {
    std::chrono::steady_clock::time_point fetched;
    Display *display;
    int first, count, per_keycode;
    std::vector<KeySym> keysyms;
};

// Gone with its display too: a display opened later may get the same address.
using Copies = PerDisplay<KeymapCopy>;

}  // namespace

extern "C" KeySym *XGetKeyboardMapping(Display *display, KeyCode first, int count, int *per_keycode)
{
    using Fn = KeySym *(*)(Display *, KeyCode, int, int *);
    static const Fn fetch = XlibNext<Fn>("XGetKeyboardMapping");
    if (!fetch) return nullptr;
    const auto now = std::chrono::steady_clock::now();
    Copies::Erase([now](const KeymapCopy &c) { return now - c.fetched > kKeptFor; });
    const KeymapCopy *copy = Copies::find([display](const KeymapCopy &c) { return c.display == display; });
    if (!copy) {
        // The whole map at once: every later range is a slice of it (the server's keysyms
        // per keycode are the same for any range).
        int min = 0, max = 0;
        XDisplayKeycodes(display, &min, &max);
        int per = 0;
        KeySym *all = fetch(display, static_cast<KeyCode>(min), max - min + 1, &per);
        if (!all || per <= 0) {
            if (all) XFree(all);
            return fetch(display, first, count, per_keycode);
        }
        copy = &Copies::Add(std::make_unique<KeymapCopy>(KeymapCopy{
            now, display, min, max - min + 1, per,
            std::vector<KeySym>(all, all + size_t(max - min + 1) * size_t(per))}));
        XFree(all);
    }
    const KeymapCopy &c = *copy;
    if (count <= 0 || first < c.first || first + count > c.first + c.count)
        return fetch(display, first, count, per_keycode);
    // The caller frees the result with XFree, as Xlib's own.
    const size_t n = size_t(count) * size_t(c.per_keycode);
    auto *out = static_cast<KeySym *>(std::malloc(n * sizeof(KeySym)));
    if (!out) return nullptr;
    std::memcpy(out, c.keysyms.data() + size_t(first - c.first) * size_t(c.per_keycode), n * sizeof(KeySym));
    *per_keycode = c.per_keycode;
    return out;
}

extern "C" int XRefreshKeyboardMapping(XMappingEvent *event)
{
    using Fn = int (*)(XMappingEvent *);
    static const Fn refresh = XlibNext<Fn>("XRefreshKeyboardMapping");
    if (event && event->request == MappingKeyboard) {
        Copies::Erase([event](const KeymapCopy &c) { return c.display == event->display; });
    }
    return refresh ? refresh(event) : 0;
}
