#pragma once

#include "state/state.h"

#include <utility>

// Sets a value for a scope and puts the old one back however the scope is left (a return or an
// exception), so a busy flag or a swapped slot never stays set by mistake.
template <typename T>
class ScopedValue {
public:
    ScopedValue(T &target, T value) : m_target(target), m_old(std::exchange(target, std::move(value))) {}
    ~ScopedValue() { m_target = std::move(m_old); }
    ScopedValue(const ScopedValue &) = delete;
    ScopedValue &operator=(const ScopedValue &) = delete;

private:
    T &m_target;
    T m_old;
};

// The program is changing controls itself: their change and click handlers return at once.
class EventsLock : public ScopedValue<bool> {
public:
    EventsLock() : ScopedValue(State().LockEvents, true) {}
};

// Lets the handlers run for a scope inside a locked command (a block read again during a save).
class EventsUnlock : public ScopedValue<bool> {
public:
    EventsUnlock() : ScopedValue(State().LockEvents, false) {}
};

// Makes another slot current for a call that works on the current slot.
class CurFileSwap : public ScopedValue<int16_t> {
public:
    explicit CurFileSwap(int slot) : ScopedValue(State().CurFile, static_cast<int16_t>(slot)) {}
};
