// Which help page is shown and how the user got there: the current page index, a history
// of the most recent 63 pages left, and chapter stepping through the pages in file order.
// Every step reports whether it moved; a step that cannot move rings the bell at the caller.
#pragma once

#include "help/help_file.h"

#include <string_view>

class HelpHistory {
public:
    static constexpr int kSlots = 64;
    static constexpr int kKept = 63;

    int current() const { return current_; }
    int depth() const { return depth_; }

    // Leaves the current page for `index`, remembering the current one.
    void go_to_page(int index);
    // Returns to the page most recently left (the bottom entry once the history is empty);
    // false when that is the page already shown.
    bool back();
    // Next and previous page in file order; false at either end.
    bool next_chapter(int pages);
    bool previous_chapter();

private:
    int current_ = 0;
    int history_[kSlots] = {};
    int depth_ = 0;
};

// What a dialog's request for a page ends up showing.
struct HelpRequestResult {
    int page;    // entry to go to, or -1 for the built-in "Sorry!" page
    int bells;   // 0, 1 (page missing, index shown) or 2 (index missing too)
};
HelpRequestResult ResolveHelpRequest(const HelpFile &file, std::string_view name);
