#pragma once

#include "fileengine/core/blockreader.h"

#include <chrono>
#include <cstdint>

// Passes a long operation's progress on to the window at most once an interval: painting the
// progress and handling events costs far more than a block or a chunk, so a walk through the
// window would otherwise cost a multiple of the engine's own time. Between two passes the
// operation is not cancelled (the events that would ask for it are not handled either).
class ProgressThrottle {
public:
    static constexpr std::chrono::milliseconds DefaultInterval{50};

    explicit ProgressThrottle(ProgressCallback inner,
                              std::chrono::nanoseconds interval = DefaultInterval);

    // The first call passes (a stop asked for at the start is seen at once), later ones only
    // when the interval has gone by since the last that passed; an interval of 0 passes every
    // call. A call that does not pass returns false.
    bool operator()(int64_t done, int64_t total);

private:
    ProgressCallback m_inner;
    std::chrono::nanoseconds m_interval;
    std::chrono::steady_clock::time_point m_last;
    bool m_passedOnce = false;
};
