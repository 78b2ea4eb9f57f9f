#pragma once

#include <QFont>
#include <QMainWindow>

#include "editor/core/windowlayout.h"
#include "editor/editorcommands.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class Toolbar;
struct WindowPlacement;

namespace platform {
class TextBox;
class RichTextBox;
}  // namespace platform

// The main window: the two files' editing windows, the status rows and the menus. Controls keep
// their classic names and are public members, as the commands of every folder drive them.
class FEdit : public QMainWindow {
    Q_OBJECT

public:
    explicit FEdit(QWidget *parent = nullptr);
    ~FEdit() override;

    // The commands the window's handlers start, filled in as each command is connected.
    EditorCommands Commands;

    // ---- Editing windows (index = file slot) and the hidden helpers.
    std::array<platform::TextBox *, 2> WinTxt{};
    std::array<platform::RichTextBox *, 2> WinBin{};
    platform::RichTextBox *txtRTF = nullptr;  // hidden: conversions of rich text
    platform::TextBox *txtSupp = nullptr;     // hidden: conversions of plain text

    // ---- Top row, editing area and bottom row.
    QWidget *picTool = nullptr;    // the band along the top
    QWidget *picUcTool = nullptr;  // the toolbar's container (its buttons come with the toolbar)
    QLabel *Labmod = nullptr;
    QCheckBox *chkInsert = nullptr;
    QCheckBox *chkCanc = nullptr;
    QCheckBox *chkRO = nullptr;
    QLabel *lblCode = nullptr;
    QTimer *TmAutoSave = nullptr;
    // The counters, the length and block labels and the block controls are the window's own:
    // commands set them through the status-row methods below.
    // The toolbar's twelve buttons, left to right; empty places until the toolbar is built.
    std::array<QWidget *, 12> ucTool{};
    // The window's own font: the text font, used to measure text, not given to the controls.
    QFont FormFont;

    // ---- Menus. Menu titles are w..., items mnu...; arrays are the classic control arrays.
    // One named member per item (alike in shape): the commands and tests reach each by name.
    QMenu *wFile = nullptr;
    QAction *mnuNew = nullptr;
    QAction *mnuOpen = nullptr;
    QAction *mnuOpen2 = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuSavas = nullptr;
    QAction *mnuPrint = nullptr;
    QAction *mnuPreview = nullptr;
    QAction *mnuExit = nullptr;

    QMenu *wEdit = nullptr;
    QAction *mnuUndo = nullptr;
    QAction *mnuCut = nullptr;
    QAction *mnuGet = nullptr;
    QAction *mnuPaste = nullptr;
    QAction *mnuAllsel = nullptr;
    QAction *mnuFind = nullptr;
    QAction *mnuRefind = nullptr;
    QAction *mnuReplace = nullptr;
    QAction *mnuReplaceFile = nullptr;
    QMenu *mnuCase = nullptr;
    QAction *mnuInvCase = nullptr;
    QAction *mnuUpCase = nullptr;
    QAction *mnuLowCase = nullptr;
    QAction *mnuSenCase = nullptr;
    QAction *mnuCapCase = nullptr;
    QAction *mnuLFUnixLike = nullptr;
    QAction *mnuLFDosLike = nullptr;
    QAction *mnuLFDelete = nullptr;
    QAction *mnuLFInsert = nullptr;
    QAction *mnuLFPrefix = nullptr;
    QAction *mnuLPostfix = nullptr;
    QAction *mnuNumPrefix = nullptr;
    QAction *sep1_rtf = nullptr;  // the RTF section, shown on the rich window's context menu
    QMenu *mnuAlign = nullptr;
    std::array<QAction *, 3> mnuAlignItem{};
    QMenu *mnuFontName = nullptr;
    QAction *mnuBold = nullptr;
    QAction *mnuItalic = nullptr;
    QAction *mnuFontRtf = nullptr;
    QAction *sep2_rtf = nullptr;

    QMenu *wView = nullptr;
    std::array<QAction *, 3> mnuMode{};
    QAction *mnuBlockNext = nullptr;
    QAction *mnuBlockPrev = nullptr;
    QAction *mnuGoto = nullptr;
    QAction *mnuNumRows = nullptr;
    QAction *mnuCode = nullptr;

    QMenu *wWindow = nullptr;
    QAction *mnuToggleWind = nullptr;
    std::array<QAction *, 2> mnuToggleScreen{};
    std::array<QAction *, 2> mnuTile{};
    QMenu *wGiustifs = nullptr;
    std::array<QAction *, 9> mnuSin{};
    QMenu *wGiustifd = nullptr;
    std::array<QAction *, 9> mnuDes{};
    QAction *mnuToolbar = nullptr;

    QMenu *wTools = nullptr;
    QAction *mnuFont = nullptr;
    QMenu *mnuDim = nullptr;
    std::array<QAction *, 3> mnuFontDim{};
    QAction *mnuDisplay = nullptr;
    QAction *mnuFindf = nullptr;
    QAction *mnuAscii = nullptr;
    QAction *mnuCalc = nullptr;

    QMenu *wHelp = nullptr;
    QAction *mnuHelp = nullptr;
    QAction *mnuHelp2 = nullptr;
    QAction *mnuHelpIdx = nullptr;
    QAction *mnuAbout = nullptr;

    // ---- Commands. A menu command is usable once its handler is connected through
    // connectCommand; until then it stays disabled whatever the enabling rules ask for.
    void connectCommand(QAction *item, std::function<void()> handler);
    void setCommandEnabled(QAction *item, bool on);
    // The command has its handler (the toolbar runs the menus' commands).
    bool isCommandConnected(const QAction *item) const;

    // ---- Properties.
    bool FlagChanged(int slot) const { return m_flagChanged[slot]; }
    void setFlagChanged(int slot, bool value);
    bool Maximized = false;
    QString sCaption;
    QString Pattern;
    // Set only while a jump to a typed block number runs.
    bool LargeStep = false;
    float BINSize = 0.0f;
    bool ToolbarFresh = false;
    bool ClosingForm = false;

    // ---- Start, modes and enabling.
    void Form_Load();
    // Colours the window control by control from the colour tables (defined in tools/).
    void SetMainFormColors();
    void SetReadMode(int mode);
    void mnuMode_Click(int index);
    void CheckLenText();
    void EnablePrint(bool on);
    void EnablePreview(bool on);
    void EnablePaste(bool on);
    void EnableFind(bool on);
    void EnableSelCommands(bool on);
    void SetViewCode(int v);
    void mnuCode_Click();
    void SetRowNumbers(bool on);
    void ResetBinaryWindow();
    void ResetRtfWindow();
    void CkeckFontDim();
    void mnuFontDim_Click(int index);
    float GetFontDimSize() const;

    // ---- Margin menus.
    void DisableMargMenuSX(int index);
    void DisableMargMenuDX(int index);
    void EnableMargMenuSX(int index);
    void EnableMargMenuDX(int index);
    void ResetMargMenuSX(int index);
    void ResetMargMenuDX(int index);

    // ---- Menu titles: bring their items up to date as they open and, while a find-files
    // search runs, offer to cancel it first (menustates.cpp).
    void wFile_Click();
    void wEdit_Click();
    void wView_Click();
    void wTools_Click();
    void wHelp_Click();

    // ---- The status row, as the commands set it.
    // The block label at the right end of the bottom row ("3:" and the percentage).
    void showBlockPosition(const QString &caption);
    QString blockPosition() const;
    bool blockPositionShown() const;
    // A work message (" Loading... (12,5%)") in the place of the length label, and back. With
    // `spareChars` the label is sized for that many characters more than its caption.
    void showWorkMessage(const QString &caption, int spareChars = 0);
    // A new caption for the work message, shown or not.
    void setWorkMessage(const QString &caption);
    void hideWorkMessage();
    bool workMessageShown() const;
    QFont workMessageFont() const;
    // " LOF= " and the length, flush right in its place at the left of the bottom row.
    void showLength(const QString &caption);
    // " CAR= " and the count, with the row label right after it.
    void showCharacters(const QString &caption);
    void showRow(const QString &caption);
    // The block controls of a file shown in blocks (Next on, Back off, go-to usable) or of a
    // whole file (all hidden or off).
    void showBlockControls(bool blocks);
    void setNextBlockEnabled(bool on);
    void setPrevBlockEnabled(bool on);
    // The Next and Back buttons run these (connecting again replaces them).
    void connectBlockButtons(std::function<void()> next, std::function<void()> back);
    // The go-to label and field shown or hidden.
    void showGoToControls(bool on);

    // ---- Layout.
    void Form_Resize();
    void CorrectWindSize();
    void SetPosToolbar(bool force);
    void PlaceTopRow();
    void mnuToolbar_Click();
    // The Window menu's arrangements: from the present one to `mode`; refused while LockEvents
    // is set, and a step the menu cannot make changes nothing.
    void ArrangeWindows(WindowArrangement mode);
    void mnuTile_Click(int index);
    void mnuToggleScreen_Click();
    // The current file's window shown; the other file's shown only while the windows are tiled.
    void ShowSlotWindows();
    // Back to the saved placement, maximized again if it was.
    void RestoreForm();
    // Before the width in columns is measured: the placement goes into the saved one, and a
    // maximized window is put in its normal state over the work area, where it stands for the
    // maximized window (Maximized stays set) until its size or state changes.
    void FixWindowToWorkArea();
    // The placement the settings keep: the normal geometry in twips, and whether the window is
    // maximized or stands for it.
    WindowPlacement placement() const;
    // Tool windows that follow the main window: called with true when it is minimized (they
    // hide), with false at every layout of a normal or maximized window (they come back).
    void addWindowStateHook(std::function<void(bool minimized)> hook);

    // ---- The second file: switch to the other file and show it (Window, Toggle File; the
    // command's entry).
    void MenuToggleWind() { Commands.MenuToggleWind(); }
    // The toolbar, once installed (it owns the twelve buttons of ucTool).
    Toolbar *toolbar() const { return m_toolbar.get(); }
    // Replaces the toolbar; the old one's buttons go with it.
    void setToolbar(std::unique_ptr<Toolbar> toolbar);
    // The caption of a status label, its width following the text.
    void setLabelCaption(QLabel *label, const QString &caption);

    // A toolbar button on or off, once the toolbar has its buttons.
    void setToolEnabled(int index, bool on);

    // The current slot's editing window: the rich one unless the slot is in TEXT mode.
    QWidget *currentWindow() const;
    QString currentText() const;

    // ---- Typing in the text windows, the caret and the status labels that follow them.
    // Handlers (index = file slot), connected to the windows' and check boxes' signals.
    void WinTxt_KeyDown(int index, int &keyCode, int shift);
    void WinTxt_KeyPress(int index, int &keyAscii);
    void WinTxt_KeyUp(int index, int &keyCode, int shift);
    void WinTxt_Change(int index);
    void WinTxt_GotFocus(int index);
    void WinTxt_MouseDown(int index, int button, int shift, double x, double y);
    void WinTxt_MouseUp(int index, int button, int shift, double x, double y);
    void chkInsert_Click();
    void chkCanc_Click();
    void chkRO_Click();
    void lblCode_MouseDown();
    void mnuNumRows_Click();
    // Queries asked before a rich window's text is changed; they read the check boxes.
    bool GetToggleInsert(bool silent);
    bool GetToggleCanc();
    bool GetToggleReadOnly();
    void UpdateCaret();
    bool UpdateNumRows(bool noToolbar);
    // The code of the character right of the caret of a TextBox or RichTextBox.
    void ViewCharCode(QWidget *window);
    void CheckLenSelText();
    void ActivateTextWindow(int index);
    void ActivateRichWindow(int index);
    // "hex" while lblCode shows codes in hexadecimal, "" for decimal.
    QString lblCodeTag;
    // Connects the handlers above; the constructor calls it once.
    void connectTypingHandlers();

    // ---- Rich windows' events (index = file slot), in BINARY and RTF modes.
    void WinBin_GotFocus(int index);
    void WinBin_Change(int index);
    void WinBin_KeyDown(int index, int &keyCode, int shift);
    void WinBin_KeyPress(int index, int &keyAscii);
    void WinBin_KeyUp(int index, int &keyCode, int shift);
    void WinBin_MouseDown(int index, int button, int shift, double x, double y);
    void WinBin_MouseUp(int index, int button, int shift, double x, double y);
    // Connects the handlers above; the constructor calls it once.
    void connectRichWindows();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The close box asks the exit's questions; the window closes only when the exit agrees.
    void closeEvent(QCloseEvent *event) override;

private:
    // The go-to controls' handlers work on their own two controls.
    friend class GoToControls;
    // Tests read and drive the status row as a person would.
    friend class FEditProbe;

    QLabel *Labcar = nullptr;
    QLabel *lblRows = nullptr;
    QLabel *Lablof = nullptr;
    QLabel *LabMsg = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QLabel *lblGoTo = nullptr;
    QLineEdit *txtBlockNum = nullptr;
    QLabel *Labperc = nullptr;

    void createControls();
    void applyDesignSizes();
    void createMenus();
    void createFileEditMenus();
    void createViewWindowMenus();
    void createToolsHelpMenus();
    QAction *addItem(QMenu *menu, const QString &caption, bool checkable = false);
    void rewriteCaption(int slot);
    void placeModeRow();
    // Where the editing windows begin: below the top band, or below the top row without it.
    int editingTop() const;
    // Gives both kinds of window of both slots their rectangles.
    void placeWindows(const std::array<QRect, 2> &textWindows, const std::array<QRect, 2> &richWindows);
    void applyRichFont(const QString &name, float size, bool bold, bool italic);

    int pxX(int twips) const;
    int pxY(int twips) const;
    // A normal window that FixWindowToWorkArea put over the work area for a maximized one, at
    // the size it gave it.
    bool standsForMaximized() const;

    std::array<bool, 2> m_flagChanged{false, false};
    std::unique_ptr<Toolbar> m_toolbar;
    std::vector<std::function<void(bool)>> m_windowStateHooks;
    QSize m_maximizedStandIn;
};

// The one main window of the run (created by Main).
FEdit &MainForm();
bool HasMainForm();
