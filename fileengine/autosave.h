#pragma once

#include <QObject>

class FEdit;

// The handler of the autosave timer TmAutoSave (a tick a minute): every third tick saves.
class AutoSave : public QObject {
    Q_OBJECT

public:
    // Wires the form's timer (once per form) and returns its handler.
    static AutoSave &install(FEdit &form);

    // One tick. The save of the third tick waits for the next tick while another command
    // works (a save, a read, a find), and only a changed file is saved, so an unchanged file's
    // backup keeps the version before the last real change.
    void TmAutoSave_Timer();

private:
    explicit AutoSave(FEdit &form);

    int m_ticks = 0;
};
