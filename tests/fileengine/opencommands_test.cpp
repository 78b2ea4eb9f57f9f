/*
 * Exercises the editor's file-opening commands, each test starting one editor run in a temporary
 * folder whose asker records questions and can be given scripted answers. A test makes files,
 * opens them through OpenChosenFile, OpenFile, OpenCommand, the menu actions or the command line,
 * then checks the shared EditorState from State(), the form's text windows and labels, the
 * recorded questions, and whether the file is still held (exclusiveOpenPossible). Slot 0 is opened
 * under the title "Open" and slot 1 under "Open 2° File", and both slots live in that one shared
 * state. The _data functions feed QtTest rows to the test of the same name.
 */
#include "dialogs/ffile.h"
#include "tests/support/feditprobe.h"
#include "editor/fedit.h"
#include "tests/support/editorrun.h"
#include "state/state.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/opencommands.h"
#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/core/tempfiles.h"
#include "platform/core/registry.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "app/basmain.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <memory>

using MsgKind = platform::MsgKind;
using MsgAnswer = platform::MsgAnswer;

namespace {

// Two CR LF pairs put a blank line between the file name and the message in the asker's text; the
// tests match the name followed by this separator.
const QString kTwoLineEnds = QStringLiteral("\r\n\r\n");

// One start of the program (no command line) in a temporary folder, with a scripted asker.
struct Run : testsupport::EditorRun {
    // Starts the editor; the questions of the start are not the test's.
    FEdit &start(const QStringList &arguments = {})
    {
        // Clearing the recorded questions right after start means every later count, such as
        // size() == 1, counts only the questions the test itself caused.
        EditorRun::start(arguments);
        asker.clear();
        return *form;
    }

    // The slot's mode chosen as a person would, with that slot current.
    void setMode(int slot, int mode)
    {
        // SetReadMode works on the current slot, so the slot is made current first; slot 0 is made
        // current again afterwards whatever was current before.
        State().CurFile = int16_t(slot);
        form->SetReadMode(mode);
        State().CurFile = 0;
    }

    // back() needs a question to exist, so each caller first checks the count or that the list is
    // not empty.
    const platform::Question &lastQuestion() const { return asker.questions().back(); }
};

// Lines of 21 bytes ending in CR LF, cut to `size`.
QByteArray lines(int64_t size)
{
    // The 19 characters plus CR LF make 21 bytes; lines(30) gives one whole line and then
    // "012345678".
    const QByteArray line = QByteArrayLiteral("0123456789abcdefghi\r\n");
    QByteArray out;
    out.reserve(size);
    while (out.size() < size) out += line;
    out.truncate(size);
    return out;
}

// Bytes cycle through a to z with no line end anywhere, so a block of these can only be taken
// whole; index 27 is 'b'. The 'x' fill is overwritten everywhere.
QByteArray plain(int64_t size)
{
    QByteArray out(size, 'x');
    for (qsizetype i = 0; i < out.size(); ++i) out[i] = char('a' + i % 26);
    return out;
}

// Each byte value 0 to 255 in order, repeated: 4 repeats give 1024 bytes and 160 give 40960.
QByteArray allByteValues(int repeats)
{
    QByteArray out;
    for (int r = 0; r < repeats; ++r)
        for (int b = 0; b < 256; ++b) out.append(char(b));
    return out;
}

// True when an exclusive write open of an existing file succeeds, that is, when no slot still
// holds it; a nonzero handle means success and a RuntimeError counts as failure.
bool exclusiveOpenPossible(const QString &name)
{
    cKernelIO io;
    try {
        return io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing) != 0;
    } catch (const platform::RuntimeError &) {
        return false;
    }
}

// Lists the bin*.tmp files in the temporary folder so a test can compare the list before and after
// a binary load.
QStringList binTempFiles()
{
    return QDir(platform::tempFolder()).entryList({QStringLiteral("bin*.tmp")}, QDir::Files);
}

}  // namespace

// QtTest runs the slots in the order declared; each slot with a _data twin runs once per row.
class OpenCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void textFilesWholeOrInBlocks_data();
    void textFilesWholeOrInBlocks();
    void finalSubIsNotShownButKept();
    void fileHeldByASlotIsAlreadyOpen_data();
    void fileHeldByASlotIsAlreadyOpen();
    void readOnlyFileByModeAndToggle_data();
    void readOnlyFileByModeAndToggle();
    void rtfFileOfAnyLengthLoadsWhole();
    void sparseFiveGigabyteFileShowsItsFirstBlock();
    void binaryBytesMapBackExactly_data();
    void binaryBytesMapBackExactly();
    void badNamesAreRefused_data();
    void badNamesAreRefused();
    void pipesAndDevicesAreRefusedAtOnce_data();
    void pipesAndDevicesAreRefusedAtOnce();
    void unreadableFileGivesError70();
    void otherFailuresShowTheDescriptionOnly();
    void fileLockedByAnotherProcess();
    void clearSlotEmptiesTheSlotAndClosesTheFile();
    void menuCommandsOpenIntoTheirSlots();
    void savedChangesOpenNothing();
    void commandLineOpensTheFile();
    void commandLineFolderShowsTheFileManager();
};

void OpenCommandsTest::initTestCase()
{
    // A fixed English locale makes QLocale().toString use comma thousands separators, as in the "
    // LOF= 5,368,709,120" the sparse file test expects.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void OpenCommandsTest::textFilesWholeOrInBlocks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<BlockMode>("blockState");
    // Rows are expected to open with no question; shownBytes gives how many leading bytes appear
    // in the window.
    QTest::addColumn<int>("shownBytes");  // -1: the whole file

    // 30719 bytes is read whole while 30720 goes into blocks, so the limit lies between them.
    QTest::newRow("30719 read whole") << "a.txt" << lines(30719) << BlockMode::Whole << -1;
    // Other extensions keep the block at its full BlockSize even when line ends occur inside it.
    QTest::newRow("30720 in blocks, other extension not cut")
        << "a.dat" << plain(30720) << BlockMode::Blocks << int(BlockSize);
    // 28672 = 1365 lines of 21 bytes + 7: the block ends after the last whole line.
    QTest::newRow(".log of text cut too") << "a.log" << lines(40000) << BlockMode::Blocks << 1365 * 21;
    // Three leading bytes below the printable range are enough to stop the cut at a line end, even
    // with a .log name.
    QTest::newRow(".log of other content not cut")
        << "b.log" << QByteArray("\x01\x02\x03\r\n") + lines(40000) << BlockMode::Blocks << int(BlockSize);
    // Upper-case extensions are matched like lower-case ones.
    QTest::newRow(".TXT cut after the last CR LF") << "A.TXT" << lines(40000) << BlockMode::Blocks << 1365 * 21;
    QTest::newRow(".csv cut too") << "b.csv" << lines(30720) << BlockMode::Blocks << 1365 * 21;
    // A block whose only line end is its last byte, a CR: kept exactly as read, nothing added,
    // and the next block starts right after it.
    QTest::newRow("CR as the last byte") << "cr.txt" << plain(BlockSize - 1) + '\r' + plain(9000)
                                         << BlockMode::Blocks << int(BlockSize);
}

// Checks the first view after an open: the state, the shown block, the read position, the labels,
// the title and the block controls must agree.
void OpenCommandsTest::textFilesWholeOrInBlocks()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(BlockMode, blockState);
    QFETCH(int, shownBytes);
    Run run;
    FEdit &f = run.start();
    const QString file = run.makeFile(name, bytes);
    OpenChosenFile(0, file);
    EditorState &s = State();
    QCOMPARE(s.OpenResult, 1);
    QVERIFY(run.asker.questions().empty());
    QCOMPARE(s.FileName[0], file);
    QCOMPARE(s.BlockState[0], blockState);
    // -1 keeps the whole file; any other value keeps that many leading bytes.
    const QByteArray shown = shownBytes < 0 ? bytes : bytes.left(shownBytes);
    QCOMPARE(s.ShownBlock[0].bytes, shown);
    QCOMPARE(s.ShownBlock[0].start, int64_t(0));
    QCOMPARE(s.ShownBlock[0].end, int64_t(shown.size()));
    QCOMPARE(f.WinTxt[0]->Text(), QString::fromLatin1(shown));
    cKernelIO &io = *s.KernelIO[0];
    QCOMPARE(io.LOC_(io.hFile()), int64_t(shown.size()));  // moved back to the cut
    // LOF always shows the file's full size, while CAR shows only the shown bytes, formatted with
    // the default locale.
    QCOMPARE(FEditProbe::Lablof(f)->text(), QStringLiteral(" LOF= ") + QLocale().toString(bytes.size()));
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= ") + QLocale().toString(shown.size()));
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [1] ") + file);
    QVERIFY(!FEditProbe::LabMsg(f)->isVisible());
    QVERIFY(FEditProbe::Lablof(f)->isVisible());
    QVERIFY(!s.LockEvents);
    if (blockState == BlockMode::Blocks) {
        QVERIFY(FEditProbe::btnNext(f)->isVisible() && FEditProbe::btnNext(f)->isEnabled());
        QVERIFY(FEditProbe::btnBack(f)->isVisible() && !FEditProbe::btnBack(f)->isEnabled());
        QVERIFY(FEditProbe::Labperc(f)->isVisible());
        // In block mode the size label and the percentage label must not overlap.
        QVERIFY(!FEditProbe::Lablof(f)->geometry().intersects(FEditProbe::Labperc(f)->geometry()));
        // In block mode the binary window's tag holds the file name in upper case.
        QCOMPARE(f.WinBin[0]->Tag(), file.toUpper());
        QCOMPARE(s.BlockTextLen, int64_t(shown.size()));
        // The index records where block 1 starts, right after the shown bytes, so the next block
        // continues from the cut.
        QCOMPARE(s.BlockIdx[0].startOf(1), std::optional<int64_t>(shown.size()));
    } else {
        QVERIFY(!FEditProbe::btnNext(f)->isVisible());
        QVERIFY(!FEditProbe::Labperc(f)->isVisible());
    }
    // The file stays open and locked against other writers.
    QVERIFY(!exclusiveOpenPossible(file));
}

void OpenCommandsTest::finalSubIsNotShownButKept()
{
    Run run;
    FEdit &f = run.start();
    // The file is 6 bytes: "abc", CR LF and a final 0x1A byte.
    const QString file = run.makeFile(QStringLiteral("sub.txt"), QByteArrayLiteral("abc\r\n\x1a"));
    OpenChosenFile(0, file);
    const EditorState &s = State();
    QCOMPARE(f.WinTxt[0]->Text(), QStringLiteral("abc\r\n"));
    // The final byte is kept out of the text but counted as a 1-byte trailer, so end still reaches
    // 6 and the whole file is accounted for; LOF shows 6 and CAR 5.
    QCOMPARE(s.ShownBlock[0].trailer, int64_t(1));
    QCOMPARE(s.ShownBlock[0].end, int64_t(6));
    QCOMPARE(FEditProbe::Lablof(f)->text(), QStringLiteral(" LOF= 6"));
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= 5"));
}

void OpenCommandsTest::fileHeldByASlotIsAlreadyOpen_data()
{
    QTest::addColumn<QString>("second");  // how slot 2 names a file; <root> is the folder
    QTest::addColumn<bool>("refused");
    QTest::newRow("same name") << "<root>/a.txt" << true;
    QTest::newRow("relative name") << "./a.txt" << true;
    // Links are made in the test; each row but the last names the one file a.txt that slot 0
    // already holds.
    QTest::newRow("symbolic link") << "<root>/link.txt" << true;
    QTest::newRow("hard link") << "<root>/hard.txt" << true;
    // Names are not files: another case is another file on this system.
    QTest::newRow("other case") << "<root>/A.txt" << false;
}

// A file held by slot 0 must be refused for slot 1 under any name that reaches the same file, with
// one information message.
void OpenCommandsTest::fileHeldByASlotIsAlreadyOpen()
{
    QFETCH(QString, second);
    QFETCH(bool, refused);
    Run run;
    FEdit &f = run.start();
    const QString a = run.makeFile(QStringLiteral("a.txt"), "first");
    // A.txt is a separate file, since names differing only in case are different files here.
    run.makeFile(QStringLiteral("A.txt"), "other");
    QFile::link(a, run.path(QStringLiteral("link.txt")));
    // QFile has no hard-link call, so POSIX link makes one, and it must succeed.
    QVERIFY(::link(QFile::encodeName(a).constData(),
                   QFile::encodeName(run.path(QStringLiteral("hard.txt"))).constData())
            == 0);
    OpenChosenFile(0, a);
    second.replace(QStringLiteral("<root>"), run.root);
    OpenChosenFile(1, second);
    const EditorState &s = State();
    QCOMPARE(s.OpenResult, refused ? 0 : 1);
    if (refused) {
        QCOMPARE(run.asker.questions().size(), size_t(1));
        // The message repeats the name exactly as slot 1 gave it, not the resolved path.
        QCOMPARE(run.lastQuestion().text, second + kTwoLineEnds + QStringLiteral("File already open."));
        QCOMPARE(run.lastQuestion().msgKind(), MsgKind::Information);
        QCOMPARE(run.lastQuestion().title, QStringLiteral("Open 2° File"));
        QVERIFY(s.FileName[1].isEmpty());
        // A handle of 0 means slot 1 has no file open.
        QCOMPARE(s.KernelIO[1]->hFile(), 0);
    } else {
        QVERIFY(run.asker.questions().empty());
        QCOMPARE(s.FileName[1], second);
        QCOMPARE(f.WinTxt[1]->Text(), QStringLiteral("other"));
    }
    // A reopen of the slot's own file skips the test.
    s.KernelIO[0]->CLOSE_(-1);
    int64_t shown = 0;
    // The final true asks for a reopen of the slot's own file; shown returns 5, the length of
    // "first".
    QVERIFY(OpenFile(0, a, shown, true));
    QCOMPARE(shown, int64_t(5));
}

void OpenCommandsTest::readOnlyFileByModeAndToggle_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("readOnlyToggle");
    QTest::addColumn<bool>("opens");
    // The file is read-only; only binary mode with the read-only toggle on opens it, and every
    // other row fails with error 70.
    QTest::newRow("TEXT, toggle on") << int(ModeText) << true << false;
    QTest::newRow("TEXT, toggle off") << int(ModeText) << false << false;
    QTest::newRow("BINARY, toggle off") << int(ModeBinary) << false << false;
    QTest::newRow("BINARY, toggle on") << int(ModeBinary) << true << true;
}

void OpenCommandsTest::readOnlyFileByModeAndToggle()
{
    QFETCH(int, mode);
    QFETCH(bool, readOnlyToggle);
    QFETCH(bool, opens);
    Run run;
    FEdit &f = run.start();
    const QByteArray bytes = lines(100);
    const QString file = run.makeFile(QStringLiteral("ro.txt"), bytes);
    // Owner and group may read, no one may write.
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    run.setMode(0, mode);
    State().ReadOnlyFlag[0] = readOnlyToggle;
    OpenChosenFile(0, file);
    const EditorState &s = State();
    QCOMPARE(s.OpenResult, opens ? 1 : 0);
    if (opens) {
        QVERIFY(run.asker.questions().empty());
        QCOMPARE(platform::codec::encodeBinary(f.WinBin[0]->Text()), bytes);
        // Read and shared with other readers only.
        QCOMPARE(s.KernelIO[0]->DesiredAccess(), 1);
        QCOMPARE(s.KernelIO[0]->ShareMode(), 1);
        return;
    }
    QCOMPARE(run.asker.questions().size(), size_t(1));
    const platform::Question &q = run.lastQuestion();
    // Error messages begin with the name and a blank line and end with the error number in
    // parentheses.
    QVERIFY2(q.text.startsWith(file + kTwoLineEnds), qPrintable(q.text));
    QVERIFY2(q.text.endsWith(QStringLiteral(" (70)")), qPrintable(q.text));
    QCOMPARE(q.msgKind(), MsgKind::Error);
    QCOMPARE(q.title, QStringLiteral("Open"));
    QCOMPARE(s.KernelIO[0]->hFile(), 0);
    QVERIFY(s.FileName[0].isEmpty());
    // A failed open leaves the message label hidden.
    QVERIFY(!FEditProbe::LabMsg(f)->isVisible());
}

void OpenCommandsTest::rtfFileOfAnyLengthLoadsWhole()
{
    Run run;
    FEdit &f = run.start();
    // A small RTF header, 8000 words ("word0 " to "word7999 ") and a bold word make well over
    // 70,000 bytes, so the size check below passes.
    QByteArray rtf = QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ");
    for (int i = 0; i < 8000; ++i) rtf += "word" + QByteArray::number(i) + ' ';
    rtf += "\\b bold\\b0}";
    QVERIFY(rtf.size() > 2 * WholeFileLimit);
    const QString file = run.makeFile(QStringLiteral("long.rtf"), rtf);
    run.setMode(0, ModeRtf);
    // In RTF mode the length does not lead to block mode: the whole document is converted and
    // shown.
    OpenChosenFile(0, file);
    const EditorState &s = State();
    QCOMPARE(s.OpenResult, 1);
    const QString text = f.WinBin[0]->Text();
    QVERIFY(text.startsWith(QStringLiteral("word0 word1 ")));
    QVERIFY(text.endsWith(QStringLiteral("word7999 bold")));
    QCOMPARE(s.BlockState[0], BlockMode::Whole);
    QCOMPARE(s.KernelIO[0]->hFile(), 0);  // nothing stays open
    // Since no handle is kept, the file can at once be opened exclusively by another opener.
    QVERIFY(exclusiveOpenPossible(file));
    QCOMPARE(FEditProbe::Lablof(f)->text(), QStringLiteral(" LOF= ") + QLocale().toString(rtf.size()));
    // CAR counts the characters of the converted text, not the bytes of the RTF source.
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= ") + QLocale().toString(text.size()));
}

void OpenCommandsTest::sparseFiveGigabyteFileShowsItsFirstBlock()
{
    Run run;
    FEdit &f = run.start();
    const QString file = run.makeFile(QStringLiteral("big.dat"), "head");
    QFile big(file);
    // resize extends "head" with zeros to 5 × 1024³ = 5,368,709,120 bytes, a size above any 32-bit
    // count, without writing the data.
    QVERIFY(big.resize(int64_t(5) * 1024 * 1024 * 1024));
    OpenChosenFile(0, file);
    const EditorState &s = State();
    QCOMPARE(s.OpenResult, 1);
    QCOMPARE(FEditProbe::Lablof(f)->text(), QStringLiteral(" LOF= 5,368,709,120"));
    QCOMPARE(s.BlockState[0], BlockMode::Blocks);
    // Only the first block is read, exactly BlockSize bytes starting with "head".
    QCOMPARE(s.ShownBlock[0].bytes.size(), BlockSize);
    QVERIFY(s.ShownBlock[0].bytes.startsWith("head"));
    QCOMPARE(f.WinTxt[0]->textLength(), int(BlockSize));
    // The percentage label starts with "1:" for the first block.
    QCOMPARE(FEditProbe::Labperc(f)->text().left(2), QStringLiteral("1:"));
}

void OpenCommandsTest::binaryBytesMapBackExactly_data()
{
    QTest::addColumn<int>("repeats");
    QTest::addColumn<BlockMode>("blockState");
    QTest::newRow("whole") << 4 << BlockMode::Whole;
    // 4 repeats give 1024 bytes, read whole; 160 give 40960 bytes, past the 30720 limit, so only
    // the first block appears.
    QTest::newRow("first block") << 160 << BlockMode::Blocks;  // 40960 bytes
}

// In binary mode every byte value must survive the round trip from file to window and back through
// encodeBinary.
void OpenCommandsTest::binaryBytesMapBackExactly()
{
    QFETCH(int, repeats);
    QFETCH(BlockMode, blockState);
    Run run;
    FEdit &f = run.start();
    const QStringList tempsBefore = binTempFiles();
    const QByteArray bytes = allByteValues(repeats);
    const QString file = run.makeFile(QStringLiteral("all.bin"), bytes);
    run.setMode(0, ModeBinary);
    OpenChosenFile(0, file);
    const EditorState &s = State();
    QCOMPARE(s.OpenResult, 1);
    QCOMPARE(s.BlockState[0], blockState);
    const QByteArray shown = blockState == BlockMode::Whole ? bytes : bytes.left(BlockSize);  // never cut
    QCOMPARE(f.WinBin[0]->textLength(), int64_t(shown.size()));
    // encodeBinary maps the window text back to bytes, which must equal the file's bytes exactly,
    // all 256 values included.
    QCOMPARE(platform::codec::encodeBinary(f.WinBin[0]->Text()), shown);
    QCOMPARE(s.ShownBlock[0].bytes, shown);
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= ") + QLocale().toString(shown.size()));
    QVERIFY(f.WinBin[0]->isVisible());
    // The temporary file that carried the bytes is gone.
    QCOMPARE(binTempFiles(), tempsBefore);
}

void OpenCommandsTest::badNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");  // <root> is the folder
    // Each row, however it fails, gives the same warning "File not found.".
    QTest::newRow("missing file") << "<root>/missing.txt";
    QTest::newRow("folder") << "<root>/sub";
    QTest::newRow("NUL in the name") << QStringLiteral("<root>/a") + QChar(0) + QStringLiteral("b.txt");
    // 300 characters exceed the 255-byte limit Linux puts on one name part.
    QTest::newRow("name part too long") << "<root>/" + QString(300, u'n') + ".txt";
}

// Slot 0 already holds held.txt, so a refused name must leave that file shown and open.
void OpenCommandsTest::badNamesAreRefused()
{
    QFETCH(QString, name);
    Run run;
    FEdit &f = run.start();
    QVERIFY(QDir(run.root).mkdir(QStringLiteral("sub")));
    const QString held = run.makeFile(QStringLiteral("held.txt"), "kept");
    OpenChosenFile(0, held);
    // The <root> placeholder is swapped for the run's folder before the name is used.
    name.replace(QStringLiteral("<root>"), run.root);
    OpenChosenFile(0, name);
    const EditorState &s = State();
    QCOMPARE(s.OpenResult, 0);
    QCOMPARE(run.asker.questions().size(), size_t(1));
    QCOMPARE(run.lastQuestion().text, name + kTwoLineEnds + QStringLiteral("File not found."));
    QCOMPARE(run.lastQuestion().msgKind(), MsgKind::Warning);
    QCOMPARE(run.lastQuestion().title, QStringLiteral("Open"));
    // Nothing changes.
    QCOMPARE(s.FileName[0], held);
    QCOMPARE(f.WinTxt[0]->Text(), QStringLiteral("kept"));
    // A nonzero handle shows held.txt is still open.
    QVERIFY(s.KernelIO[0]->hFile() != 0);
}

void OpenCommandsTest::pipesAndDevicesAreRefusedAtOnce_data()
{
    QTest::addColumn<QString>("name");  // "fifo" is made in the folder
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("character device") << "/dev/null";
    QTest::newRow("endless device") << "/dev/zero";
}

// A FIFO with no writer and the endless /dev/zero must be refused in every mode, each with one
// question, and never read.
void OpenCommandsTest::pipesAndDevicesAreRefusedAtOnce()
{
    QFETCH(QString, name);
    Run run;
    FEdit &f = run.start();
    if (name == QStringLiteral("fifo")) {
        name = run.path(name);
        // The FIFO is made inside the test folder with mode 0644.
        QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0644) == 0);
    }
    const QString held = run.makeFile(QStringLiteral("held.txt"), "kept");
    OpenChosenFile(0, held);
    for (int mode : {int(ModeText), int(ModeBinary), int(ModeRtf)}) {
        run.setMode(1, mode);
        // Clearing before each attempt makes the count of one apply to each mode on its own.
        run.asker.clear();
        OpenChosenFile(1, name);  // a hang here fails the test by its time-out
        QCOMPARE(State().OpenResult, 0);
        QCOMPARE(run.asker.questions().size(), size_t(1));
        const platform::Question &q = run.lastQuestion();
        QVERIFY2(q.text.startsWith(name + kTwoLineEnds), qPrintable(q.text));
        QCOMPARE(q.title, QStringLiteral("Open 2° File"));
    }
    // Refusals in slot 1 leave slot 0's file and text untouched.
    QCOMPARE(State().FileName[0], held);
    QCOMPARE(f.WinTxt[0]->Text(), QStringLiteral("kept"));
}

void OpenCommandsTest::unreadableFileGivesError70()
{
    Run run;
    FEdit &f = run.start();
    const QString file = run.makeFile(QStringLiteral("secret.txt"), "secret");
    // Owner may write, nobody may read.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0200) == 0);
    // 0755 lets every user search the test folder.
    QVERIFY(::chmod(QFile::encodeName(run.root).constData(), 0755) == 0);
    // Root passes permission checks, so under root the open is made with another file-system user
    // id.
    const bool root = ::geteuid() == 0;
    // Root reads everything: act as another user for the file system while opening.
    if (root) {
        ::setfsuid(65534);
        // A private folder above the test's (mktemp -d makes them 0700) hides the file itself.
        struct stat st;
        // If that user cannot reach the folder through its parents, the open would fail for
        // another reason, so the test is skipped; the root id is restored first so later tests
        // still run as root.
        if (::stat(QFile::encodeName(run.root).constData(), &st) != 0) {
            ::setfsuid(0);
            QSKIP("another user cannot reach the test folder through its parents");
        }
    }
    OpenChosenFile(0, file);
    // Root's file-system id comes back right after the open, before any check can return early.
    if (root) ::setfsuid(0);
    QCOMPARE(State().OpenResult, 0);
    QCOMPARE(run.asker.questions().size(), size_t(1));
    const platform::Question &q = run.lastQuestion();
    QVERIFY2(q.text.startsWith(file + kTwoLineEnds), qPrintable(q.text));
    QVERIFY2(q.text.endsWith(QStringLiteral(" (70)")), qPrintable(q.text));
    QCOMPARE(q.msgKind(), MsgKind::Error);
    QVERIFY(f.WinTxt[0]->Text().isEmpty());
    QCOMPARE(State().KernelIO[0]->hFile(), 0);
}

// Only 70 and 75 name the file; the other failures, and those of the RTF load, do not.
void OpenCommandsTest::otherFailuresShowTheDescriptionOnly()
{
    // A plain-text file with an .rtf name fails the RTF load in RTF mode.
    Run run;
    run.start();
    const QString file = run.makeFile(QStringLiteral("plain.rtf"), "no rich text here");
    run.setMode(0, ModeRtf);
    OpenChosenFile(0, file);
    QCOMPARE(State().OpenResult, 0);
    QVERIFY(!run.asker.questions().empty());
    const platform::Question &q = run.lastQuestion();
    // The message has no file name and no blank-line separator, but ends in ')' like the numbered
    // ones.
    QVERIFY2(!q.text.contains(file) && !q.text.contains(kTwoLineEnds), qPrintable(q.text));
    QVERIFY2(q.text.endsWith(QLatin1Char(')')), qPrintable(q.text));
    QCOMPARE(q.msgKind(), MsgKind::Error);
    QCOMPARE(q.title, QStringLiteral("Open RTF File"));
}

void OpenCommandsTest::fileLockedByAnotherProcess()
{
    Run run;
    FEdit &f = run.start();
    const QString held = run.makeFile(QStringLiteral("held.txt"), "kept");
    const QString file = run.makeFile(QStringLiteral("locked.txt"), "locked");
    OpenChosenFile(0, held);
    QProcess locker;
    // flock takes an exclusive lock on the file, prints "locked" once it holds it, and exec sleep
    // keeps the lock for 60 seconds.
    locker.start(QStringLiteral("flock"),
                 {QStringLiteral("-x"), file, QStringLiteral("-c"),
                  QStringLiteral("echo locked; exec sleep 60")});
    // Waiting up to 10 seconds for that output makes sure the lock is held before the open.
    QVERIFY(locker.waitForReadyRead(10000));
    OpenChosenFile(0, file);
    // The locker is killed and reaped so no lock or process outlives the test.
    locker.kill();
    locker.waitForFinished();
    const EditorState &s = State();
    QCOMPARE(s.OpenResult, 0);
    QCOMPARE(run.asker.questions().size(), size_t(1));
    const platform::Question &q = run.lastQuestion();
    QVERIFY2(q.text.startsWith(file + kTwoLineEnds), qPrintable(q.text));
    // A lock held by another process gives error 70 with a message that mentions the other
    // process.
    QVERIFY2(q.text.contains(QStringLiteral("used by another process")), qPrintable(q.text));
    QVERIFY2(q.text.endsWith(QStringLiteral(" (70)")), qPrintable(q.text));
    QCOMPARE(q.msgKind(), MsgKind::Error);
    QCOMPARE(q.title, QStringLiteral("Open"));
    // The slot was cleared for the new file, which could not be opened: it is empty now.
    QVERIFY(s.FileName[0].isEmpty());
    QVERIFY(f.WinTxt[0]->Text().isEmpty());
    QCOMPARE(s.KernelIO[0]->hFile(), 0);
    // Slot 0's earlier file was released when the slot was cleared.
    QVERIFY(exclusiveOpenPossible(held));
}

void OpenCommandsTest::clearSlotEmptiesTheSlotAndClosesTheFile()
{
    Run run;
    FEdit &f = run.start();
    // 50000 bytes puts the file in block mode, so the block controls are in use before the clear.
    const QString file = run.makeFile(QStringLiteral("big.txt"), lines(50000));
    OpenChosenFile(0, file);
    // The change flag is set so the clear must reset it too.
    f.setFlagChanged(0, true);
    // The clear must leave every part empty: no name, no handle, no block or text, zero sizes,
    // hidden block controls, disabled block and print menus, and an undo index of -1.
    ClearSlot(-1);
    const EditorState &s = State();
    QVERIFY(s.FileName[0].isEmpty());
    QCOMPARE(s.KernelIO[0]->hFile(), 0);
    QVERIFY(exclusiveOpenPossible(file));
    QCOMPARE(s.BlockState[0], BlockMode::Empty);
    QVERIFY(s.ShownBlock[0].bytes.isEmpty());
    QVERIFY(f.WinTxt[0]->Text().isEmpty());
    QVERIFY(!f.FlagChanged(0));
    QCOMPARE(FEditProbe::Lablof(f)->text(), QStringLiteral(" LOF= 0"));
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= 0"));
    QVERIFY(!FEditProbe::btnNext(f)->isVisible());
    QVERIFY(!FEditProbe::Labperc(f)->isVisible());
    QVERIFY(!f.mnuBlockNext->isEnabled());
    QVERIFY(!f.mnuPrint->isEnabled());
    QCOMPARE(s.UndoIndex, int16_t(-1));
}

void OpenCommandsTest::menuCommandsOpenIntoTheirSlots()
{
    Run run;
    FEdit &f = run.start();
    // ConnectOpenCommands wires the form's open menu actions; without it, trigger() would open
    // nothing.
    ConnectOpenCommands(f);
    const QString one = run.makeFile(QStringLiteral("one.txt"), "first file");
    const QString two = run.makeFile(QStringLiteral("two.txt"), "second file");
    QString caption;
    // choose scripts the next file dialog: the driver records the dialog's caption, types the name
    // and presses OK.
    const auto choose = [&caption](const QString &name) {
        FFile::setModalDriver([&caption, name](FFile &dialog) {
            caption = dialog.windowTitle();
            dialog.Textfile->setText(name);
            dialog.comOK_Click();
        });
    };
    choose(one);
    // The first open menu uses the caption "Open" and fills slot 0.
    f.mnuOpen->trigger();
    QCOMPARE(caption, QStringLiteral("Open"));
    QCOMPARE(State().FileName[0], one);
    QCOMPARE(f.WinTxt[0]->Text(), QStringLiteral("first file"));

    choose(two);
    // The second menu uses "Open 2° File" and fills slot 1.
    f.mnuOpen2->trigger();
    QCOMPARE(caption, QStringLiteral("Open 2° File"));
    QCOMPARE(State().FileName[1], two);
    QCOMPARE(f.WinTxt[1]->Text(), QStringLiteral("second file"));
    QVERIFY(run.asker.questions().empty());

    // Cancel in the file manager opens nothing.
    FFile::setModalDriver([](FFile &dialog) { dialog.comEsc_Click(); });
    MsgAnswer answer = MsgAnswer::None;
    // The answer is set to No when the dialog is cancelled, and slot 0 keeps its file.
    OpenCommand(0, QStringLiteral("Open"), answer);
    QCOMPARE(answer, MsgAnswer::No);
    QCOMPARE(State().FileName[0], one);
    QVERIFY(run.asker.questions().empty());
}

void OpenCommandsTest::savedChangesOpenNothing()
{
    Run run;
    FEdit &f = run.start();
    const QString file = run.makeFile(QStringLiteral("edit.txt"), "old");
    OpenChosenFile(0, file);
    // The window text differs from the file and the change flag is set, so opening must first ask
    // about the changes.
    f.WinTxt[0]->setText(QStringLiteral("new"));
    f.setFlagChanged(0, true);
    bool shown = false;
    // This driver records whether the file dialog appears at all; it must not.
    FFile::setModalDriver([&shown](FFile &dialog) {
        shown = true;
        dialog.comEsc_Click();
    });
    // The asker answers Yes to the question about the changed file.
    run.asker.pushButton(MsgAnswer::Yes);
    MsgAnswer answer = MsgAnswer::None;
    OpenCommand(0, QStringLiteral("Open"), answer);
    QCOMPARE(answer, MsgAnswer::No);
    QVERIFY(!shown);
    QVERIFY(run.asker.questions().front().text.contains(QStringLiteral("File is changed")));
    State().KernelIO[0]->CLOSE_(-1);
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file now holds the edited text "new", so the changes were written before the open
    // stopped.
    QCOMPARE(saved.readAll(), QByteArray("new"));
}

void OpenCommandsTest::commandLineOpensTheFile()
{
    Run run;
    const QString file = run.makeFile(QStringLiteral("start.txt"), lines(40000));
    // The file name is passed as a start argument, so the run opens it during start.
    FEdit &f = run.start({file});
    const EditorState &s = State();
    QCOMPARE(s.OpenResult, 1);
    QCOMPARE(s.FileName[0], file);
    QCOMPARE(s.BlockState[0], BlockMode::Blocks);
    QCOMPARE(f.WinTxt[0]->Text(), QString::fromLatin1(lines(1365 * 21)));
    QCOMPARE(FEditProbe::Lablof(f)->text(), QStringLiteral(" LOF= 40,000"));
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [1] ") + file);
}

void OpenCommandsTest::commandLineFolderShowsTheFileManager()
{
    Run run;
    QVERIFY(QDir(run.root).mkdir(QStringLiteral("docs")));
    const QString file = run.makeFile(QStringLiteral("docs/in.log"), "chosen");
    QString shownFolder;
    // The driver records the current folder when the dialog appears, then chooses the file.
    FFile::setModalDriver([&](FFile &dialog) {
        shownFolder = QDir::currentPath();
        dialog.Textfile->setText(file);
        dialog.comOK_Click();
    });
    QDir::setCurrent(run.root);
    // Main is called directly, without run.start, so the state is reset first.
    ResetState();
    // A folder given on the command line makes the editor show the file dialog in that folder.
    run.form = Main({run.path(QStringLiteral("docs"))});
    FEdit &f = *run.form;
    QCOMPARE(shownFolder, run.path(QStringLiteral("docs")));
    QCOMPARE(State().FileName[0], file);
    QCOMPARE(State().OpenResult, 1);
    QCOMPARE(f.WinTxt[0]->Text(), QStringLiteral("chosen"));
}

// QTEST_MAIN makes the application object and runs every slot; the moc include is needed because
// Q_OBJECT sits in this .cpp file.
QTEST_MAIN(OpenCommandsTest)
#include "opencommands_test.moc"

