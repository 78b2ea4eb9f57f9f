/*
 * Lets a print job keep the interface alive: WaitLettingEventsRun runs a local event loop for up
 * to ms milliseconds and ends early once stop returns true. EventPacer::step calls DoEvents.
 */
#include "printing/printwait.h"

#include "state/doevents.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
constexpr int StopCheckMs = 50;
}

void WaitLettingEventsRun(int ms, const std::function<bool()> &stop)
{
    if (stop && stop()) return;
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        // stop is polled every StopCheckMs, so an early end lags by at most about 50 ms.
        if (stop && stop()) loop.quit();
    });
    end.start(ms);
    check.start(StopCheckMs);
    loop.exec();
}

void EventPacer::step()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    const int64_t now = clock.elapsed();
    // A step within 10 ms of the last one does nothing.
    if (m_last >= 0 && now - m_last < 10) return;
    m_last = now;
    DoEvents();
}
