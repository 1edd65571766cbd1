// Random streams for the cross-checks against the field's tools: drawn afresh on every run
// from one seed for the run, which is printed (and recorded as the test's property);
// ZARN_SEED=N repeats a run. Each test draws its own stream, so one can be rerun alone.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

namespace zarn::test {

inline std::uint64_t run_seed()
{
    static const std::uint64_t value = [] {
        if (const char *s = std::getenv("ZARN_SEED"))
            return static_cast<std::uint64_t>(std::strtoull(s, nullptr, 10));
        return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }();
    return value;
}

inline std::mt19937_64 fresh_random(const char *stream)
{
    const auto seed = static_cast<unsigned long long>(run_seed());
    std::printf("seed %llu (rerun with ZARN_SEED=%llu)\n", seed, seed);
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    std::seed_seq seq{run_seed(), static_cast<std::uint64_t>(std::hash<std::string>{}(stream))};
    return std::mt19937_64(seq);
}

}  // namespace zarn::test
