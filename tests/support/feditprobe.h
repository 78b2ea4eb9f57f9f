#pragma once

// Tests read and drive the main window's status row as a person would see and use it; the
// program's commands go through FEdit's status-row methods instead.

#include "editor/fedit.h"

class FEditProbe {
public:
    static QLabel *Labcar(FEdit &f) { return f.Labcar; }
    static QLabel *lblRows(FEdit &f) { return f.lblRows; }
    static QLabel *Lablof(FEdit &f) { return f.Lablof; }
    static QLabel *LabMsg(FEdit &f) { return f.LabMsg; }
    static QPushButton *btnBack(FEdit &f) { return f.btnBack; }
    static QPushButton *btnNext(FEdit &f) { return f.btnNext; }
    static QLabel *lblGoTo(FEdit &f) { return f.lblGoTo; }
    static QLineEdit *txtBlockNum(FEdit &f) { return f.txtBlockNum; }
    static QLabel *Labperc(FEdit &f) { return f.Labperc; }
};
