#pragma once

#include <cstdint>
#include <functional>

// Waits `ms` milliseconds of elapsed time while the window events run, without spinning: the
// wait ends early as soon as `stop` answers true (checked on every event and a few times a
// second).
void WaitLettingEventsRun(int ms, const std::function<bool()> &stop);

// Lets pending events run at most every few milliseconds: a loop over millions of lines calls
// it after each line and stays responsive without spending its time in the event loop.
class EventPacer {
public:
    void step();

private:
    int64_t m_last = -1;
};
