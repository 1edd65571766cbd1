// Collects row numbers as they are met, in increasing order, and prints them as ranges, so a
// damaged file's report names its missing rows in one short line.
#pragma once
#include <cstdint>
#include <string>

class RowRanges {
public:
    void add(int64_t row);
    bool empty() const { return text_.empty() && first_ < 0; }
    // "A-B, C, D-E" (0-based rows).
    std::string text() const;

private:
    void flush(std::string &out) const;
    std::string text_;
    int64_t first_ = -1, last_ = -1;
};
