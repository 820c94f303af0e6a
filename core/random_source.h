#pragma once

#include <cstdint>
#include <random>

// Where the drill order comes from. The drill reseeds it at every start;
// tests substitute a scripted source to get a known order.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    virtual void seedFromClock() = 0;

    // A value uniformly distributed in [0, 1), never 1.
    virtual float next() = 0;
};

// 32 random bits as a float uniformly distributed in [0, 1). Only the top 24
// bits are used: they fill a float's mantissa exactly, so the largest value
// is 1 - 2^-24. Scaling all 32 bits, like uniform_real_distribution<float>
// or narrowing a double, can round up to 1.0f.
constexpr float unitFloat(std::uint32_t bits)
{
    return static_cast<float>(bits >> 8) * 0x1p-24f;
}

class ClockRandomSource final : public RandomSource
{
public:
    void seedFromClock() override;
    float next() override;

    // Seeds as seedFromClock() does at that time, given in nanoseconds since
    // the epoch: a clock that is not the standard library's, as a browser's,
    // gives the same order for the same time.
    void seedFromTicks(std::uint64_t ticks);

private:
    std::mt19937 engine_;
};
