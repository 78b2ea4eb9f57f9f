#pragma once

#include "state/scopedvalue.h"

#include <functional>

// The current slot's file is being written by a run that lets the window's events run (a save,
// Replace in File). SavingFile stays set for the guard's whole life, however the run ends, so no
// other command takes the slot or its file until the run has really ended. The run's own stop
// question is the one asked, for Esc and for every command that offers to stop it
// (CancelWriting); once the user has said stop, it holds until the run sees it, unasked.
class WritingGuard {
public:
    // `askToStop` puts the run's stop question; true when the user wants the run stopped.
    explicit WritingGuard(std::function<bool()> askToStop);
    ~WritingGuard();
    WritingGuard(const WritingGuard &) = delete;
    WritingGuard &operator=(const WritingGuard &) = delete;

    // The run in progress; null when none.
    static WritingGuard *running();

    // True when the user wants the run stopped: said so already, or says so now.
    bool confirmStop();

private:
    ScopedValue<bool> m_saving;
    std::function<bool()> m_askToStop;
    bool m_stopping = false;
    WritingGuard *m_outer;
};
