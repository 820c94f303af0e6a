#pragma once

#include "core/random_source.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

// Yields a fixed list of draws, so a test knows the drill order in advance.
class ScriptedRandom final : public RandomSource
{
public:
    explicit ScriptedRandom(std::vector<float> draws, int *seedCount = nullptr)
        : draws_(std::move(draws)), seedCount_(seedCount) {}

    void seedFromClock() override
    {
        if (seedCount_)
            ++*seedCount_;
    }

    float next() override
    {
        if (next_ == draws_.size())
            throw std::out_of_range("the script ran out of draws");
        return draws_[next_++];
    }

private:
    std::vector<float> draws_;
    std::size_t next_ = 0;
    int *seedCount_;
};

// The draw that picks problem n: the middle of its twentieth of [0, 1).
inline float drawFor(int n)
{
    return (float(n) - 0.5f) / 20.0f;
}

// Draws giving the order first, then the remaining problems in ascending order.
inline std::vector<float> drawsFor(std::vector<int> order)
{
    for (int n = 1; n <= 20; ++n) {
        if (std::find(order.begin(), order.end(), n) == order.end())
            order.push_back(n);
    }
    std::vector<float> draws;
    for (int n : order)
        draws.push_back(drawFor(n));
    return draws;
}
