#pragma once

#include "editor/core/windowlayout.h"
#include "fileengine/core/blockindex.h"
#include "fileengine/core/blockreader.h"
#include "platform/core/msgbox.h"
#include "startup/core/settings.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class cKernelIO;
class WordApplication;

// The file modes of a slot.
enum FileModes : int32_t { ModeText = 0, ModeBinary = 1, ModeRtf = 2 };

// What a slot's window holds, with the classic numbers.
enum class BlockMode : int32_t {
    Empty = 0,   // no file
    Whole = 1,   // the whole file is in the window
    Blocks = 2,  // the file is shown one block at a time
};

// The editor's shared working state: the two file slots and every flag and value the commands
// share. One instance lives from start-up to exit, reached through State(); the main window's
// own properties (FlagChanged, Maximized, ...) stay on FEdit.
struct EditorState {
    EditorState();
    ~EditorState();
    EditorState(const EditorState &) = delete;
    EditorState &operator=(const EditorState &) = delete;

    // Per slot, index 0 = file 1, 1 = file 2.
    std::array<QString, 2> FileName;
    std::array<int32_t, 2> FileMode{ModeText, ModeText};
    std::array<QString, 2> FileFilter{QStringLiteral("*.txt"), QStringLiteral("*.txt")};
    std::array<std::unique_ptr<cKernelIO>, 2> KernelIO;
    std::array<BlockMode, 2> BlockState{BlockMode::Empty, BlockMode::Empty};
    std::array<int32_t, 2> CurBlock{0, 0};
    std::array<bool, 2> ReadOnlyFlag{true, true};
    std::array<bool, 2> CancFlag{false, false};
    std::array<bool, 2> InsFlag{false, false};
    std::array<bool, 2> ShowRowNumbers{false, false};
    std::array<int32_t, 2> LeftMargin{0, 0};
    std::array<int32_t, 2> RightMargin{0, 0};

    int16_t CurFile = 0;

    // Program and start-up.
    QString AppTitle;
    QString AppPath;      // the program's folder, ending in "/"
    QString LogFileName;
    QString RightsYears;  // the years of the About box's rights line
    QString StartFile;
    int32_t OpenResult = 0;
    int32_t TwipsPerPixelX = 15;
    int32_t TwipsPerPixelY = 15;
    uint32_t SysWindowColour = 0x80000005u;
    uint32_t SysButtonColour = 0x8000000Fu;
    bool SysColourSwitch = false;
    // With "/SYSCOLOR": the eight system colours as they were before the editor changed them.
    std::array<ColourEntry, 8> SavedSysColours{};
    bool SysColoursSaved = false;
    int32_t PictureClipFormat = 8;

    // The current block.
    int64_t BlockTextLen = 0;
    int64_t BlockStart = 0;
    double Percent = 0.0;
    bool LineTextFile = false;

    // Busy flags: how long operations and event handlers see each other's work.
    bool LockEvents = false;
    bool SavingFile = false;
    bool Searching = false;
    bool FindingFiles = false;
    bool CreatingPreview = false;
    bool PreviewRunning = false;
    bool StopRequested = false;
    bool Terminating = false;

    // Answers of the last questions.
    platform::MsgAnswer MsgResult = platform::MsgAnswer::None;
    platform::MsgAnswer AskResult = platform::MsgAnswer::None;

    int16_t UndoIndex = -1;

    // Find.
    QString FindText;
    bool FindHit = false;
    std::array<int64_t, 2> FindMarks{0, 0};

    // Typing, margins and row numbers.
    int32_t LastLineBreak = 0;
    int32_t LineWidth = 0;
    int32_t WordBreaks = 0;
    bool NoAutoIndent = false;
    int16_t TabSpaces = 4;
    std::vector<int32_t> BlockRows;

    // Window arrangement; the placement and the toolbar flag are fields of the settings record.
    WindowArrangement WindowLayout = WindowArrangement::Single;

    // The settings record with the values copied out of it: the text font (FontName,
    // FontSize, FontBold, FontItalic), the print margins and the preview zoom.
    ::Settings Settings;

    // The word processor stand-in.
    std::unique_ptr<WordApplication> WordApp;
    bool WordUnavailable = false;

    // Printing and preview.
    int16_t PrintRange = 3;
    bool PrintCancelled = false;
    bool PrintsOpen = false;
    QString DefaultPrinterName;
    QString PreviewFile;

    // Blocks of each slot's file, kept by opening and block navigation. ShownBlock is the block
    // (or whole file) in the window as read: its range in the file and the trailer a save
    // writes back; BlockIdx the block starts seen so far.
    std::array<BlockRead, 2> ShownBlock;
    std::array<BlockIndex, 2> BlockIdx;

    // The slot's window kind: the rich window unless the slot is in TEXT mode.
    bool isRich(int slot) const { return FileMode[slot] != ModeText; }
};

// The one editor state of the run.
EditorState &State();
// Puts every value back to its start, as at a new run (tests start several runs in one process);
// references to the old state must not be kept across it.
void ResetState();
