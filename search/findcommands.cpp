#include "search/findcommands.h"

#include "dialogs/basinputbox.h"
#include "dialogs/iobox.h"
#include "dialogs/core/patterncodes.h"
#include "state/doevents.h"
#include "editor/fedit.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/core/blockreader.h"
#include "fileengine/core/filenames.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/core/progressthrottle.h"
#include "fileengine/savecommands.h"
#include "platform/core/asker.h"
#include "platform/core/runtimeerror.h"
#include "search/core/chunkscanner.h"
#include "editor/editwindow.h"
#include "search/core/findpattern.h"
#include "search/core/matchposition.h"
#include "search/replacecommands.h"
#include "search/core/textfinder.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("Find");
const QString kCrLf = QStringLiteral("\r\n");
const QString kNoOccurrence = QStringLiteral("No occurrence found.");
const QString kIoProblem = QStringLiteral("There is an I/O problem. Please Check.");

// Index out of range: the block number of a match no longer fits the block counter.
constexpr int32_t SubscriptOutOfRange = 9;

bool matchCase() { return Iobox::props().Casesv == 1; }

// The block a scan stopped in becomes the current block, as when the block commands read it.
void showFoundBlock(int slot, const BlockRead &block, int32_t blockNumber)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    ShowBlockText(slot, block);
    s.CurBlock[slot] = blockNumber;
    f.setPrevBlockEnabled(blockNumber > 0);
    f.setNextBlockEnabled(!block.reachedEnd);
    // No undo crosses a block change.
    f.setCommandEnabled(f.mnuUndo, false);
    s.UndoIndex = -1;
    f.setFlagChanged(slot, false);
    // The row number is not known after a jump.
    f.showRow(QStringLiteral(" ? "));
    UpdatePercentLabel(slot);
}

// One Find Next on the current slot.
class FindNextRun {
public:
    explicit FindNextRun(int mode)
        : m_s(State()), m_f(MainForm()), m_slot(m_s.CurFile), m_mode(mode),
          m_window(EditWindow::ofSlot(m_slot))
    {
    }

    void run();

private:
    bool switchToBlocks();
    // True when the search ended in the window (found, or nothing more to search).
    bool searchWindow();
    void scanBlocks();
    void showMatch(const ScanResult &result, const FindPattern &pattern);
    void notFound();
    void record(int64_t position);
    void completionCheck();
    void restoreFilePointer();
    void showLimitReached();
    void endSearch();

    EditorState &m_s;
    FEdit &m_f;
    const int m_slot;
    const int m_mode;
    EditWindow m_window;
    int64_t m_restorePoint = -1;  // the file pointer before the scan, once a scan started
    bool m_terminated = false;
    std::optional<EventsLock> m_lock;  // from the jump to a found block
};

void FindNextRun::run()
{
    try {
        if (m_mode != ModeRtf && m_s.BlockState[m_slot] == BlockMode::Whole
            && m_window.textLength() > WholeFileLimit && !switchToBlocks()) {
            endSearch();
            return;
        }
        if (!searchWindow() && m_mode != ModeRtf) scanBlocks();
    } catch (const platform::RuntimeError &e) {
        if (e.number() == SubscriptOutOfRange) {
            showLimitReached();
        } else {
            restoreFilePointer();
            ShowMsgBox(e.text(),
                       MsgKind::Error, kTitle);
        }
    }
    endSearch();
}

// A window that has grown beyond the whole-file limit is saved (a text without a name as
// "No name.txt" in the program's folder) and shown in blocks from then on.
bool FindNextRun::switchToBlocks()
{
    const QString name = m_s.FileName[m_slot].isEmpty()
                             ? m_s.AppPath + QStringLiteral("No name.txt")
                             : m_s.FileName[m_slot];
    MsgAnswer answer = MsgAnswer::None;
    SaveFile(name, answer);
    if (answer == MsgAnswer::Cancel || answer == MsgAnswer::No) return false;
    // A save refused or failed in another way leaves no file to scan.
    const cKernelIO *io = m_s.KernelIO[m_slot].get();
    if (m_f.FlagChanged(m_slot) || m_s.FileName[m_slot].isEmpty() || !io || io->hFile() == 0)
        return false;
    m_s.BlockState[m_slot] = BlockMode::Blocks;
    // The save showed the file again: search the window it left.
    m_window = EditWindow::ofSlot(m_slot);
    return true;
}

bool FindNextRun::searchWindow()
{
    const QString text = m_window.text();
    const TextFinder finder(m_s.FindText, matchCase());
    const qsizetype from = m_window.selStart() + m_window.selLength();
    qsizetype p = finder.indexIn(text, from);
    if (p >= 0) {
        if (m_s.BlockState[m_slot] == BlockMode::Blocks)
            record(m_s.ShownBlock[m_slot].start + MatchPosition::inBlock(text, p, m_mode));
        else
            record(p);
        m_s.FindHit = true;
        m_window.select(p, finder.length());
        completionCheck();
        return true;
    }
    if (m_s.BlockState[m_slot] != BlockMode::Blocks) {
        p = finder.indexIn(text, 0);
        if (p < 0) {
            ShowMsgBox(kNoOccurrence, MsgKind::Information, kTitle);
            return true;
        }
        m_s.FindHit = true;
        m_window.select(p, finder.length());
        // Reached by starting over inside the window: recorded only as the latest match.
        m_s.FindMarks[1] = p;
        m_f.UpdateNumRows(false);
        completionCheck();
        return true;
    }
    return false;
}

void FindNextRun::scanBlocks()
{
    // Another block would be read into the window a running save is writing back.
    if (m_s.SavingFile) {
        platform::beep();
        return;
    }
    if (m_f.FlagChanged(m_slot)) {
        AskSaveChanges(m_slot, kTitle, m_s.AskResult);
        if (m_s.AskResult == MsgAnswer::Cancel) return;
    }
    if (!m_s.KernelIO[m_slot]) return;
    cKernelIO &io = *m_s.KernelIO[m_slot];
    const int32_t handle = io.hFile();
    m_restorePoint = io.LOC_(handle, true);
    const int64_t currentBlock = m_s.CurBlock[m_slot];
    m_s.Searching = true;

    const ProgressCallback progress = [this](int64_t, int64_t) {
        DoEvents();
        if (m_s.Terminating) {
            m_terminated = true;
            return true;
        }
        if (m_s.StopRequested) return true;
        UpdatePercentLabel(m_slot);
        return false;
    };

    for (;;) {
        while (!FileExists(m_s.FileName[m_slot])) {
            m_s.MsgResult = ShowMsgBox(kIoProblem, MsgKind::OkCancel, kTitle);
            if (m_s.MsgResult != MsgAnswer::Ok) return;
        }
        // Sized to its caption and one character more.
        m_f.showWorkMessage(QStringLiteral(" Searching..."), 1);

        // The scan asks the case rule afresh: the last dialog's choice holds.
        const FindPattern pattern(m_s.FindText, m_mode == ModeBinary ? cKernelIO::ModeBinary
                                                                      : cKernelIO::ModeText,
                                  Iobox::props().Casesv);
        ScanResult result;
        result.status = ScanStatus::Cancelled;
        if (!progress(0, 0)) {
            ChunkScanner scanner(io, handle, SlotBlockRule(m_slot), m_s.FileName[m_slot]);
            result = scanner.findNext(pattern, m_restorePoint, currentBlock,
                                      ProgressThrottle(progress));
        }
        if (m_terminated) return;
        HideWorkMessage();

        switch (result.status) {
        case ScanStatus::Found:
            showMatch(result, pattern);
            return;
        case ScanStatus::NotFound:
        case ScanStatus::Cancelled:
        case ScanStatus::EmptyPattern:
            notFound();
            return;
        case ScanStatus::IoError:
            restoreFilePointer();
            // The file went away during the scan: the same check as before one.
            if (result.error && result.error->number() == platform::err::FileNotFound) {
                m_s.MsgResult = ShowMsgBox(kIoProblem, MsgKind::OkCancel, kTitle);
                if (m_s.MsgResult == MsgAnswer::Ok) continue;
                return;
            }
            throw result.error.value_or(platform::RuntimeError(platform::err::PathFileAccess));
        }
    }
}

void FindNextRun::showMatch(const ScanResult &result, const FindPattern &pattern)
{
    if (result.block.number > std::numeric_limits<int32_t>::max())
        throw platform::RuntimeError(SubscriptOutOfRange);
    cKernelIO &io = *m_s.KernelIO[m_slot];
    const BlockRule rule = SlotBlockRule(m_slot);
    const BlockRead block = BlockReader::readBlock(io, io.hFile(), result.block.start, rule.fileMode,
                                                   rule.cutsAtLineEnd(result.block.number));
    m_lock.emplace();  // until the end of the search
    showFoundBlock(m_slot, block, int32_t(result.block.number));
    BlockIndex &index = m_s.BlockIdx[m_slot];
    index.validate(io.hFile(), rule);
    index.record(result.block.number, result.block.start);

    const WindowSpan span = MatchPosition::inWindow(block.bytes, result.matchOffset - block.start,
                                                    pattern.length(), rule.fileMode);
    EditWindow window = EditWindow::ofSlot(m_slot);
    window.select(span.start, span.length);
    record(result.matchOffset);
    m_s.FindHit = true;
    completionCheck();
}

void FindNextRun::notFound()
{
    restoreFilePointer();
    if (!m_s.FindHit) ShowMsgBox(kNoOccurrence, MsgKind::Information, kTitle);
}

void FindNextRun::record(int64_t position)
{
    if (m_s.FindMarks[0] > 0)
        m_s.FindMarks[1] = position;
    else
        m_s.FindMarks[0] = position;
}

// Back at the first match found since the dialog: every occurrence has been seen.
void FindNextRun::completionCheck()
{
    if (m_s.FindMarks[0] > 0 && m_s.FindMarks[0] == m_s.FindMarks[1])
        ShowMsgBox(QStringLiteral("Search Complete."), MsgKind::Information, kTitle);
}

void FindNextRun::restoreFilePointer()
{
    if (m_restorePoint < 0) return;
    cKernelIO &io = *m_s.KernelIO[m_slot];
    io.SEEK_(io.hFile(), m_restorePoint, 1, true);
    UpdatePercentLabel(m_slot);
}

void FindNextRun::showLimitReached()
{
    restoreFilePointer();
    const QString label = m_f.blockPosition();
    ShowMsgBox(QStringLiteral("LIMIT REACHED:") + QString::number(m_s.CurBlock[m_slot] + 1)
                   + QStringLiteral(" open blocks.") + kCrLf + kCrLf
                   + QStringLiteral("File searched: ") + label.mid(label.indexOf(u':') + 1),
               MsgKind::Information, kTitle);
}

void FindNextRun::endSearch()
{
    if (m_terminated || m_s.Terminating) return;
    if (m_s.StopRequested) restoreFilePointer();
    HideWorkMessage();
    m_s.Searching = false;
    m_s.StopRequested = false;
    m_lock.reset();
}

void refind(int mode)
{
    EditorState &s = State();
    if (s.Searching) return;
    const int slot = s.CurFile;
    if (s.FindText.isEmpty() || EditWindow::ofSlot(slot).textLength() == 0) return;
    if (s.BlockState[slot] == BlockMode::Empty) s.BlockState[slot] = BlockMode::Whole;
    FindNextRun(mode).run();
}

// The "$" notation read as the plain form; a code beyond the code page is reported and leaves
// nothing to search for rather than a shorter text.
QString codesDecoded(const QString &text)
{
    try {
        patterncodes::checkCodes(text);
    } catch (const platform::RuntimeError &e) {
        ShowMsgBox(e.text(), MsgKind::Error, kTitle);
        return {};
    }
    return Iobox::UnicodeToAnsi(text, true);
}

// The typed text as the text Find looks for. TEXT mode decodes the "$" notation only in a text
// that begins with "$" and then compares exactly, so that "echo $HOME" or "cost $5" is found as
// typed; BINARY mode's "&ANSI" form always reads the notation ("x$65" is "xA"), "&Unicode" gives
// the raw 16-bit form. RTF searches the text as typed.
void convertTyped(QString &text, int mode, IoboxProps &p)
{
    switch (mode) {
    case ModeBinary:
        if (p.Binary == 1)
            text = codesDecoded(text);
        else if (p.Binary == 2)
            text = Iobox::AnsiToUnicode(text, false);
        break;
    case ModeRtf: break;
    default:
        if (text.startsWith(u'$')) {
            text = codesDecoded(text);
            p.Casesv = 1;
        }
        break;
    }
}

}  // namespace

void MenuRefindTEXT() { refind(ModeText); }
void MenuRefindBIN() { refind(ModeBinary); }
void MenuRefindRTF() { refind(ModeRtf); }

void FindNextCommand()
{
    switch (State().FileMode[State().CurFile]) {
    case ModeBinary: MenuRefindBIN(); break;
    case ModeRtf: MenuRefindRTF(); break;
    default: MenuRefindTEXT(); break;
    }
}

void ShowFindDialog()
{
    EditorState &s = State();
    // A second search text while a scan runs would change what the scan is looking for.
    if (s.Searching) {
        platform::beep();
        return;
    }
    const int slot = s.CurFile;
    const int mode = s.FileMode[slot];
    IoboxProps &p = Iobox::props();
    s.FindHit = false;
    QString proposal = EditWindow::ofSlot(slot).selText();
    p.Binary = mode == ModeBinary ? 1 : 0;
    p.CarType = IoboxProps::AnyKey;
    if (proposal.isEmpty()) proposal = p.Binary == 1 ? p.Ansicode : s.FindText;
    p.Verify = 0;
    p.Casesv = 1;
    DoEvents();
    if (!ShowInputBox(QStringLiteral("STRING TO FIND:") + kCrLf + QStringLiteral("(in the whole file)"),
                      kTitle, proposal))
        return;
    s.FindText = p.Default;
    s.FindMarks = {0, 0};
    s.FindHit = false;
    MainForm().EnableFind(EditWindow::ofSlot(slot).textLength() > 0);
    convertTyped(s.FindText, mode, p);
    FindNextCommand();
}

void ConnectSearchCommands(FEdit &form)
{
    form.connectCommand(form.mnuFind, [] { ShowFindDialog(); });
    form.connectCommand(form.mnuRefind, [] { FindNextCommand(); });
    form.connectCommand(form.mnuReplace, [] { mnuReplace_Click(); });
    form.Commands.ShowFindDialog = ShowFindDialog;
    form.Commands.MenuRefindTEXT = MenuRefindTEXT;
    form.Commands.MenuRefindBIN = MenuRefindBIN;
    form.Commands.MenuRefindRTF = MenuRefindRTF;
}
