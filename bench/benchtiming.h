#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

// Wall time of a piece of work, and the best of a few runs so that one disturbance by another
// process does not count.
namespace benchtiming {

inline double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

inline double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e100;
    for (int i = 0; i < runs; ++i) best = std::min(best, seconds(work));
    return best;
}

}  // namespace benchtiming
