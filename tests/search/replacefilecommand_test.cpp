// Replace in File through the main window: a file of several blocks rewritten, the block shown
// afterwards, the questions, and the stops and failures that leave the file as it was.
#include "tests/fileengine/navsave_fixture.h"
#include "tests/fileengine/workleftovers.h"
#include "tests/fileengine/writepathprobes.h"

#include "fileengine/core/blockindex.h"
#include "fileengine/core/savenames.h"
#include "fileengine/newexit.h"
#include "fileengine/switchfile.h"
#include "platform/core/runtimeerror.h"
#include "search/core/wholefilereplace.h"
#include "search/replacefilecommand.h"

#include <QAction>
#include <QCheckBox>
#include <QLocale>
#include <QMenu>
#include <QTimer>

#include <cerrno>
#include <deque>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

using MsgAnswer = platform::MsgAnswer;
using MsgKind = platform::MsgKind;
using namespace navsave;

namespace {

const QString kTitle = QStringLiteral("Replace in File");
const QString kCannotUndo = QStringLiteral("\r\n\r\nThe file is written at once; this cannot be undone.");

// The question before anything is written, for `count` occurrences as the user reads it.
QString countQuestion(const QString &count)
{
    return count + QStringLiteral(" found in the whole file. Replace them all?") + kCannotUndo;
}

platform::Answer okInput(const QString &text, QVariantMap boxes = {})
{
    return platform::Answer{MsgAnswer::Ok, text, boxes};
}

// Runs `hook` when a question holding `when` is asked, then lets the script answer it: what a
// user does while a box is open (Esc, another program writing the file).
class HookedAsker : public platform::Asker {
public:
    HookedAsker(platform::Asker &script, QString when, std::function<void()> hook)
        : m_script(script), m_when(std::move(when)), m_hook(std::move(hook))
    {
        platform::setAsker(this);
    }
    ~HookedAsker() override { platform::setAsker(&m_script); }
    platform::Answer ask(const platform::Question &q) override
    {
        if (q.text.contains(m_when) && m_hook) std::exchange(m_hook, nullptr)();
        return m_script.ask(q);
    }

private:
    platform::Asker &m_script;
    QString m_when;
    std::function<void()> m_hook;
};

// A user who answers every question that offers to stop the run by intent (stop or go on, in
// turn; go on once the list is spent), whatever buttons the box offers; the script answers the
// rest.
class StopAnswers : public platform::Asker {
public:
    StopAnswers(platform::ScriptedAsker &script, std::deque<bool> stops) : m_script(script), m_stops(std::move(stops))
    {
        platform::setAsker(this);
    }
    ~StopAnswers() override { platform::setAsker(&m_script); }
    platform::Answer ask(const platform::Question &q) override
    {
        if (!q.text.contains(QStringLiteral("stop replacing")) && !q.text.contains(QStringLiteral("cancel File writing")))
            return m_script.ask(q);
        asked.push_back(q);
        const bool stop = !m_stops.empty() && m_stops.front();
        if (!m_stops.empty()) m_stops.pop_front();
        if (q.msgKind() == MsgKind::OkCancel) return {stop ? MsgAnswer::Ok : MsgAnswer::Cancel, {}, {}};
        return {stop ? MsgAnswer::Yes : MsgAnswer::No, {}, {}};
    }
    std::vector<platform::Question> asked;

private:
    platform::ScriptedAsker &m_script;
    std::deque<bool> m_stops;
};

// The default locale for a scope (the count is grouped as the length label groups it).
class LocaleScope {
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_old); }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;

private:
    QLocale m_old;
};

struct ReplaceRun : Run {
    ReplaceRun() { ConnectReplaceFileCommand(*form); }

    // The answers of one replacement: the two boxes, then Yes to the count.
    void script(const QString &search, const QString &replacement, QVariantMap boxes = {})
    {
        asker.push(okInput(search, boxes));
        asker.push(okInput(replacement));
        asker.pushButton(MsgAnswer::Yes);
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const platform::Question &q : asker.questions())
            if (q.type == platform::Question::Type::MessageBox) texts << q.text;
        return texts;
    }

    void trigger()
    {
        Q_EMIT form->wEdit->aboutToShow();
        QVERIFY(form->mnuReplaceFile->isEnabled());
        form->mnuReplaceFile->trigger();
    }
};

// The block of `file` that holds `offset`, as reading from the beginning gives it.
std::pair<int64_t, QByteArray> blockHolding(const QByteArray &file, int64_t offset, bool text, bool firstCut)
{
    const std::vector<int64_t> starts = blockStarts(file, text, firstCut);
    int64_t n = 0;
    while (n + 1 < int64_t(starts.size()) && starts[size_t(n + 1)] <= offset) ++n;
    const int64_t end = n + 1 < int64_t(starts.size()) ? starts[size_t(n + 1)] : file.size();
    return {n, file.mid(starts[size_t(n)], end - starts[size_t(n)])};
}

}  // namespace

class ReplaceFileCommandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replacesInEveryBlock_data();
    void replacesInEveryBlock();
    void wholeFileStaysWholeOrTurnsToBlocks();
    void unsavedEditsAreOfferedFirst_data();
    void unsavedEditsAreOfferedFirst();
    void nothingWrittenWithoutAYes();
    void stopsAndFailuresLeaveTheFileAlone_data();
    void stopsAndFailuresLeaveTheFileAlone();
    void offeredForNamedTextAndBinaryFilesOnly();
    void otherCommandsAskTheOneStopQuestion_data();
    void otherCommandsAskTheOneStopQuestion();
    void binaryOverwriteKeepsTheLength_data();
    void binaryOverwriteKeepsTheLength();
    void countsAreWordedAndGrouped_data();
    void countsAreWordedAndGrouped();
    void unwritableFilesAreRefusedFirst_data();
    void unwritableFilesAreRefusedFirst();
    void anotherProgramsSaveIsAskedAbout_data();
    void anotherProgramsSaveIsAskedAbout();
    void writesTheFileALinkNamesAndNothingBeside();
    void ownerIsKeptOrTheUserAsked();
};

void ReplaceFileCommandTest::replacesInEveryBlock_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("backup");
    const QByteArray text = mixedText(400000, 7);
    QTest::newRow("TEXT, longer") << int(ModeText) << text << "gamma" << "GAMMA RAY" << QByteArray("gamma")
                                  << QByteArray("GAMMA RAY") << false;
    QTest::newRow("TEXT, shorter, backup") << int(ModeText) << text << "alpha " << "a" << QByteArray("alpha ")
                                           << QByteArray("a") << true;
    QTest::newRow("TEXT, line ends in codes") << int(ModeText) << text << "$13$10" << "$10"
                                              << QByteArray("\r\n") << QByteArray("\n") << false;
    QTest::newRow("BINARY") << int(ModeBinary) << allBytes(300000, 3) << "$7" << "$255$254$253"
                            << QByteArray("\x07") << QByteArray("\xFF\xFE\xFD") << false;
}

// A file of several blocks, block 4 shown: the file on disk becomes the model byte for byte, and
// the window shows the block of the new file that holds what the window began with.
void ReplaceFileCommandTest::replacesInEveryBlock()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, original);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, backup);
    ReplaceRun run;
    EditorState &s = State();
    s.Settings.record.keepBackup = backup;
    const QString name = run.path("big.txt");
    writeAll(name, original);
    run.open(name, mode);
    // A longer replacement in BINARY mode needs INS, as Replace does.
    if (mode == ModeBinary) run.setToggles(true, false, false);
    ReadNextBlock(4);
    QCOMPARE(s.CurBlock[0], 4);
    const int64_t shownStart = s.ShownBlock[0].start;
    run.asker.clear();

    run.script(search, replacement);
    run.trigger();

    QByteArray model = original;
    model.replace(from, to);
    const int64_t count = original.count(from);
    QVERIFY(count > 100);
    QVERIFY(readAll(name) == model);
    QCOMPARE(run.messages(), QStringList({countQuestion(QLocale().toString(count) + " occurrences"),
                                          QLocale().toString(count) + " occurrences replaced."}));
    QCOMPARE(readAll(savenames::backupName(name)), backup ? original : QByteArray("<missing>"));
    QVERIFY(!QFile::exists(savenames::withExtension(name, "sav")));

    // The window's first byte, after the occurrences before it changed length.
    const int64_t moved = shownStart + original.left(shownStart).count(from) * (to.size() - from.size());
    const bool textMode = mode == ModeText;
    const auto [number, block] = blockHolding(model, moved, textMode, s.LineTextFile);
    QCOMPARE(s.CurBlock[0], int(number));
    QVERIFY(run.windowText() == (textMode ? platform::codec::decodeText(block)
                                          : platform::codec::decodeBinary(block)));
    QCOMPARE(run.form->FlagChanged(0), false);
    QVERIFY(!s.SavingFile && !s.Searching);
    // The block index holds for the new file: the next block is the model's.
    cKernelIO &io = *s.KernelIO[0];
    QVERIFY(s.BlockIdx[0].validate(io.hFile(), SlotBlockRule(0)));
    NextBlockCommand();
    const auto [next, nextBlock] = blockHolding(model, s.ShownBlock[0].start, textMode, s.LineTextFile);
    QCOMPARE(s.CurBlock[0], int(number + 1));
    QCOMPARE(next, number + 1);
    QVERIFY(s.ShownBlock[0].bytes == nextBlock || (nextBlock.endsWith(char(26)) && s.ShownBlock[0].bytes == nextBlock.chopped(1)));
}

void ReplaceFileCommandTest::wholeFileStaysWholeOrTurnsToBlocks()
{
    ReplaceRun run;
    EditorState &s = State();
    const QString name = run.path("small.txt");
    const QByteArray original = QByteArray("ab\r\n").repeated(5000);  // 20000 bytes
    writeAll(name, original);
    run.open(name, ModeText);
    QCOMPARE(s.BlockState[0], BlockMode::Whole);
    run.form->WinTxt[0]->setSelStart(8);

    run.script("b", "B");
    run.trigger();
    QVERIFY(readAll(name) == QByteArray("aB\r\n").repeated(5000));
    QCOMPARE(s.BlockState[0], BlockMode::Whole);
    QCOMPARE(run.windowText(), QString("aB\r\n").repeated(5000));
    QCOMPARE(run.form->WinTxt[0]->SelStart(), 8);

    // Longer than a whole file may be: shown in blocks, the caret's block.
    run.asker.clear();
    run.script("B", "bbbbbbbb");
    run.trigger();
    const QByteArray model = QByteArray("abbbbbbbb\r\n").repeated(5000);
    QVERIFY(readAll(name) == model);
    QCOMPARE(s.BlockState[0], BlockMode::Blocks);
    QCOMPARE(s.CurBlock[0], 0);
    QCOMPARE(run.form->WinTxt[0]->SelStart(), 8 + 2 * 7);
}

void ReplaceFileCommandTest::unsavedEditsAreOfferedFirst_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("Cancel") << MsgAnswer::Cancel << QByteArray("one two one\r\n");
    QTest::newRow("No: the file as it is") << MsgAnswer::No << QByteArray("1 two 1\r\n");
    QTest::newRow("Yes: saved first") << MsgAnswer::Yes << QByteArray("1 1 two 1\r\n");
}

void ReplaceFileCommandTest::unsavedEditsAreOfferedFirst()
{
    QFETCH(MsgAnswer, answer);
    QFETCH(QByteArray, expected);
    ReplaceRun run;
    const QString name = run.path("note.txt");
    writeAll(name, "one two one\r\n");
    run.open(name, ModeText);
    run.edit(0, 0, "one ");
    run.asker.clear();
    run.asker.pushButton(answer);
    run.script("one", "1");
    run.trigger();
    QVERIFY(readAll(name) == expected);
    const platform::Question &first = run.asker.questions().front();
    QVERIFY(first.text.endsWith("File is changed. Do you want to save it?"));
    QCOMPARE(first.title, kTitle);
    QCOMPARE(int(run.asker.questions().size()), answer == MsgAnswer::Cancel ? 1 : 5);
    QCOMPARE(run.form->FlagChanged(0), answer == MsgAnswer::Cancel);
}

void ReplaceFileCommandTest::nothingWrittenWithoutAYes()
{
    ReplaceRun run;
    const QString name = run.path("note.txt");
    writeAll(name, "one two one\r\n");
    run.open(name, ModeText);
    const QStringList counted = {countQuestion("2 occurrences")};
    struct {
        const char *search;
        MsgAnswer answer;
        QStringList messages;
    } cases[] = {
        {"three", MsgAnswer::Yes, {"No Match Found."}},
        {"one", MsgAnswer::No, counted},
        {"one", MsgAnswer::Cancel, counted},
    };
    for (const auto &c : cases) {
        run.asker.clear();
        run.asker.push(okInput(c.search));
        run.asker.push(okInput("1"));
        run.asker.pushButton(c.answer);
        run.trigger();
        QCOMPARE(run.messages(), c.messages);
        QVERIFY(readAll(name) == "one two one\r\n");
        QVERIFY(!QFile::exists(savenames::withExtension(name, "sav")));
    }
    // Cancel in the first box asks nothing more.
    run.asker.clear();
    run.asker.push(platform::Answer{MsgAnswer::Cancel, {}, {}});
    run.trigger();
    QCOMPARE(int(run.asker.questions().size()), 1);
}

void ReplaceFileCommandTest::stopsAndFailuresLeaveTheFileAlone_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("Esc while counting, stopped") << "STRING TO BE REPLACED" << 0 << "";
    QTest::newRow("Esc while writing, stopped") << "Replace them all?" << 0 << "";
    QTest::newRow("full disk") << "" << ENOSPC << "Disk full. Cannot save it. (61)";
    QTest::newRow("changed by another program") << "Replace them all?" << -1 << "(75)";
}

void ReplaceFileCommandTest::stopsAndFailuresLeaveTheFileAlone()
{
    QFETCH(QString, when);
    QFETCH(int, fault);
    QFETCH(QString, message);
    ReplaceRun run;
    EditorState &s = State();
    const QString name = run.path("big.txt");
    const QByteArray original = mixedText(300000, 11);
    writeAll(name, original);
    run.open(name, ModeText);
    ReadNextBlock(2);
    const QString shown = run.windowText();
    run.asker.clear();
    run.asker.push(okInput("beta"));
    run.asker.push(okInput("BETA"));
    if (fault == 0 && when.startsWith("STRING")) {
        run.asker.pushButton(MsgAnswer::Yes);  // stop
    } else {
        run.asker.pushButton(MsgAnswer::Yes);  // replace them all
        if (fault == 0) run.asker.pushButton(MsgAnswer::Yes);  // stop
    }
    const std::function<void()> hook = fault == -1 ? std::function<void()>([&] {
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_APPEND);
        QVERIFY(fd >= 0 && ::write(fd, "x", 1) == 1);
        ::close(fd);
    })
                                                   : std::function<void()>([&] { s.StopRequested = true; });
    if (fault > 0) WholeFileReplace::setWriteFault([fault](int64_t) { return fault; });
    {
        HookedAsker hooked(run.asker, when.isEmpty() ? QStringLiteral("\x01") : when, hook);
        run.trigger();
    }
    WholeFileReplace::setWriteFault({});
    QByteArray expected = original;
    if (fault == -1) expected += 'x';
    QVERIFY(readAll(name) == expected);
    QVERIFY(!QFile::exists(savenames::withExtension(name, "sav")));
    const QStringList messages = run.messages();
    if (fault == 0) {
        QVERIFY(messages.last().contains("Do you want to stop replacing?"));
    } else {
        QVERIFY2(messages.last().endsWith(message), qPrintable(messages.last()));
    }
    QCOMPARE(run.windowText(), shown);
    QCOMPARE(s.CurBlock[0], 2);
    QVERIFY(!s.SavingFile && !s.Searching && !s.StopRequested);
    // The slot still holds the file: the next block can be read.
    QVERIFY(s.KernelIO[0]->hFile() != 0);
}

void ReplaceFileCommandTest::offeredForNamedTextAndBinaryFilesOnly()
{
    ReplaceRun run;
    EditorState &s = State();
    QAction *item = run.form->mnuReplaceFile;
    const auto menuState = [&] {
        Q_EMIT run.form->wEdit->aboutToShow();
        return std::pair<bool, bool>(item->isVisible(), item->isEnabled());
    };
    QCOMPARE(menuState(), std::make_pair(true, false));  // no file
    const QString name = run.path("a.txt");
    writeAll(name, "abc");
    run.open(name, ModeText);
    QCOMPARE(menuState(), std::make_pair(true, true));
    const QString binary = run.path("b.bin");
    writeAll(binary, "abc");
    run.open(binary, ModeBinary);
    QCOMPARE(menuState(), std::make_pair(true, true));
    // READ-ONLY: the file is open for reading only; the command beeps and asks nothing.
    run.setToggles(false, false, true);
    run.asker.clear();
    item->trigger();
    QVERIFY(run.asker.questions().empty());
    s.FileMode[0] = ModeRtf;
    QCOMPARE(menuState().first, false);
}

void ReplaceFileCommandTest::otherCommandsAskTheOneStopQuestion_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("stop");
    for (const char *command : {"Next Block", "Toggle File", "File > Exit", "close box"}) {
        QTest::newRow(qPrintable(QString(command) + ", stop")) << QString(command) << true;
        QTest::newRow(qPrintable(QString(command) + ", go on")) << QString(command) << false;
    }
}

// While the file is written, a command that offers to stop the run asks the run's own question,
// once: a user who says stop and would say go on to a second question gets the file as it was.
// Either way the slot stays busy until the run has ended: New chosen meanwhile is refused, and
// the slot names and holds its file afterwards.
void ReplaceFileCommandTest::otherCommandsAskTheOneStopQuestion()
{
    QFETCH(QString, command);
    QFETCH(bool, stop);
    ReplaceRun run;
    EditorState &s = State();
    run.form->show();
    const QString name = run.path("big.txt");
    const QByteArray original = mixedText(300000, 11);
    writeAll(name, original);
    run.open(name, ModeText);
    ReadNextBlock(2);
    run.asker.clear();
    run.script("beta", "BETA");
    bool newRefused = false;
    const auto meanwhile = [&] {
        if (command == "Next Block") {
            QVERIFY(run.form->mnuBlockNext->isEnabled());
            run.form->mnuBlockNext->trigger();
        } else if (command == "Toggle File") {
            run.form->MenuToggleWind();
        } else if (command == "File > Exit") {
            run.form->mnuExit->trigger();
        } else {
            run.form->close();
        }
        const int beeps = platform::beepCount();
        NewFileCommand();
        newRefused = platform::beepCount() > beeps;
    };
    {
        StopAnswers user(run.asker, {stop, false});
        HookedAsker hooked(user, QStringLiteral("Replace them all?"),
                           [&] { QTimer::singleShot(0, run.form.get(), meanwhile); });
        run.trigger();
        QCOMPARE(int(user.asked.size()), 1);
        QCOMPARE(user.asked[0].title, kTitle);
        QVERIFY2(user.asked[0].text.contains("Do you want to stop replacing?"), qPrintable(user.asked[0].text));
    }
    QVERIFY(newRefused);
    QByteArray expected = original;
    if (!stop) expected.replace("beta", "BETA");
    QVERIFY(readAll(name) == expected);
    QVERIFY(!QFile::exists(savenames::withExtension(name, "sav")));
    for (const QString &message : run.messages()) QVERIFY2(!message.contains("(75)"), qPrintable(message));
    QCOMPARE(s.CurFile, int16_t(0));
    QCOMPARE(s.FileName[0], name);
    QVERIFY(s.KernelIO[0]->hFile() != 0);
    QVERIFY(!s.SavingFile && !s.Searching && !s.StopRequested);
    QVERIFY(!run.form->ClosingForm && !s.Terminating && run.form->isVisible());
}

void ReplaceFileCommandTest::binaryOverwriteKeepsTheLength_data()
{
    QTest::addColumn<bool>("ins");
    QTest::addColumn<bool>("canc");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("overwrite, same length") << false << false << "$7$8" << "AB" << QByteArray("\x07\x08") << QByteArray("AB") << true;
    QTest::newRow("overwrite, longer") << false << false << "$7" << "$8$9" << QByteArray("\x07") << QByteArray("\x08\x09") << false;
    QTest::newRow("overwrite, shorter") << false << false << "$7$8" << "$9" << QByteArray("\x07\x08") << QByteArray("\x09") << false;
    QTest::newRow("overwrite, deleted") << false << false << "$7" << "" << QByteArray("\x07") << QByteArray() << false;
    QTest::newRow("overwrite with CANC, shorter") << false << true << "$7$8" << "$9" << QByteArray("\x07\x08") << QByteArray("\x09") << false;
    QTest::newRow("INS, longer") << true << false << "$7" << "$8$9" << QByteArray("\x07") << QByteArray("\x08\x09") << true;
    QTest::newRow("INS, deleted") << true << false << "$7" << "" << QByteArray("\x07") << QByteArray() << true;
}

// BINARY mode with INS off is overwrite: as Replace in the block, a replacement must keep the
// length (an executable keeps its offsets); one that would not is refused with a beep before
// anything is counted or written.
void ReplaceFileCommandTest::binaryOverwriteKeepsTheLength()
{
    QFETCH(bool, ins);
    QFETCH(bool, canc);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, allowed);
    ReplaceRun run;
    const QString name = run.path("tool.exe");
    const QByteArray original = QByteArray("MZ\x90\x00\x03\x07\x08\xFF", 8).repeated(6000);
    writeAll(name, original);
    run.open(name, ModeBinary);
    run.setToggles(ins, canc, false);
    run.asker.clear();
    run.asker.push(okInput(search));
    run.asker.push(okInput(replacement));
    if (replacement.isEmpty()) run.asker.pushButton(MsgAnswer::Ok);  // "Delete All Occurrences?"
    run.asker.pushButton(MsgAnswer::Yes);
    const int beeps = platform::beepCount();
    run.trigger();
    QByteArray model = original;
    if (allowed) model.replace(from, to);
    QVERIFY(readAll(name) == model);
    QCOMPARE(run.messages().join('|').contains("found in the whole file"), allowed);
    // Refused with a beep (a message box beeps as it shows, so an allowed run beeps too).
    if (!allowed) QVERIFY(platform::beepCount() > beeps);
    QVERIFY(!QFile::exists(savenames::withExtension(name, "sav")));
}

void ReplaceFileCommandTest::countsAreWordedAndGrouped_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("worded");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("one") << english << 1 << "1 occurrence";
    QTest::newRow("two") << english << 2 << "2 occurrences";
    QTest::newRow("thousands, English") << english << 1234 << "1,234 occurrences";
    QTest::newRow("thousands, German") << QLocale(QLocale::German, QLocale::Germany) << 1234 << "1.234 occurrences";
}

// The count in both messages: "occurrence" for one, grouped in the default locale as the length
// label groups the file's length; the question says that the file is written at once.
void ReplaceFileCommandTest::countsAreWordedAndGrouped()
{
    QFETCH(QLocale, locale);
    QFETCH(int, count);
    QFETCH(QString, worded);
    const LocaleScope scope(locale);
    ReplaceRun run;
    const QString name = run.path("list.txt");
    const QByteArray original = QByteArray("item x\r\n").repeated(count) + "end\r\n";
    writeAll(name, original);
    run.open(name, ModeText);
    run.asker.clear();
    run.script("x", "y");
    run.trigger();
    QCOMPARE(run.messages(), QStringList({countQuestion(worded), worded + " replaced."}));
    QVERIFY(readAll(name) == QByteArray("item y\r\n").repeated(count) + "end\r\n");
}

void ReplaceFileCommandTest::unwritableFilesAreRefusedFirst_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow(".BAK with backups on") << "backup";
    QTest::newRow("read-only file") << "read-only";
    QTest::newRow("folder we may not write in") << "folder";
}

// What a save refuses is refused before anything is asked or counted, with the save's words: a
// ".BAK" with backups on, a read-only file, a folder that cannot take the work file.
void ReplaceFileCommandTest::unwritableFilesAreRefusedFirst()
{
    QFETCH(QString, refusal);
    if (refusal == "folder" && ::geteuid() == 0) QSKIP("the superuser may write in any folder");
    ReplaceRun run;
    EditorState &s = State();
    s.Settings.record.keepBackup = refusal == "backup";
    const QString folder = run.path("sub");
    QVERIFY(QDir().mkpath(folder));
    const QString name = folder + (refusal == "backup" ? "/old.BAK" : "/note.txt");
    const QByteArray original = QByteArray("one two one\r\n").repeated(100);
    writeAll(name, original);
    run.open(name, ModeText);
    QString expected;
    platform::MsgKind kind = MsgKind::Warning;
    if (refusal == "backup") {
        expected = "A File .BAK cannot be saved or changed.";
    } else if (refusal == "read-only") {
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup));
        expected = name + "\r\n\r\n" + platform::RuntimeError(platform::err::PathFileAccess).text();
    } else {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        expected = platform::RuntimeError(platform::err::PermissionDenied).text();
        kind = MsgKind::Error;
    }
    run.asker.clear();
    run.script("one", "1");
    run.trigger();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(readAll(name) == original);
    QCOMPARE(int(run.asker.questions().size()), 1);
    const platform::Question &q = run.asker.questions().front();
    QCOMPARE(q.type, platform::Question::Type::MessageBox);
    QCOMPARE(q.text, expected);
    QCOMPARE(q.msgKind(), kind);
    QCOMPARE(q.title, kTitle);
}

void ReplaceFileCommandTest::anotherProgramsSaveIsAskedAbout_data()
{
    QTest::addColumn<QString>("when");  // "" before the command, else the question it happens at
    QTest::addColumn<bool>("renamedAway");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QByteArray>("expected");
    const QString replaced = "This File has been replaced by another program since it was read.";
    const QString changed = "This File has been changed by another program since it was read.";
    QTest::newRow("saved by renaming away, No") << "" << true << MsgAnswer::No << replaced << QByteArray("their beta\r\n");
    QTest::newRow("saved by renaming away, Yes") << "" << true << MsgAnswer::Yes << replaced << QByteArray("their BETA\r\n");
    QTest::newRow("written into, Cancel") << "" << false << MsgAnswer::Cancel << changed << QByteArray("their beta\r\n");
    QTest::newRow("saved while the count is shown") << "Replace them all?" << true << MsgAnswer::Yes
                                                   << "Path/File access error (75)" << QByteArray("their beta\r\n");
}

// Another program saves the file, by writing a new file under its name (the old one renamed away
// as its backup) or by writing into it: Replace in File asks as Save asks, and what it makes is
// never renamed over the other program's file.
void ReplaceFileCommandTest::anotherProgramsSaveIsAskedAbout()
{
    QFETCH(QString, when);
    QFETCH(bool, renamedAway);
    QFETCH(MsgAnswer, answer);
    QFETCH(QString, asked);
    QFETCH(QByteArray, expected);
    ReplaceRun run;
    const QString name = run.path("note.txt");
    const QByteArray original = mixedText(100000, 5);
    writeAll(name, original);
    run.open(name, ModeText);
    const auto saveAnother = [&] {
        if (renamedAway) QVERIFY(QFile::rename(name, name + "~"));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("their beta\r\n");
    };
    run.asker.clear();
    run.asker.push(okInput("beta"));
    run.asker.push(okInput("BETA"));
    run.asker.pushButton(answer);
    if (when.isEmpty()) {
        saveAnother();
        if (answer == MsgAnswer::Yes) run.asker.pushButton(MsgAnswer::Yes);
        run.trigger();
    } else {
        HookedAsker hooked(run.asker, when, saveAnother);
        run.trigger();
    }
    QVERIFY(readAll(name) == expected);
    if (renamedAway) QVERIFY(readAll(name + "~") == original);
    bool seen = false;
    for (const QString &text : run.messages()) seen = seen || text.contains(asked);
    QVERIFY2(seen, qPrintable(run.messages().join(" | ")));
    QCOMPARE(workleftovers::in(run.path("")), QStringList());
    QVERIFY(!State().SavingFile && !State().Searching);
    QVERIFY(State().KernelIO[0]->hFile() != 0);
}

// A link in one folder to a private file in another: the file gets the replacements and the link
// stays a link; while the new version is written, every file held open beside the file has the
// file's permission bits; files beside both, ".sav" ones included, are left as they are.
void ReplaceFileCommandTest::writesTheFileALinkNamesAndNothingBeside()
{
    ReplaceRun run;
    State().Settings.record.keepBackup = false;
    const QByteArray original = mixedText(300000, 9);
    const QString target = run.makeFile("files/real.txt", original);
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0600) == 0);
    run.makeFile("files/real.sav", "a data set");
    run.makeFile("links/link.sav", "a game's save");
    const QString link = run.path("links/link.txt");
    QVERIFY(QFile::link(target, link));
    run.open(link, ModeText);
    run.asker.clear();
    run.script("gamma", "GAMMA RAY");
    {
        const writepathprobes::OpenFilesWatch watch(run.path("files"), target);
        run.trigger();
        QVERIFY2(watch.seen() > 0, "the work file was seen while it was written");
        QCOMPARE(watch.modes(), QSet<int>{0600});
    }
    QByteArray model = original;
    model.replace("gamma", "GAMMA RAY");
    QVERIFY(readAll(target) == model);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(writepathprobes::modeOf(target), 0600);
    QCOMPARE(readAll(run.path("files/real.sav")), QByteArray("a data set"));
    QCOMPARE(readAll(run.path("links/link.sav")), QByteArray("a game's save"));
    QCOMPARE(QDir(run.path("files")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"real.sav", "real.txt"}));
    QCOMPARE(QDir(run.path("links")).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             QStringList({"link.sav", "link.txt"}));
}

// A file of another user that we may write keeps its owner and group; where they cannot be kept,
// the user is asked before anything is written, and No leaves the file as it was.
void ReplaceFileCommandTest::ownerIsKeptOrTheUserAsked()
{
    if (::geteuid() != 0) QSKIP("only root can make a file of another user");
    ReplaceRun run;
    const QString name = run.makeFile("shared/s.txt", "one two one\r\n");
    QVERIFY(::chown(QFile::encodeName(name).constData(), 12345, 12345) == 0);
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0664) == 0);
    run.open(name, ModeText);
    const auto askedAboutOwner = [&run] {
        for (const platform::Question &q : run.asker.questions())
            if (q.type == platform::Question::Type::SystemMessageBox && q.title == kTitle
                && q.text.contains("Written anew, it cannot keep that owner and group"))
                return true;
        return false;
    };
    run.asker.clear();
    run.script("one", "1");
    run.trigger();
    QVERIFY(readAll(name) == "1 two 1\r\n");
    QCOMPARE(writepathprobes::ownerOf(name), QStringLiteral("12345:12345"));
    QVERIFY(!askedAboutOwner());

    const writepathprobes::WithoutChown withoutChown;
    if (!withoutChown.active()) QSKIP("cannot drop CAP_CHOWN here");
    run.asker.clear();
    run.asker.push(okInput("two"));
    run.asker.push(okInput("2"));
    run.asker.pushButton(MsgAnswer::No);
    run.trigger();
    QVERIFY(askedAboutOwner());
    QVERIFY(readAll(name) == "1 two 1\r\n");
    QCOMPARE(writepathprobes::ownerOf(name), QStringLiteral("12345:12345"));
    QCOMPARE(workleftovers::in(run.path("shared")), QStringList());
    run.asker.clear();
    run.asker.push(okInput("two"));
    run.asker.push(okInput("2"));
    run.asker.pushButton(MsgAnswer::Yes);
    run.asker.pushButton(MsgAnswer::Yes);
    run.trigger();
    QVERIFY(askedAboutOwner());
    QVERIFY(readAll(name) == "1 2 1\r\n");
    QCOMPARE(writepathprobes::ownerOf(name).section(':', 0, 0), QString::number(::geteuid()));
}

QTEST_MAIN(ReplaceFileCommandTest)
#include "replacefilecommand_test.moc"
