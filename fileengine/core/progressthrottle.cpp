/*
 * Forwards progress to the inner callback only when the steady clock shows the interval has passed
 * since the last forwarded call.
 */
#include "fileengine/core/progressthrottle.h"

#include <utility>

ProgressThrottle::ProgressThrottle(ProgressCallback inner, std::chrono::nanoseconds interval)
    : m_inner(std::move(inner)), m_interval(interval)
{
}

bool ProgressThrottle::operator()(int64_t done, int64_t total)
{
    // Without an inner callback every call returns false.
    if (!m_inner) return false;
    if (m_interval.count() > 0) {
        const auto now = std::chrono::steady_clock::now();
        if (m_passedOnce && now - m_last < m_interval) return false;
        m_last = now;
        m_passedOnce = true;
    }
    return m_inner(done, total);
}
