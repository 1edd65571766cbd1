#include "help/help_history.h"

#include <algorithm>

void HelpHistory::go_to_page(int index)
{
    if (depth_ >= kKept) {
        std::copy(history_ + 1, history_ + depth_, history_);
        depth_ = kKept - 1;
    }
    history_[depth_++] = current_;
    current_ = index;
}

bool HelpHistory::back()
{
    if (depth_ > 0)
        --depth_;
    const int index = history_[depth_];
    if (index == current_)
        return false;
    current_ = index;
    return true;
}

bool HelpHistory::next_chapter(int pages)
{
    if (current_ >= pages - 1)
        return false;
    go_to_page(current_ + 1);
    return true;
}

bool HelpHistory::previous_chapter()
{
    if (current_ < 1)
        return false;
    go_to_page(current_ - 1);
    return true;
}

HelpRequestResult ResolveHelpRequest(const HelpFile &file, std::string_view name)
{
    int page = file.find_page(name);
    if (page >= 0)
        return {page, 0};
    page = file.find_page("index.html");
    if (page >= 0)
        return {page, 1};
    return {-1, 2};
}
