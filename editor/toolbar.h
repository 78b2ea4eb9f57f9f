#pragma once

#include "editor/toolbuttons.h"

#include <array>
#include <memory>

class FEdit;

// The main window's twelve toolbar buttons (ucTool) in the toolbar's container, left to right,
// and the commands they run. Buttons are made by a ToolButtonFactory, so the toolbar works the
// same whether the flat button library or the plain stand-in draws them.
class Toolbar {
public:
    // The buttons by index, with the classic numbers.
    enum Button : int {
        NewFile = 0,
        OpenFile = 1,
        SaveFile = 2,
        ToggleFile = 3,
        Print = 4,
        Preview = 5,
        Cut = 6,
        Copy = 7,
        Paste = 8,
        Find = 9,
        Options = 10,
        Calculator = 11,
    };
    static constexpr int Count = 12;

    // Makes the buttons in the form's picUcTool, places them and lists their widgets in ucTool.
    Toolbar(FEdit &form, std::unique_ptr<ToolButtonFactory> factory);
    ~Toolbar();
    Toolbar(const Toolbar &) = delete;
    Toolbar &operator=(const Toolbar &) = delete;

    ToolButton *button(int index) const;
    // The tool tip text of a button, as designed (" Toggle file 1/2 ").
    static QString toolTip(int index);
    QString kind() const;

    void setEnabled(int index, bool on);
    bool isEnabled(int index) const;
    // The toggle button's face: one picture while file 1 is current, another for file 2.
    void showToggleFace(int slot);
    int toggleFace() const { return m_toggleFace; }

    // A button's command, then the focus back to the current file's window (not after Print,
    // Preview and Calculator; not after Save and Find once the program is closing).
    void ucTool_Click(int index);
    // The first movement over the toolbar after a text change brings the enabled states up to
    // date.
    void ucTool_MouseMove(int index);

private:
    void runCommand(int index);

    FEdit &m_form;
    std::unique_ptr<ToolButtonFactory> m_factory;
    std::array<std::unique_ptr<ToolButton>, Count> m_buttons;
    int m_toggleFace = 0;
};

// Builds the form's toolbar with `factory` (the program's default when none is given); the
// form owns it.
void InstallToolbar(FEdit &form, std::unique_ptr<ToolButtonFactory> factory = nullptr);
