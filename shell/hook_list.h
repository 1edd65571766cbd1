// An ordered list of plain functions: the common piece of every registry. Lists are
// function-local statics of their owners, so registering from any static initialiser is safe.
#pragma once
#include <algorithm>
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

    template <typename... Args>
    void run(Args... args) const
    {
        // A hook may register another; iterate over a copy so the list can grow.
        const std::vector<Entry> now = entries_;
        for (const Entry &e : now) e.fn(args...);
    }

    template <typename... Args>
    void run_order(int order, Args... args) const
    {
        const std::vector<Entry> now = entries_;
        for (const Entry &e : now)
            if (e.order == order) e.fn(args...);
    }

    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        int order;
        Fn fn;
    };
    std::vector<Entry> entries_;
};
