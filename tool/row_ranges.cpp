#include "tool/row_ranges.h"

void RowRanges::add(int64_t row)
{
    if (first_ >= 0 && row == last_ + 1) {
        last_ = row;
        return;
    }
    flush(text_);
    first_ = last_ = row;
}

void RowRanges::flush(std::string &out) const
{
    if (first_ < 0)
        return;
    if (!out.empty())
        out += ", ";
    out += std::to_string(first_);
    if (last_ != first_)
        out += "-" + std::to_string(last_);
}

std::string RowRanges::text() const
{
    std::string out = text_;
    flush(out);
    return out;
}
