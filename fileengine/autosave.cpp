/*
 * Runs the autosave timer's handler, which saves the current file on every third tick if it has
 * changed. A tick that finds a command busy keeps the save pending for the next tick.
 */
#include "fileengine/autosave.h"

#include "editor/fedit.h"
#include "state/state.h"
#include "fileengine/savecommands.h"

#include <QTimer>

namespace {

constexpr int TicksPerSave = 3;

}  // namespace

// Parented to the timer, so install() finds it as a direct child and it is deleted with the timer.
AutoSave::AutoSave(FEdit &form) : QObject(form.TmAutoSave)
{
    connect(form.TmAutoSave, &QTimer::timeout, this, &AutoSave::TmAutoSave_Timer);
}

AutoSave &AutoSave::install(FEdit &form)
{
    if (auto *existing = form.TmAutoSave->findChild<AutoSave *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new AutoSave(form);
}

void AutoSave::TmAutoSave_Timer()
{
    if (++m_ticks < TicksPerSave) return;
    const EditorState &s = State();
    const FEdit &f = MainForm();
    if (s.SavingFile || s.LockEvents || s.Searching || s.FindingFiles || s.CreatingPreview
        || f.LargeStep) {
        // The counter is held at 2, so the very next tick tries the save again.
        m_ticks = TicksPerSave - 1;
        return;
    }
    m_ticks = 0;
    if (f.FlagChanged(s.CurFile)) SaveCommand();
}
