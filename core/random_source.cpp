/*
 * Seeds a 32-bit Mersenne Twister from the clock and turns each output into a float below 1.
 */
#include "core/random_source.h"

#include <chrono>

void ClockRandomSource::seedFromClock()
{
    // Nanoseconds, so that two launches within the same second differ.
    seedFromTicks(static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch()
        / std::chrono::nanoseconds(1)));
}

void ClockRandomSource::seedFromTicks(std::uint64_t ticks)
{
    // seed_seq keeps 32 bits of each value, so the tick count goes in as two halves.
    std::seed_seq seq{static_cast<std::uint32_t>(ticks),
                      static_cast<std::uint32_t>(ticks >> 32)};
    engine_.seed(seq);
}

float ClockRandomSource::next()
{
    return unitFloat(static_cast<std::uint32_t>(engine_()));
}
