// Block navigation, go-to and saving through the main window, compared byte for byte with an
// independent model of the file.
#include "navsave_fixture.h"
#include "workleftovers.h"
#include "tests/support/feditprobe.h"

#include "dialogs/ffile.h"
#include "fileengine/gotoblock.h"
#include "fileengine/core/savenames.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>

using MsgKind = platform::MsgKind;
using MsgAnswer = platform::MsgAnswer;

using namespace navsave;

namespace {

// The model of a file and how it is cut, with the codec of its mode.
struct Model {
    // The whole file as the model expects it on disk; every replaceBlock rewrites it, and starts()
    // cuts it again from scratch.
    QByteArray bytes;
    // Picks both the cut passed to blockStarts and the codec used by shown and replaceBlock, so it
    // has to match the mode the file was opened in (true for ModeText).
    bool text = true;

    // Computed again at every call, so the offsets follow the bytes after each replaceBlock; the
    // third argument is the flag the line-end test passes as firstCut, here set to cut the first
    // block at a line end as well.
    std::vector<int64_t> starts() const { return blockStarts(bytes, text, true); }
    // The range the window shows of block k: a final SUB stays out of it.
    std::pair<int64_t, int64_t> range(int64_t k) const
    {
        // The end of block k is the start of block k + 1, or the file size for the last block.
        const std::vector<int64_t> s = starts();
        int64_t end = k + 1 < int64_t(s.size()) ? s[size_t(k + 1)] : bytes.size();
        // Only in text mode and only for a range that reaches the end of the file; for example
        // "one\r\ntwo\x1a" is a single block whose end goes from 9 to 8, so the window shows
        // "one\r\ntwo".
        if (text && end == bytes.size() && bytes.endsWith(char(26))) --end;
        return {s[size_t(k)], end};
    }
    // The text the window must hold while block k is shown, decoded with the same codec the mode
    // uses; the tests compare run.windowText() with it.
    QString shown(int64_t k) const
    {
        const auto [start, end] = range(k);
        const QByteArray b = bytes.mid(start, end - start);
        return text ? platform::codec::decodeText(b) : platform::codec::decodeBinary(b);
    }
    // Block k after the window's text became `edited`.
    void replaceBlock(int64_t k, const QString &edited)
    {
        // The range is taken before the edit, so a final SUB left out of it stays after the new
        // block. The window text is encoded back with the mode's codec.
        const auto [start, end] = range(k);
        const QByteArray b = text ? platform::codec::encodeText(edited)
                                  : platform::codec::encodeBinary(edited);
        // The bytes before and after the block are kept as they are, so the model grows or shrinks
        // by the change in encoded length, and the next starts() call cuts the result afresh.
        bytes = bytes.left(start) + b + bytes.mid(end);
    }
};

}  // namespace

// Each slot builds its own Run, writes a file, opens it in the main window and drives the
// commands, then checks the disk with readAll and the window against Model or against literal
// bytes.
class NavSaveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editsOfFirstMiddleAndLastBlockAreSaved_data();
    void editsOfFirstMiddleAndLastBlockAreSaved();
    void backupsKeepThePreviousVersion_data();
    void backupsKeepThePreviousVersion();
    void bakFileIsNotSaved();
    void filesNamedLikeAWorkFileAreLeftAlone();
    void leavingAChangedBlockSavesItFirst_data();
    void leavingAChangedBlockSavesItFirst();
    void growingWholeFileIsShownInBlocks();
    void wholeFileKeepsItsFinalSub();
    void rtfSaveWritesTheRtfName();
    void replaceFromCopy();
    void textContentCutsTheFirstBlockAtALineEnd_data();
    void textContentCutsTheFirstBlockAtALineEnd();
    void typedBlockNumberJumps();
    void goToFieldTakesSevenDigitsOnly();
    void goToFieldTypesOverItsSelectionAndEscReturns_data();
    void goToFieldTypesOverItsSelectionAndEscReturns();
    void escapeStopsALongJump();
    void blockButtonsAtTheEnds();
    void blockCommandsShowTheRowAndTheCode();
    void jumpWhileSavingOnlyBeeps();
    void blockMovesDuringFindFilesAskFirst();
    void autosaveSavesEveryThirdTick();
    void deletedFileIsAskedForAndNothingIsWritten();
    void escapeDuringASaveLeavesTheFile();
    void escapeWhileTheSavedBlockIsReadAgain_data();
    void escapeWhileTheSavedBlockIsReadAgain();
    void saveAsOntoExistingNames();
    void saveAsIntoAFolderThatCannotBeWritten();
    void fullDiskKeepsTheFile();
};

void NavSaveTest::editsOfFirstMiddleAndLastBlockAreSaved_data()
{
    // One row in binary mode and two in text mode; 12 << 20 is 12,582,912 bytes, while the second
    // row counts 100,000,000 bytes in decimal units.
    QTest::addColumn<bool>("text");
    QTest::addColumn<int64_t>("size");
    QTest::newRow("TEXT, mixed line ends") << true << int64_t(12 << 20);
    QTest::newRow("TEXT, 100 MB") << true << int64_t(100) * 1000 * 1000;
    QTest::newRow("BINARY, every byte value") << false << int64_t(3 << 20);
}

// Edits the first block, a middle block and the last block in turn, saving after each one and
// comparing the whole file with the model each time.
void NavSaveTest::editsOfFirstMiddleAndLastBlockAreSaved()
{
    QFETCH(bool, text);
    QFETCH(int64_t, size);
    Run run;
    Model m;
    m.text = text;
    m.bytes = text ? mixedText(size, 7) : allBytes(size, 8);
    const QString name = run.path(text ? "big.txt" : "data.bin");
    writeAll(name, m.bytes);
    run.open(name, text ? ModeText : ModeBinary);
    EditorState &s = State();
    // Right after the open, the window shows block 0 exactly as the model cuts it.
    QCOMPARE(run.windowText(), m.shown(0));

    // The binary insert is built with an explicit length of 4, so the leading zero byte is kept
    // instead of ending the string.
    const QString inserted = text ? QStringLiteral("INSERTED \u00e9\u20ac\r\nline\n")
                                  : platform::codec::decodeBinary(QByteArray("\x00\x81\xff\r", 4));
    // block is -1 for the last block and -2 for the middle block (blocks / 2); any other value
    // selects block 0.
    struct Step {
        int64_t block;  // -1: the last one
        int start, length;
        QString with;
    } steps[] = {{0, 10, 0, inserted}, {-2, 50, 100, QString()}, {-1, 5, 20, inserted + inserted}};
    // More than 20 blocks keep the middle and last blocks well apart from block 0 and from each
    // other.
    QVERIFY(m.starts().size() > 20);
    for (const Step &step : steps) {
        // Counted again at each step: the edits before may have changed the number of blocks.
        const auto blocks = int64_t(m.starts().size());
        // With 30 blocks, for example, -1 gives block 29 and -2 gives block 15.
        const int64_t k = step.block == -1 ? blocks - 1 : step.block == -2 ? blocks / 2 : 0;
        // Moves only when the window is not already on block k.
        if (k != s.CurBlock[0]) ReadNextBlock(k);
        QCOMPARE(s.CurBlock[0], int(k));
        QCOMPARE(run.windowText(), m.shown(k));
        run.edit(step.start, step.length, step.with);
        // The model takes the window's text after the edit, not step.with, so the file must hold
        // whatever the edit really produced in the window.
        m.replaceBlock(k, run.windowText());
        SaveCommand();
        // The block that was edited is the only difference; a single byte moved anywhere else in
        // the file fails this check.
        QVERIFY2(readAll(name) == m.bytes, "the file holds exactly the edits");
        // After the save the window stays on the same block and shows it as the new file cuts it,
        // with the change flag cleared.
        QCOMPARE(s.CurBlock[0], int(k));
        QCOMPARE(run.windowText(), m.shown(k));
        QVERIFY(!run.form->FlagChanged(0));
        // The save leaves no file under the .sav name.
        QVERIFY(!QFile::exists(savenames::withExtension(name, "sav")));
    }
    // None of the three saves asked the user anything.
    QVERIFY(run.asker.questions().empty());
    // Back to an early block after the saves: as reading from the start gives it.
    ReadPrevBlock(1);
    QCOMPARE(s.CurBlock[0], 1);
    QCOMPARE(run.windowText(), m.shown(1));
    NextBlockCommand();
    QCOMPARE(run.windowText(), m.shown(2));
    // After Next onto block 2, the file's read position is the start of block 3, right after the
    // block shown.
    QCOMPARE(State().KernelIO[0]->LOC_(State().KernelIO[0]->hFile()), m.starts()[3]);
}

void NavSaveTest::backupsKeepThePreviousVersion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("backup");
    // The extension is replaced by .bak; with no dot .bak is appended, and a dot found only in a
    // folder name also gets .bak appended.
    QTest::newRow("extension replaced") << "note.txt" << "note.bak";
    QTest::newRow("no dot") << "notes" << "notes.bak";
    QTest::newRow("dot in a folder only") << "v1.d/readme" << "v1.d/readme.bak";
}

// With keepBackup set, after each of two saves the backup holds the content from before that save.
void NavSaveTest::backupsKeepThePreviousVersion()
{
    QFETCH(QString, name);
    QFETCH(QString, backup);
    Run run;
    // Needed for the row whose name lies in the folder v1.d.
    QDir().mkpath(QFileInfo(run.path(name)).absolutePath());
    State().Settings.record.keepBackup = true;
    writeAll(run.path(name), "first\r\n");
    // A file named as the work file of old ("name.sav") is someone's data: it stays as it is.
    const QString work = savenames::withExtension(run.path(name), "sav");
    // The check separates the two shapes only by whether name contains a dot at all, so for
    // v1.d/readme it asks only for the .sav ending.
    QVERIFY(work.endsWith(name.contains('.') ? ".sav" : name + ".sav"));
    writeAll(work, "stale");
    QFile::setPermissions(work, QFile::ReadOwner);
    run.open(run.path(name), ModeText);
    // "first" is five characters; replacing them with "second" keeps the "\r\n".
    run.edit(0, 5, "second");
    SaveCommand();
    QCOMPARE(readAll(run.path(name)), QByteArray("second\r\n"));
    QCOMPARE(readAll(run.path(backup)), QByteArray("first\r\n"));
    QCOMPARE(readAll(work), QByteArray("stale"));
    // "second" is six characters, so the line becomes "third\r\n".
    run.edit(0, 6, "third");
    SaveCommand();
    QCOMPARE(readAll(run.path(name)), QByteArray("third\r\n"));
    QCOMPARE(readAll(run.path(backup)), QByteArray("second\r\n"));
    // Backups are made without asking.
    QVERIFY(run.asker.questions().empty());
}

void NavSaveTest::leavingAChangedBlockSavesItFirst_data()
{
    // Each row pairs a direction with the answer the save question receives.
    QTest::addColumn<bool>("forward");
    QTest::addColumn<MsgAnswer>("button");
    QTest::newRow("Next, Yes") << true << MsgAnswer::Yes;
    QTest::newRow("Previous, Yes") << false << MsgAnswer::Yes;
    QTest::newRow("Next, No") << true << MsgAnswer::No;
    QTest::newRow("Previous, Cancel") << false << MsgAnswer::Cancel;
}

// Block 3 is edited and then left. Yes saves it before moving, No moves without saving, and Cancel
// stays on the edited block.
void NavSaveTest::leavingAChangedBlockSavesItFirst()
{
    QFETCH(bool, forward);
    QFETCH(MsgAnswer, button);
    Run run;
    Model m;
    // 400 KiB of mixed text gives at least five blocks, so block 4 can be reached with Next.
    m.bytes = mixedText(400 << 10, 14);
    const QByteArray original = m.bytes;
    const QString name = run.path("leave.txt");
    writeAll(name, m.bytes);
    run.open(name, ModeText);
    EditorState &s = State();
    ReadNextBlock(3);
    run.edit(0, 30, "changed\r\n");
    const QString edited = run.windowText();
    // The answer is queued before the command, so the question the command asks takes it.
    run.asker.pushButton(button);
    if (forward)
        NextBlockCommand();
    else
        PrevBlockCommand();
    // The question's title is the command that was used.
    QVERIFY(run.asked("File [1]: " + name + "\r\n\r\nFile is changed. Do you want to save it?",
                      MsgKind::YesNoCancel, forward ? "Next Block" : "Previous Block"));
    // Only Yes changes the model; after No or Cancel the file must still hold the bytes it had
    // when opened.
    if (button == MsgAnswer::Yes) m.replaceBlock(3, edited);
    QVERIFY(readAll(name) == m.bytes);
    // Cancel keeps the edit in the window, keeps the change flag, and stays on block 3.
    if (button == MsgAnswer::Cancel) {
        QCOMPARE(s.CurBlock[0], 3);
        QCOMPARE(run.windowText(), edited);
        QVERIFY(run.form->FlagChanged(0));
        return;
    }
    // From block 3, Next shows block 4 and Previous shows block 2.
    const int shown = forward ? 4 : 2;
    QCOMPARE(s.CurBlock[0], shown);
    QCOMPARE(run.windowText(), m.shown(shown));
    QVERIFY(!run.form->FlagChanged(0));
    // Back on the block left: as the file now holds it, and a save changes nothing else.
    ReadNextBlock(3);
    QCOMPARE(run.windowText(), m.shown(3));
    // A one-character insert; if the block read again were cut differently from the model, the
    // saved file would not match.
    run.edit(0, 0, "+");
    m.replaceBlock(3, run.windowText());
    SaveCommand();
    QVERIFY(readAll(name) == m.bytes);
}

void NavSaveTest::bakFileIsNotSaved()
{
    // A file with the .BAK extension, written in upper case, is opened in text mode and edited.
    Run run;
    State().Settings.record.keepBackup = true;
    writeAll(run.path("old.BAK"), "kept");
    run.open(run.path("old.BAK"), ModeText);
    run.edit(0, 0, "lost? ");
    SaveCommand();
    // The save is refused with a warning before anything is written.
    QVERIFY(run.asked("A File .BAK cannot be saved or changed.", MsgKind::Warning, "Save"));
    QCOMPARE(readAll(run.path("old.BAK")), QByteArray("kept"));
    // The refused edit stays pending, and SavingFile is false again once the save returns.
    QVERIFY(run.form->FlagChanged(0));
    QVERIFY(FEditProbe::Lablof(*run.form)->isVisible());
    QVERIFY(!State().SavingFile);
}

// The work file has no name of the file's: "x.sav" is a file like any other, saved as any
// other, and beside "x.txt" it is someone's data that no save of "x.txt" touches.
void NavSaveTest::filesNamedLikeAWorkFileAreLeftAlone()
{
    Run run;
    // A file named with .sav is opened, edited and saved like any other.
    writeAll(run.path("x.sav"), "precious\n");
    run.open(run.path("x.sav"), ModeText);
    run.edit(0, 0, "more ");
    SaveCommand();
    QCOMPARE(readAll(run.path("x.sav")), QByteArray("more precious\n"));
    QVERIFY(!run.form->FlagChanged(0));
    // Save as x.txt beside it, and x.txt saved again (whole and rebuilt in blocks).
    MsgAnswer answer = MsgAnswer::None;
    run.edit(0, 0, "even ");
    // Saving under the new name x.txt leaves the content of x.sav as it was saved before.
    SaveFile(run.path("x.txt"), answer);
    QCOMPARE(readAll(run.path("x.txt")), QByteArray("even more precious\n"));
    QCOMPARE(readAll(run.path("x.sav")), QByteArray("more precious\n"));
    run.edit(0, 0, "yet ");
    SaveCommand();
    QCOMPARE(readAll(run.path("x.txt")), QByteArray("yet even more precious\n"));
    QCOMPARE(readAll(run.path("x.sav")), QByteArray("more precious\n"));
    // At 1200 KiB the file opens in blocks, as checked two lines down, so the save goes through
    // the path that rebuilds the file.
    const QByteArray big = mixedText(1200 << 10, 3);
    writeAll(run.path("big.txt"), big);
    writeAll(run.path("big.sav"), "a data set");
    run.open(run.path("big.txt"), ModeText);
    QCOMPARE(State().BlockState[0], BlockMode::Blocks);
    run.edit(0, 0, "more ");
    SaveCommand();
    QVERIFY(readAll(run.path("big.txt")) == "more " + big);
    QCOMPARE(readAll(run.path("big.sav")), QByteArray("a data set"));
    // The two .sav files the test wrote itself are the only leftovers found in the folder.
    QCOMPARE(workleftovers::in(run.path("")), QStringList({"big.sav", "x.sav"}));
}

void NavSaveTest::growingWholeFileIsShownInBlocks()
{
    // A whole file that grows past one block during an edit is shown in blocks after the save.
    Run run;
    Model m;
    m.bytes = "short\r\n";
    writeAll(run.path("grow.txt"), m.bytes);
    run.open(run.path("grow.txt"), ModeText);
    QString more;
    // 4000 lines are inserted at position 7, right after "short\r\n".
    for (int i = 0; i < 4000; ++i) more += QStringLiteral("line %1\r\n").arg(i);
    run.edit(7, 0, more);
    // Before the save the model has one block holding the whole file, so replaceBlock(0) replaces
    // all of it.
    m.replaceBlock(0, run.windowText());
    SaveCommand();
    QCOMPARE(readAll(run.path("grow.txt")), m.bytes);
    QCOMPARE(State().BlockState[0], BlockMode::Blocks);
    // After the save the window holds only the first block of the new cut, not the whole text that
    // was typed.
    QCOMPARE(run.windowText(), m.shown(0));
    QVERIFY(FEditProbe::btnNext(*run.form)->isEnabled());
    // The position label begins with the block number counted from 1.
    QVERIFY(FEditProbe::Labperc(*run.form)->text().startsWith("1:"));
}

void NavSaveTest::wholeFileKeepsItsFinalSub()
{
    Run run;
    writeAll(run.path("sub.txt"), QByteArray("one\r\ntwo\x1a"));
    run.open(run.path("sub.txt"), ModeText);
    // The final 0x1a of the whole file is kept out of the window.
    QCOMPARE(run.windowText(), QStringLiteral("one\r\ntwo"));
    // Replaces "two" (three characters at position 5) with "2".
    run.edit(5, 3, "2");
    SaveCommand();
    // The SUB is written back after the last line.
    QCOMPARE(readAll(run.path("sub.txt")), QByteArray("one\r\n2\x1a"));
    run.edit(0, 0, "0\n");
    SaveCommand();
    // A line ending in LF alone is inserted at the start, and the SUB still ends the file.
    QCOMPARE(readAll(run.path("sub.txt")), QByteArray("0\none\r\n2\x1a"));
}

// The window is put into RTF mode, and its text, file name, whole-file state and change flag are
// set directly instead of opening a file.
void NavSaveTest::rtfSaveWritesTheRtfName()
{
    Run run;
    writeAll(run.path("a.txt"), "plain\n");
    EditorState &s = State();
    run.form->SetReadMode(ModeRtf);
    run.form->WinBin[0]->setText("rich words");
    s.FileName[0] = run.path("a.txt");
    s.BlockState[0] = BlockMode::Whole;
    run.form->setFlagChanged(0, true);
    SaveCommand();
    // The save writes RTF under the name with .rtf and leaves the .txt file as it was.
    QVERIFY(readAll(run.path("a.rtf")).startsWith("{\\rtf"));
    QCOMPARE(readAll(run.path("a.txt")), QByteArray("plain\n"));
    // The window's file name becomes the .rtf name, so later saves go there.
    QCOMPARE(s.FileName[0], run.path("a.rtf"));
    QVERIFY(!run.form->FlagChanged(0));
    QVERIFY(!QFile::exists(run.path("a.sav")));
}

void NavSaveTest::replaceFromCopy()
{
    // ReplaceFileFromCopy puts the copy's content into the file named by FileName[0] and keeps the
    // copy.
    Run run;
    writeAll(run.path("u.txt"), "current\n");
    writeAll(run.path("copy.tmp"), "earlier\n");
    State().FileName[0] = run.path("u.txt");
    QVERIFY(ReplaceFileFromCopy(run.path("copy.tmp")));
    QCOMPARE(readAll(run.path("u.txt")), QByteArray("earlier\n"));
    QCOMPARE(readAll(run.path("copy.tmp")), QByteArray("earlier\n"));
    QVERIFY(!QFile::exists(run.path("u.sav")));
    // Made read-only for its owner, so the second replacement has to fail.
    QFile::setPermissions(run.path("u.txt"), QFile::ReadOwner);
    writeAll(run.path("copy.tmp"), "other\n");
    QVERIFY(!ReplaceFileFromCopy(run.path("copy.tmp")));
    // The error is reported with the title "Undo".
    QVERIFY(run.asked("File protected. Cannot save it.\r\n\r\n" + run.path("u.txt"), MsgKind::Error, "Undo"));
    // The refused replacement leaves the content of the first one.
    QCOMPARE(readAll(run.path("u.txt")), QByteArray("earlier\n"));
}

// A log of CR LF lines; `head` goes before them.
static QByteArray logLines(int64_t size, const QByteArray &head = {})
{
    QByteArray out = head;
    for (int i = 0; out.size() < size; ++i)
        out += "2026-12-14T10:07:16 line " + QByteArray::number(i).rightJustified(9, '0')
               + " worker " + QByteArray::number(i % 7) + " request done\r\n";
    return out;
}

// Every file opened as text whose content is text is cut at line ends from its first block on,
// whatever its extension; a file whose content is not text keeps a first block of BlockSize
// bytes. The blocks are the same by every way to them: the open, Next and Previous, a jump,
// and the reads after a save.
void NavSaveTest::textContentCutsTheFirstBlockAtALineEnd_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("firstCut");
    // Three files whose content is text are each cut at a line end, whether the name ends in .log,
    // .c or has no extension.
    QTest::newRow("CR LF .log") << "app.log" << logLines(150 << 10) << true;
    QTest::newRow("C source") << "main.c" << logLines(150 << 10, "/* generated */\r\n") << true;
    QTest::newRow("text without extension") << "NOTES" << logLines(150 << 10) << true;
    // A .log whose head holds control bytes and a zero byte is not text, so its first block keeps
    // BlockSize bytes.
    QTest::newRow(".log of binary content")
        << "dump.log" << logLines(150 << 10, QByteArray("\x01\x02\x00\x7f\x1b header\r\n", 15)) << false;
}

void NavSaveTest::textContentCutsTheFirstBlockAtALineEnd()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, firstCut);
    Run run;
    const QString path = run.path(name);
    writeAll(path, bytes);
    run.open(path, ModeText);
    EditorState &s = State();
    // Unlike Model::range this does not drop a final SUB, which logLines never writes.
    const auto shown = [&bytes, firstCut](int64_t k) {
        // Cut again from bytes at each call, so after the insert further down it follows the
        // edited file.
        const std::vector<int64_t> starts = blockStarts(bytes, true, firstCut);
        const int64_t end = k + 1 < int64_t(starts.size()) ? starts[size_t(k + 1)] : bytes.size();
        return platform::codec::decodeText(bytes.mid(starts[size_t(k)], end - starts[size_t(k)]));
    };
    // Offsets of the file before the edit; starts[1] is also where the window's position 0 lies
    // while block 1 is shown.
    const std::vector<int64_t> starts = blockStarts(bytes, true, firstCut);
    QVERIFY(starts.size() > 4);
    if (firstCut) {
        // The first block ends at a line end and the second begins at a line start.
        QVERIFY(starts[1] < BlockSize);
        QCOMPARE(bytes.at(starts[1] - 1), '\n');
        QVERIFY(bytes.mid(starts[1]).startsWith("2026-12-14T10:07:16 line "));
    } else {
        QCOMPARE(starts[1], int64_t(BlockSize));
    }
    QCOMPARE(run.windowText(), shown(0));
    // The block the window shows ends where the model's second block begins.
    QCOMPARE(s.ShownBlock[0].end, starts[1]);

    // Next, a move forward, Previous and a move back must all give the same blocks as the model.
    NextBlockCommand();
    QCOMPARE(run.windowText(), shown(1));
    ReadNextBlock(3);
    QCOMPARE(run.windowText(), shown(3));
    PrevBlockCommand();
    QCOMPARE(run.windowText(), shown(2));
    ReadPrevBlock(0);
    QCOMPARE(run.windowText(), shown(0));
    NextBlockCommand();
    QCOMPARE(s.CurBlock[0], 1);

    // A save of the second block, then the blocks read again.
    run.edit(0, 0, QStringLiteral("EDITED\r\n"));
    // The edit was made at window position 0 while block 1 was shown, which is byte starts[1] of
    // the file.
    bytes.insert(qsizetype(starts[1]), "EDITED\r\n");
    SaveCommand();
    QVERIFY2(readAll(path) == bytes, "the file holds exactly the edit");
    // The save keeps the window on block 1.
    QCOMPARE(s.CurBlock[0], 1);
    QCOMPARE(run.windowText(), shown(1));
    ReadPrevBlock(0);
    QCOMPARE(run.windowText(), shown(0));
    ReadNextBlock(2);
    QCOMPARE(run.windowText(), shown(2));
    // No question came up in any of the moves or the save.
    QVERIFY(run.asker.questions().empty());
}

// Block numbers are typed counting from 1: "5" shows block 4, "1" shows block 0, and "999", beyond
// the last block, shows the last one.
void NavSaveTest::typedBlockNumberJumps()
{
    Run run;
    Model m;
    // 1200 KiB of mixed text gives more than seven blocks, since one case starts from block 7.
    m.bytes = mixedText(1200 << 10, 3);
    writeAll(run.path("jump.txt"), m.bytes);
    run.open(run.path("jump.txt"), ModeText);
    FEdit &f = *run.form;
    EditorState &s = State();
    ReadNextBlock(1);

    struct {
        const char *typed;
        int from, block;
    } cases[] = {{"5", 1, 4}, {"1", 7, 0}, {"999", 3, int(m.starts().size()) - 1}};
    for (const auto &c : cases) {
        // Moves to the case's starting block first.
        if (s.CurBlock[0] != c.from) ReadNextBlock(c.from);
        QCOMPARE(s.CurBlock[0], c.from);
        // The Go To command shows the field and checks its menu entry.
        f.mnuGoto->trigger();
        QVERIFY(f.mnuGoto->isChecked());
        QVERIFY(FEditProbe::txtBlockNum(f)->isVisible());
        // Emptied so the typed digits are the whole number.
        FEditProbe::txtBlockNum(f)->clear();
        const int beeps = platform::beepCount();
        QTest::keyClicks(FEditProbe::txtBlockNum(f), c.typed);
        QTest::keyClick(FEditProbe::txtBlockNum(f), Qt::Key_Return);
        QCOMPARE(s.CurBlock[0], c.block);
        QVERIFY(FEditProbe::Labperc(f)->text().startsWith(QString::number(c.block + 1) + ':'));
        QCOMPARE(run.windowText(), m.shown(c.block));
        // Each completed jump beeps exactly once.
        QCOMPARE(platform::beepCount(), beeps + 1);
        // After the jump the field is hidden, the menu entry is unchecked, and LargeStep is false.
        QVERIFY(!FEditProbe::txtBlockNum(f)->isVisible());
        QVERIFY(!f.mnuGoto->isChecked());
        QVERIFY(!f.LargeStep);
    }
    // The next block after a jump back continues from the block shown.
    NextBlockCommand();
    // The last block is still what Next leaves in the window.
    QCOMPARE(run.windowText(), m.shown(int(m.starts().size()) - 1));
}

void NavSaveTest::goToFieldTakesSevenDigitsOnly()
{
    // The field keeps digits only, at most seven of them.
    Run run;
    writeAll(run.path("f.txt"), mixedText(100 << 10, 4));
    run.open(run.path("f.txt"), ModeText);
    FEdit &f = *run.form;
    GoToControls::lblGoTo_Click();
    QVERIFY(FEditProbe::txtBlockNum(f)->isVisible());
    QTest::keyClicks(FEditProbe::txtBlockNum(f), "12a-b34567890");
    // "12a-b34567890" yields the digits 1234567890, and only the first seven, 1234567, are kept.
    QCOMPARE(FEditProbe::txtBlockNum(f)->text(), QStringLiteral("1234567"));
    QTest::keyClick(FEditProbe::txtBlockNum(f), Qt::Key_Backspace);
    QCOMPARE(FEditProbe::txtBlockNum(f)->text(), QStringLiteral("123456"));
    // A second click hides the field.
    GoToControls::lblGoTo_Click();
    QVERIFY(!FEditProbe::txtBlockNum(f)->isVisible());
    GoToControls::lblGoTo_Click();
    // Shown a third time with no jump in between, the field is empty.
    QCOMPARE(FEditProbe::txtBlockNum(f)->text(), QString());
}

void NavSaveTest::goToFieldTypesOverItsSelectionAndEscReturns_data()
{
    // The mode is stored as an int and passed to run.open.
    QTest::addColumn<int>("mode");
    QTest::newRow("TEXT") << int(ModeText);
    QTest::newRow("BINARY") << int(ModeBinary);
}

// Shown again, the field holds the last number selected, and what is typed replaces it, also a
// number of seven digits. Esc gives the focus back to the window, which keeps its block.
void NavSaveTest::goToFieldTypesOverItsSelectionAndEscReturns()
{
    QFETCH(int, mode);
    Run run;
    Model m;
    m.text = mode == ModeText;
    m.bytes = m.text ? mixedText(200 << 10, 6) : allBytes(200 << 10, 6);
    writeAll(run.path("f.dat"), m.bytes);
    run.open(run.path("f.dat"), mode);
    FEdit &f = *run.form;
    EditorState &s = State();
    // The focus checks need a shown, active window; the QTRY macros let events run until focus and
    // selection settle.
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QLineEdit *field = FEditProbe::txtBlockNum(f);
    const int last = int(m.starts().size()) - 1;

    f.mnuGoto->trigger();
    QTRY_VERIFY(field->hasFocus());
    // 1234567 lies beyond the last block, so the jump goes to the last one.
    QTest::keyClicks(field, "1234567");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(s.CurBlock[0], last);
    QTRY_VERIFY(f.currentWindow()->hasFocus());

    f.mnuGoto->trigger();
    // Shown again by the menu, the field holds the last number with all of it selected.
    QTRY_COMPARE(field->selectedText(), QStringLiteral("1234567"));
    QTest::keyClicks(field, "2");
    // The typed "2" replaced the selected number.
    QCOMPARE(field->text(), QStringLiteral("2"));
    QTest::keyClick(field, Qt::Key_Escape);
    QTRY_VERIFY(f.currentWindow()->hasFocus());
    // Esc jumps nowhere: the last block stays shown.
    QCOMPARE(s.CurBlock[0], last);
    QCOMPARE(run.windowText(), m.shown(last));

    // Back in the field, its number is typed over again and the jump goes there.
    field->setFocus();
    QTRY_COMPARE(field->selectedText(), QStringLiteral("2"));
    QTest::keyClicks(field, "1");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(s.CurBlock[0], 0);
    QCOMPARE(run.windowText(), m.shown(0));
}

// A jump from block 2 to block 60 is stopped by Esc while it reads the blocks on the way, and
// everything returns to the state before the jump.
void NavSaveTest::escapeStopsALongJump()
{
    Run run;
    Model m;
    m.bytes = mixedText(2 << 20, 5);
    writeAll(run.path("long.txt"), m.bytes);
    run.open(run.path("long.txt"), ModeText);
    EditorState &s = State();
    ReadNextBlock(2);
    cKernelIO &io = *s.KernelIO[0];
    const int64_t position = io.LOC_(io.hFile());
    // After reading block 2, the read position is the start of block 3.
    QCOMPARE(position, m.starts()[3]);
    // Esc arrives while the blocks on the way are read.
    QTimer::singleShot(0, [] { State().StopRequested = true; });
    GoToControls::JumpToBlock(60);
    QCOMPARE(s.CurBlock[0], 2);
    QCOMPARE(run.windowText(), m.shown(2));
    // The read position is restored too, so the next read goes on from block 2.
    QCOMPARE(io.LOC_(io.hFile()), position);
    // The stop flag and LockEvents are cleared, so the next command is not stopped as well.
    QVERIFY(!s.StopRequested);
    QVERIFY(!s.LockEvents);
    QVERIFY(FEditProbe::Lablof(*run.form)->isVisible());
    NextBlockCommand();
    // Next after the stopped jump reads block 3, as if no jump had been made.
    QCOMPARE(s.CurBlock[0], 3);
    QCOMPARE(run.windowText(), m.shown(3));
}

// Pressing the block buttons at the first and last block disables them and leaves the block shown.
void NavSaveTest::blockButtonsAtTheEnds()
{
    Run run;
    Model m;
    m.bytes = mixedText(300 << 10, 6);
    writeAll(run.path("ends.txt"), m.bytes);
    run.open(run.path("ends.txt"), ModeText);
    FEdit &f = *run.form;
    EditorState &s = State();
    // Previous on block 0 with text in the window.
    FEditProbe::btnBack(f)->setEnabled(true);
    f.setCommandEnabled(f.mnuBlockPrev, true);
    FEditProbe::btnBack(f)->click();
    QVERIFY(!FEditProbe::btnBack(f)->isEnabled());
    QVERIFY(!f.mnuBlockPrev->isEnabled());
    QCOMPARE(run.windowText(), m.shown(0));
    // Next up to the last block, then once more.
    const int last = int(m.starts().size()) - 1;
    while (FEditProbe::btnNext(f)->isEnabled()) FEditProbe::btnNext(f)->click();
    QCOMPARE(s.CurBlock[0], last);
    QVERIFY(!f.mnuBlockNext->isEnabled());
    QVERIFY(FEditProbe::btnBack(f)->isEnabled());
    QCOMPARE(run.windowText(), m.shown(last));  // without the final SUB
    FEditProbe::btnNext(f)->setEnabled(true);
    // Asking for the block after the last one keeps the last block and disables Next.
    ReadNextBlock(last + 1);
    QVERIFY(!FEditProbe::btnNext(f)->isEnabled());
    QCOMPARE(s.CurBlock[0], last);
    // A disabled command only beeps.
    const int beeps = platform::beepCount();
    NextBlockCommand();
    // A disabled command beeps once and does nothing else.
    QCOMPARE(platform::beepCount(), beeps + 1);
    QVERIFY(FEditProbe::Labperc(f)->text().startsWith(QString::number(last + 1) + ':'));
    // The percentage is accepted with either decimal separator.
    QVERIFY(FEditProbe::Labperc(f)->text().endsWith("100.0%") || FEditProbe::Labperc(f)->text().endsWith("100,0%"));
}

// With row numbers and character codes switched on, each block move updates both labels for the
// caret's position in the whole file.
void NavSaveTest::blockCommandsShowTheRowAndTheCode()
{
    Run run;
    QByteArray bytes;
    // 15000 ASCII rows, so each character in the window is one byte and window positions equal
    // byte offsets inside the block.
    for (int i = 0; i < 15000; ++i) bytes += "row " + QByteArray::number(i) + '\n';
    writeAll(run.path("rows.txt"), bytes);
    run.open(run.path("rows.txt"), ModeText);
    FEdit &f = *run.form;
    f.mnuNumRows->setChecked(true);
    f.mnuCode->setChecked(true);
    const std::vector<int64_t> starts = blockStarts(bytes, true, true);
    QVERIFY(starts.size() > 3);
    for (const bool next : {true, true, false}) {
        next ? NextBlockCommand() : PrevBlockCommand();
        // The caret's file offset is its block's start plus its position in the window.
        const int64_t at = starts[size_t(State().CurBlock[0])] + f.WinTxt[0]->SelStart();
        // The row shown is one more than the number of LF bytes before that offset; the caret at
        // the start of block 1 shows 1 plus the rows of block 0.
        QCOMPARE(FEditProbe::lblRows(f)->text(), QStringLiteral(" %1 ").arg(bytes.left(at).count('\n') + 1));
        // The code label shows the byte at the caret as an unsigned decimal number.
        QCOMPARE(f.lblCode->text(), QString::number(uchar(bytes.at(qsizetype(at)))));
    }
}

// SavingFile is set by hand to stand for a save in progress.
void NavSaveTest::jumpWhileSavingOnlyBeeps()
{
    Run run;
    Model m;
    m.bytes = mixedText(300 << 10, 9);
    writeAll(run.path("busy.txt"), m.bytes);
    run.open(run.path("busy.txt"), ModeText);
    EditorState &s = State();
    s.SavingFile = true;
    const int beeps = platform::beepCount();
    // A jump during a save only beeps; the block stays at 0.
    GoToControls::JumpToBlock(4);
    QCOMPARE(platform::beepCount(), beeps + 1);
    QCOMPARE(s.CurBlock[0], 0);
    // Next while saving offers to cancel the save; going on with it does nothing more.
    run.asker.pushButton(MsgAnswer::Cancel);
    NextBlockCommand();
    QVERIFY(run.asked("Saving File:\r\n" + run.path("busy.txt")
                          + "\r\n\r\nDo you want to cancel File writing?\r\n\r\nClick OK to cancel.",
                      MsgKind::OkCancel, "Save"));
    QCOMPARE(s.CurBlock[0], 0);
    // Cancel means the save goes on: the block does not move and SavingFile stays set.
    QVERIFY(s.SavingFile);
    // Cleared by hand, since it was set by hand.
    s.SavingFile = false;
}

// A block move while find files runs asks whether to cancel the search; it moves only when the
// user does.
void NavSaveTest::blockMovesDuringFindFilesAskFirst()
{
    Run run;
    Model m;
    m.bytes = mixedText(200 << 10, 13);
    writeAll(run.path("found.txt"), m.bytes);
    run.open(run.path("found.txt"), ModeText);
    EditorState &s = State();
    const struct {
        bool next;
        MsgAnswer answer;
        int block;  // shown afterwards
    } steps[] = {{true, MsgAnswer::Cancel, 0}, {true, MsgAnswer::Ok, 1},
                 {false, MsgAnswer::Cancel, 1}, {false, MsgAnswer::Ok, 0}};
    for (const auto &step : steps) {
        // FindingFiles is set to true for one step and restored when the step ends.
        const ScopedValue<bool> searching(s.FindingFiles, true);
        // Cleared so that asked() sees only this step's question.
        run.asker.clear();
        run.asker.pushButton(step.answer);
        step.next ? NextBlockCommand() : PrevBlockCommand();
        QVERIFY(run.asked("Finding File(s)\r\n\r\nDo you want to cancel File searching?\r\n\r\nClick OK to cancel.",
                          MsgKind::OkCancel, "Search File"));
        // The search flag stays set only when the search was not cancelled.
        QCOMPARE(s.FindingFiles, step.answer == MsgAnswer::Cancel);
        QCOMPARE(s.CurBlock[0], step.block);
        QCOMPARE(run.windowText(), m.shown(step.block));
    }
}

// Autosave writes a changed file on the third tick after the change; a tick with nothing changed
// writes nothing.
void NavSaveTest::autosaveSavesEveryThirdTick()
{
    Run run;
    writeAll(run.path("auto.txt"), "abc\n");
    run.open(run.path("auto.txt"), ModeText);
    // install hands back the same object when called a second time on the same form.
    AutoSave &timer = AutoSave::install(*run.form);
    QCOMPARE(run.form->TmAutoSave->interval(), 60000);  // a tick a minute
    QCOMPARE(&AutoSave::install(*run.form), &timer);
    run.edit(3, 0, "d");
    // Ticks are called directly instead of waiting a minute for each one.
    timer.TmAutoSave_Timer();
    timer.TmAutoSave_Timer();
    // Two ticks after the change have written nothing.
    QCOMPARE(readAll(run.path("auto.txt")), QByteArray("abc\n"));
    timer.TmAutoSave_Timer();
    // The third tick writes "abcd\n".
    QCOMPARE(readAll(run.path("auto.txt")), QByteArray("abcd\n"));
    run.edit(0, 1, "A");
    for (int i = 0; i < 2; ++i) timer.TmAutoSave_Timer();
    QCOMPARE(readAll(run.path("auto.txt")), QByteArray("abcd\n"));
    timer.TmAutoSave_Timer();
    QCOMPARE(readAll(run.path("auto.txt")), QByteArray("Abcd\n"));
    // Unchanged, busy: no save; the backup keeps the version before the last change.
    State().Settings.record.keepBackup = true;
    run.edit(0, 1, "B");
    for (int i = 0; i < 3; ++i) timer.TmAutoSave_Timer();
    // The save on the third tick first copied the version before it, "Abcd", into the backup.
    QCOMPARE(readAll(run.path("auto.bak")), QByteArray("Abcd\n"));
    for (int i = 0; i < 6; ++i) timer.TmAutoSave_Timer();
    // Six more ticks with no change leave "Abcd" in the backup; a save would have copied "Bbcd"
    // there.
    QCOMPARE(readAll(run.path("auto.bak")), QByteArray("Abcd\n"));
    run.edit(0, 1, "C");
    State().SavingFile = true;
    // Three ticks during a save in progress write nothing.
    for (int i = 0; i < 3; ++i) timer.TmAutoSave_Timer();
    State().SavingFile = false;
    QCOMPARE(readAll(run.path("auto.txt")), QByteArray("Bbcd\n"));
    timer.TmAutoSave_Timer();  // the save that waited
    QCOMPARE(readAll(run.path("auto.txt")), QByteArray("Cbcd\n"));
}

// The file is removed after it is opened; both a block move and a save report an I/O problem and
// write nothing.
void NavSaveTest::deletedFileIsAskedForAndNothingIsWritten()
{
    Run run;
    Model m;
    m.bytes = mixedText(200 << 10, 10);
    const QString name = run.path("gone.txt");
    writeAll(name, m.bytes);
    run.open(name, ModeText);
    QFile::remove(name);
    // Each question the command asks takes the next queued answer.
    for (int i = 0; i < 3; ++i) run.asker.pushButton(MsgAnswer::Cancel);
    FEditProbe::btnNext(*run.form)->click();
    QVERIFY(run.asked("There is an I/O problem. Please check if File exist.", MsgKind::OkCancel, "Next Block"));
    run.asker.clear();
    QCOMPARE(State().CurBlock[0], 0);
    // The failed move keeps block 0 in the window.
    QCOMPARE(run.windowText(), m.shown(0));
    run.edit(0, 0, "x");
    for (int i = 0; i < 3; ++i) run.asker.pushButton(MsgAnswer::Cancel);
    SaveCommand();
    QVERIFY(run.asked("There is an I/O problem. Please Check.", MsgKind::OkCancel, "Save"));
    // The save must not create the removed file again.
    QVERIFY(!QFile::exists(name));
    // The edit stays pending, and SavingFile is false again.
    QVERIFY(run.form->FlagChanged(0));
    QVERIFY(!State().SavingFile);
}

// Esc during the save of block 3 of a 12 MiB file, answered with OK to cancel the writing, leaves
// the file, the window and the read position as they were.
void NavSaveTest::escapeDuringASaveLeavesTheFile()
{
    Run run;
    Model m;
    m.bytes = mixedText(12 << 20, 12);
    const QString name = run.path("esc.txt");
    writeAll(name, m.bytes);
    run.open(name, ModeText);
    EditorState &s = State();
    ReadNextBlock(3);
    cKernelIO &io = *s.KernelIO[0];
    const int64_t position = io.LOC_(io.hFile());
    run.edit(0, 10, "edited");
    const QString edited = run.windowText();
    // A zero-time timer sets the stop flag once the event loop runs during the save.
    QTimer::singleShot(0, [] { State().StopRequested = true; });
    run.asker.pushButton(MsgAnswer::Ok);  // OK: cancel the writing
    SaveCommand();
    QVERIFY(run.asked("Saving File:\r\n" + name
                          + "\r\n\r\nDo you want to cancel File writing?\r\n\r\nClick OK to cancel.",
                      MsgKind::OkCancel, "Save"));
    QVERIFY(readAll(name) == m.bytes);
    QCOMPARE(run.windowText(), edited);
    QCOMPARE(s.CurBlock[0], 3);
    // The read position is back where it was before the save.
    QCOMPARE(io.LOC_(io.hFile()), position);
    QVERIFY(run.form->FlagChanged(0));
    QVERIFY(!s.SavingFile);
    // Both flags are cleared, so the next save runs.
    QVERIFY(!s.StopRequested);
    // The next save completes.
    m.replaceBlock(3, edited);
    SaveCommand();
    QVERIFY(readAll(name) == m.bytes);
}

void NavSaveTest::escapeWhileTheSavedBlockIsReadAgain_data()
{
    QTest::addColumn<bool>("blocksBeforeKnown");
    // Reached by walking there: the blocks before the edit are where they were in the new
    // file, so the block is read again from the one before it.
    QTest::newRow("reached by the block commands") << true;
    // Reached as a Find reaches it, knowing no block on the way: the block is found again by
    // a walk from the start.
    QTest::newRow("no block before it known") << false;
}

// Block 40 is edited and saved, and Esc comes while the saved block is being read again. The
// percentage shown at that moment tells where the reading started from.
void NavSaveTest::escapeWhileTheSavedBlockIsReadAgain()
{
    QFETCH(bool, blocksBeforeKnown);
    Run run;
    Model m;
    m.bytes = mixedText(2 << 20, 15);
    const QString name = run.path("again.txt");
    writeAll(name, m.bytes);
    run.open(name, ModeText);
    ReadNextBlock(40);
    // The block index is invalidated, as a Find would leave it, so no block before 40 is known.
    if (!blocksBeforeKnown) State().BlockIdx[0].invalidate();
    run.edit(0, 0, "saved ");
    m.replaceBlock(40, run.windowText());
    // Esc once the file is written and its block is being read again.
    QString progress;
    QTimer esc;
    esc.setInterval(0);
    // Runs at each turn of the event loop during the save, and sets the stop flag as soon as a
    // reading message appears while SavingFile is still set.
    QObject::connect(&esc, &QTimer::timeout, [&] {
        const QString message = FEditProbe::LabMsg(*run.form)->text();
        if (State().SavingFile && message.startsWith(" Reading File")) {
            progress = message;
            State().StopRequested = true;
            esc.stop();
        }
    });
    esc.start();
    SaveCommand();
    // The timer stopped itself, so the Esc did come during the reading.
    QVERIFY(!esc.isActive());
    // The file was written in full before the stop, so it holds the edit.
    QVERIFY(readAll(name) == m.bytes);
    // Where the reading had got to when Esc came: next to the block, or near the start.
    const QRegularExpressionMatch percent =
        QRegularExpression(QStringLiteral("\\((\\d+)[.,](\\d)%\\)")).match(progress);
    QVERIFY2(percent.hasMatch(), qPrintable(progress));
    // For "(41,7%)" this gives 41 + 7 / 10 = 41.7.
    const double reached = percent.captured(1).toDouble() + percent.captured(2).toDouble() / 10;
    // The share of the file that lies before block 39, or before block 2 when no blocks were
    // known, in percent.
    const double near = 100.0 * double(m.starts()[blocksBeforeKnown ? 39 : 2]) / double(m.bytes.size());
    // The 0.1 of slack covers the rounding to one decimal in the message.
    QVERIFY2(blocksBeforeKnown ? reached >= near - 0.1 : reached < near, qPrintable(progress));
    // The window shows a block of the new file, and the next save writes only what changed.
    QCOMPARE(State().CurBlock[0], 0);
    QCOMPARE(run.windowText(), m.shown(0));
    run.edit(0, 0, "first ");
    m.replaceBlock(0, run.windowText());
    SaveCommand();
    QVERIFY(readAll(name) == m.bytes);
}

// Save As onto names that already exist: b.txt asks before replacing, and the read-only ro.txt is
// refused.
void NavSaveTest::saveAsOntoExistingNames()
{
    Run run;
    writeAll(run.path("a.txt"), "source\n");
    writeAll(run.path("b.txt"), "b before\n");
    writeAll(run.path("ro.txt"), "read-only\n");
    // Readable by its owner and group, writable by no one.
    QFile::setPermissions(run.path("ro.txt"), QFile::ReadOwner | QFile::ReadGroup);
    run.open(run.path("a.txt"), ModeText);
    run.edit(0, 0, "new ");
    QStringList offered{run.path("b.txt"), run.path("ro.txt"), run.path("b.txt"), run.path("c.txt")};
    // Each dialog takes the next offered name and presses OK, so the list shows how many dialogs
    // were shown.
    FFile::setModalDriver([&](FFile &form) {
        form.Textfile->setText(offered.takeFirst());
        form.comOK_Click();
    });
    // b.txt: No shows the dialog again; read-only ro.txt: Yes, refused, which ends the command.
    for (MsgAnswer button : {MsgAnswer::No, MsgAnswer::Yes}) run.asker.pushButton(button);
    SaveAsCommand();
    // Two dialogs were shown: b.txt, answered No, and then ro.txt, answered Yes and refused.
    QCOMPARE(offered.size(), 2);
    // b.txt again: Cancel ends the command.
    run.asker.pushButton(MsgAnswer::Cancel);
    SaveAsCommand();
    QCOMPARE(offered.size(), 1);
    // The Cancel is kept in AskResult.
    QCOMPARE(State().AskResult, MsgAnswer::Cancel);
    QCOMPARE(readAll(run.path("b.txt")), QByteArray("b before\n"));
    QCOMPARE(readAll(run.path("ro.txt")), QByteArray("read-only\n"));
    QVERIFY(run.asked(run.path("ro.txt") + "\r\n\r\nPath/File access error (75)", MsgKind::Warning, "Save"));
    QVERIFY(run.asked(run.path("b.txt")
                          + "\r\n\r\nDeleting a File with the same name.\r\n\r\nDo you want to save anyway?",
                      MsgKind::YesNoCancel, "Save as"));
    // None of the refused or cancelled attempts renamed the window's file.
    QCOMPARE(State().FileName[0], run.path("a.txt"));
    // A new name: the slot's file becomes it, the old file stays as it was.
    SaveAsCommand();
    // The driver is reset so later dialogs are not driven.
    FFile::setModalDriver({});
    QCOMPARE(readAll(run.path("c.txt")), QByteArray("new source\n"));
    QCOMPARE(readAll(run.path("a.txt")), QByteArray("source\n"));
    QCOMPARE(State().FileName[0], run.path("c.txt"));
    QVERIFY(!run.form->FlagChanged(0));
}

// Save As into a folder that is missing, a path that runs through a file, and a folder that cannot
// be written: each is reported, and nothing changes.
void NavSaveTest::saveAsIntoAFolderThatCannotBeWritten()
{
    Run run;
    writeAll(run.path("a.txt"), "source\n");
    QDir().mkpath(run.path("locked"));
    // The folder can be read and entered but not written.
    QFile::setPermissions(run.path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    run.open(run.path("a.txt"), ModeText);
    run.edit(0, 0, "new ");
    struct {
        QString name, message;
        MsgKind kind;
        bool superuserBound;  // the superuser writes into any folder
    } cases[] = {
        {run.path("missing/x.txt"), run.path("missing/x.txt") + "\r\n\r\nPath not found (76)", MsgKind::Information, true},
        {run.path("a.txt/x.txt"), run.path("a.txt/x.txt") + "\r\n\r\nPath not found (76)", MsgKind::Information, true},
        {run.path("locked/x.txt"), "Permission denied (70)", MsgKind::Error, false},
    };
    for (const auto &c : cases) {
        // The locked-folder case is skipped when running as root, who can write there anyway.
        if (!c.superuserBound && ::geteuid() == 0) continue;
        run.asker.clear();
        MsgAnswer answer = MsgAnswer::None;
        // The answer starts at None and is passed by reference.
        SaveFile(c.name, answer);
        QVERIFY2(run.asked(c.message, c.kind, "Save"), qPrintable(c.name));
        QVERIFY(!QFile::exists(c.name));
        QCOMPARE(readAll(run.path("a.txt")), QByteArray("source\n"));
        QVERIFY(run.form->FlagChanged(0));
        // The failed save keeps the pending edit and the old file name.
        QCOMPARE(State().FileName[0], run.path("a.txt"));
    }
    QFile::setPermissions(run.path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A small tmpfs in a private mount namespace. The test runs itself again as a new process,
// which alone sees the mount, so nothing stays mounted.
void NavSaveTest::fullDiskKeepsTheFile()
{
    // Without the variable, the test runs itself as a child process for this slot only, and
    // reports the child's skip or failure.
    if (!qEnvironmentVariableIsSet("NAVSAVE_SMALL_DISK")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NAVSAVE_SMALL_DISK", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"fullDiskKeepsTheFile"});
        // The child gets two minutes to finish.
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAllStandardOutput();
        // A skip in the child, found by its QtTest output line, becomes a skip here.
        if (output.contains("SKIP   : NavSaveTest::fullDiskKeepsTheFile"))
            QSKIP("cannot mount a small tmpfs here");
        // The child's output is printed with the failure.
        QVERIFY2(child.exitCode() == 0, output.constData());
        return;
    }
    Run run;
    const QString disk = run.path("small-disk");
    QDir().mkpath(disk);
    const QByteArray mp = QFile::encodeName(disk);
    // The new mount namespace, recursive private propagation on / and a 2 MiB tmpfs are set up in
    // that order, so the mount is seen only by this process. Any failure, such as missing
    // privilege, skips the test.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", mp.constData(), "tmpfs", 0, "size=2m") != 0)
        QSKIP("no mount");
    const QString name = disk + "/full.txt";
    // Over a megabyte after the edit (the file is rebuilt), and no room for a second copy.
    const QByteArray original = mixedText(1200 << 10, 13);
    writeAll(name, original);
    run.open(name, ModeText);
    run.edit(0, 0, "more ");
    SaveCommand();
    // The full disk is reported, the file keeps its old bytes, the edit stays pending, and the
    // file is still open.
    QVERIFY(run.asked("Disk full. Cannot save it. (61)", MsgKind::Information, "Save"));
    QVERIFY(readAll(name) == original);
    QVERIFY(run.form->FlagChanged(0));
    QVERIFY(run.windowText().startsWith("more "));
    QVERIFY(State().KernelIO[0]->hFile() != 0);
    QVERIFY(!State().SavingFile);

    // An edit of the same length goes into the file itself; with no room left even for its
    // journal the file stays as it was too. (The failed save left no work file behind.)
    run.edit(0, 5, QString());
    // The failed save left only full.txt, with no hidden file either.
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{"full.txt"});
    {
        // The filler is written in 4096-byte chunks until write returns 0 or an error, which
        // leaves no room at all.
        const int filler = ::open(QFile::encodeName(disk + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(filler >= 0);
        const QByteArray chunk(4096, 'f');
        while (::write(filler, chunk.constData(), size_t(chunk.size())) > 0) {
        }
        ::close(filler);
    }
    run.asker.clear();
    // The replacement "OMEGA" has the same length as "alpha", so the file's size would not change.
    const int at = int(run.windowText().indexOf("alpha"));
    QVERIFY(at >= 0);
    run.edit(at, 5, "OMEGA");
    SaveCommand();
    QVERIFY(run.asked("Disk full. Cannot save it. (61)", MsgKind::Information, "Save"));
    QVERIFY(readAll(name) == original);
    // No journal is left behind after the failed save.
    QVERIFY(!QFile::exists(savenames::journalName(name)));
    QVERIFY(run.form->FlagChanged(0));
    ::umount(mp.constData());
}

// Builds main() to run the slots; the child process started above passes the slot name to run only
// that one.
QTEST_MAIN(NavSaveTest)
#include "navsave_test.moc"

