// An ordered list of plain functions: the common piece of every registry. Lists are
// function-local statics of their owners, so registering from any static initialiser is safe.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

template <typename Fn>
class HookList {
public:
    void add(int order, Fn fn)
    {
        if (!fn) return;
        // Stable: equal orders keep registration order.
        auto at = std::upper_bound(entries_.begin(), entries_.end(), order,
                                   [](int o, const Entry &e) { return o < e.order; });
        entries_.insert(at, Entry{order, fn});
    }

    // Lists run on every repaint and heartbeat, so no copy is made: walking by index stays
    // valid if a hook registers another (it then runs in this pass or the next).
    template <typename... Args>
    void run(Args... args) const
    {
        for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].fn(args...);
    }

    template <typename... Args>
    void run_order(int order, Args... args) const
    {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].order == order) entries_[i].fn(args...);
    }

    // Calls f with each function in order (for hooks whose results the caller combines).
    template <typename F>
    void each(F f) const
    {
        for (std::size_t i = 0; i < entries_.size(); ++i) f(entries_[i].fn);
    }

    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        int order;
        Fn fn;
    };
    std::vector<Entry> entries_;
};
