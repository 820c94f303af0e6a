#pragma once

#include <random>

// Where the drill order comes from. The drill reseeds it at every start;
// tests substitute a scripted source to get a known order.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    virtual void seedFromClock() = 0;

    // A value uniformly distributed in [0, 1), never 1.
    virtual float next() = 0;
};

class ClockRandomSource final : public RandomSource {
public:
    void seedFromClock() override;
    float next() override;

private:
    std::mt19937 engine_;
};
