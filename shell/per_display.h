// What the program keeps per X display for the whole run (answers given without the server,
// an image reused between drawings), dropped when its display closes: a display opened later
// may get the same address, and must not find the old display's entries.
//
// Entry has a member `Display *display`; its destructor runs while the display is still
// open (inside XCloseDisplay), so it may free what it holds on the server.
#pragma once
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>
#include <vector>

// From Xlib's extension interface (Xlibint.h, whose macros are best kept out of C++).
extern "C" int (*XESetCloseDisplay(Display *, int, int (*)(Display *, XExtCodes *)))(Display *,
                                                                                    XExtCodes *);

template <class Entry>
class PerDisplay {
public:
    using List = std::vector<std::unique_ptr<Entry>>;

    // The entries of the open displays, oldest first.
    static List &entries()
    {
        // Never destroyed: a display closed by another static's destructor at exit still
        // finds the list.
        static auto *list = new List;
        return *list;
    }

    // The first entry `match` accepts, or null.
    template <class Match>
    static Entry *find(Match match)
    {
        for (const auto &e : entries())
            if (match(*e)) return e.get();
        return nullptr;
    }

    // Keeps `entry` until its display closes (or Erase drops it).
    static Entry &Add(std::unique_ptr<Entry> entry)
    {
        watch(entry->display);
        entries().push_back(std::move(entry));
        return *entries().back();
    }

    template <class Match>
    static void Erase(Match match)
    {
        auto &list = entries();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const std::unique_ptr<Entry> &e) { return match(*e); }),
                   list.end());
    }

private:
    static int forget(Display *display, XExtCodes *)
    {
        Erase([display](const Entry &e) { return e.display == display; });
        watched().erase(std::remove(watched().begin(), watched().end(), display), watched().end());
        return 0;
    }

    // Once per display and entry type: the close hook is an extension of the display's own.
    static void watch(Display *display)
    {
        auto &w = watched();
        if (std::find(w.begin(), w.end(), display) != w.end()) return;
        if (XExtCodes *codes = XAddExtension(display)) {
            XESetCloseDisplay(display, codes->extension, forget);
            w.push_back(display);
        }
    }

    static std::vector<Display *> &watched()
    {
        static auto *list = new std::vector<Display *>;
        return *list;
    }
};
