/*
 * Guards chain through m_outer: constructing one makes it the running guard, and destroying it
 * restores the one before.
 */
#include "state/writingguard.h"

#include <utility>

namespace {

WritingGuard *g_running = nullptr;

}  // namespace

WritingGuard::WritingGuard(std::function<bool()> askToStop)
    : m_saving(State().SavingFile, true), m_askToStop(std::move(askToStop)), m_outer(g_running)
{
    g_running = this;
}

WritingGuard::~WritingGuard()
{
    g_running = m_outer;
}

WritingGuard *WritingGuard::running()
{
    return g_running;
}

bool WritingGuard::confirmStop()
{
    // Asks only until the user says stop.
    if (!m_stopping) m_stopping = m_askToStop();
    return m_stopping;
}
