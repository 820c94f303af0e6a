#include "random_source.h"

#include <chrono>
#include <cstdint>

void ClockRandomSource::seedFromClock()
{
    // Nanoseconds, so that two launches within the same second differ.
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch()
        / std::chrono::nanoseconds(1));
    std::seed_seq seq{static_cast<std::uint32_t>(ticks),
                      static_cast<std::uint32_t>(ticks >> 32)};
    engine_.seed(seq);
}

float ClockRandomSource::next()
{
    // 24 random bits fill a float's mantissa exactly, so the largest value
    // is 1 - 2^-24. uniform_real_distribution<float> and narrowing a double
    // can both round up to 1.0f.
    return static_cast<float>(engine_() >> 8) * 0x1p-24f;
}
