// A file that another program wrote, resized or replaced after the editor read it: the save says
// so and asks; Yes writes the window's text where it soundly can, No keeps the edit unsaved, and
// nothing of either version is lost without the user's word.
#include "navsave_fixture.h"

#include "fileengine/core/savenames.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

using MsgKind = platform::MsgKind;
using MsgAnswer = platform::MsgAnswer;

using namespace navsave;

namespace {

// ASCII lines, so that an edit of a few characters keeps or changes the length as planned.
QByteArray lines(int64_t size)
{
    QByteArray out;
    for (int i = 0; out.size() < size; ++i)
        out += QByteArray::number(100000 + i) + " the quick brown fox jumps over the lazy dog\n";
    return out;
}

// What the other program does to the file.
enum class Other {
    Write,          // writes a few bytes at offset 100
    WriteSameTick,  // the same, and puts the modification time back: only the bytes differ
    Append,         // adds lines at the end
    InsertBefore,   // rewrites the file with a line more at its start
    Replace,        // writes a new version (a few bytes differ) and renames it over the name
    ReplaceShorter, // the same with a version much shorter than the first block
};

// Does it, and returns the file's bytes as the other program left them.
QByteArray actAsOtherProgram(Other other, const QString &name, const QByteArray &before)
{
    QByteArray after = before;
    switch (other) {
    case Other::Write:
    case Other::WriteSameTick: {
        struct stat st;
        ::stat(QFile::encodeName(name).constData(), &st);
        QFile f(name);
        if (f.open(QIODevice::ReadWrite) && f.seek(100)) f.write("OTHER");
        f.close();
        after.replace(100, 5, "OTHER");
        if (other == Other::WriteSameTick) {
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, 0);
        }
        return after;
    }
    case Other::Append: after += "appended by the other program\n"; break;
    case Other::InsertBefore: after.prepend("a line the other program put first\n"); break;
    case Other::Replace: after.replace(100, 5, "OTHER"); break;
    case Other::ReplaceShorter: after = "the other program's version\n"; break;
    }
    if (other == Other::Replace || other == Other::ReplaceShorter) {
        writeAll(name + ".tmp", after);
        ::rename(QFile::encodeName(name + ".tmp").constData(), QFile::encodeName(name).constData());
    } else {
        writeAll(name, after);
    }
    return after;
}

}  // namespace

Q_DECLARE_METATYPE(Other)

class ExternalChangeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveAsksAndKeepsBothVersionsSafe_data();
    void saveAsksAndKeepsBothVersionsSafe();
    void saveAsOfAChangedFileInBlocks();
    void rtfFileWrittenByAnotherProgram();
};

void ExternalChangeTest::saveAsksAndKeepsBothVersionsSafe_data()
{
    QTest::addColumn<int64_t>("size");    // below 30720: the whole file is in the window
    QTest::addColumn<Other>("other");
    QTest::addColumn<bool>("sameLength"); // the edit keeps the length (a block goes in place)
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("yes");        // the answer to the question
    QTest::addColumn<bool>("fits");       // with Yes: the window's text can be written

    const int64_t whole = 2000;
    const int64_t large = 117 << 10;
    QTest::newRow("whole, written, Yes") << whole << Other::Write << false << false << true << true;
    QTest::newRow("whole, written, No") << whole << Other::Write << false << false << false << true;
    QTest::newRow("whole, written in the same tick") << whole << Other::WriteSameTick << true << false << true << true;
    QTest::newRow("whole, replaced, Yes") << whole << Other::Replace << false << false << true << true;
    QTest::newRow("whole, replaced, backup") << whole << Other::Replace << false << true << true << true;
    QTest::newRow("blocks, written into the block, in place") << large << Other::Write << true << false << true << true;
    QTest::newRow("blocks, written into the block, rebuilt") << large << Other::Write << false << false << true << true;
    QTest::newRow("blocks, written into the block, No") << large << Other::Write << true << false << false << true;
    QTest::newRow("blocks, written in the same tick") << large << Other::WriteSameTick << true << false << true << true;
    QTest::newRow("blocks, appended after") << large << Other::Append << true << false << true << true;
    QTest::newRow("blocks, line put before") << large << Other::InsertBefore << false << false << true << false;
    QTest::newRow("blocks, replaced, same length") << large << Other::Replace << true << false << true << true;
    QTest::newRow("blocks, replaced, backup") << large << Other::Replace << false << true << true << true;
    QTest::newRow("blocks, replaced, shorter") << large << Other::ReplaceShorter << false << false << true << false;
    QTest::newRow("blocks, replaced, No") << large << Other::ReplaceShorter << false << false << false << true;
}

void ExternalChangeTest::saveAsksAndKeepsBothVersionsSafe()
{
    QFETCH(int64_t, size);
    QFETCH(Other, other);
    QFETCH(bool, sameLength);
    QFETCH(bool, backup);
    QFETCH(bool, yes);
    QFETCH(bool, fits);
    Run run;
    EditorState &s = State();
    s.Settings.record.keepBackup = backup;
    const QByteArray original = lines(size);
    const QString name = run.path("notes.txt");
    writeAll(name, original);
    run.open(name, ModeText);
    QCOMPARE(s.BlockState[0], size < WholeFileLimit ? BlockMode::Whole : BlockMode::Blocks);
    const int64_t shownEnd = s.ShownBlock[0].end;

    run.edit(0, sameLength ? 6 : 0, "EDITED");
    const QString edited = run.windowText();
    const QByteArray theirs = actAsOtherProgram(other, name, original);
    run.asker.pushButton(yes ? MsgAnswer::Yes : MsgAnswer::No);
    SaveCommand();

    const bool replaced = other == Other::Replace || other == Other::ReplaceShorter;
    QVERIFY(run.asked(name + "\r\n\r\nThis File has been "
                          + (replaced ? "replaced" : "changed")
                          + " by another program since it was read.\r\n\r\nDo you want to save anyway?",
                      MsgKind::YesNoCancel, "Save"));
    const QByteArray mine = platform::codec::encodeText(edited);
    if (!yes || !fits) {
        QVERIFY(readAll(name) == theirs);
        QVERIFY(run.form->FlagChanged(0));
        QCOMPARE(run.windowText(), edited);
        QCOMPARE(run.asker.questions().size(), size_t(yes ? 2 : 1));
        if (yes)
            QVERIFY(run.asked(name + "\r\n\r\nAnother program has changed the length of this File, and "
                                     "the edited block no longer has a sure place in it. The File was not "
                                     "saved.\r\n\r\nThe edited text is kept in the window.",
                              MsgKind::Warning, "Save"));
        return;
    }
    // Yes: a whole file becomes the window's text, a block takes its place in their version.
    const QByteArray expected = size < WholeFileLimit ? mine : mine + theirs.mid(shownEnd);
    QVERIFY2(readAll(name) == expected, "the window's text in their version of the file");
    QCOMPARE(run.asker.questions().size(), size_t(1));
    QVERIFY(!run.form->FlagChanged(0));
    QVERIFY(!QFile::exists(savenames::withExtension(name, "sav")));
    if (backup) QVERIFY(readAll(savenames::backupName(name)) == theirs);

    // The file as saved is the one read from now on: the next save asks nothing.
    run.asker.clear();
    run.edit(0, 1, "Q");
    SaveCommand();
    QVERIFY(run.asker.questions().empty());
    QVERIFY(readAll(name).startsWith("QDITED"));
    QVERIFY(!run.form->FlagChanged(0));
}

// Save as writes another file but takes the rest of the file around the block from the open one:
// a change there that leaves the block no sure place is refused the same way.
void ExternalChangeTest::saveAsOfAChangedFileInBlocks()
{
    for (const Other other : {Other::Write, Other::InsertBefore}) {
        Run run;
        const QByteArray original = lines(117 << 10);
        const QString name = run.path("notes.txt");
        const QString copy = run.path("copy.txt");
        writeAll(name, original);
        run.open(name, ModeText);
        const int64_t shownEnd = State().ShownBlock[0].end;
        run.edit(0, 0, "EDITED");
        const QByteArray mine = platform::codec::encodeText(run.windowText());
        const QByteArray theirs = actAsOtherProgram(other, name, original);
        SaveFile(copy, State().AskResult);
        QVERIFY(readAll(name) == theirs);
        if (other == Other::Write) {
            QVERIFY(run.asker.questions().empty());
            QVERIFY(readAll(copy) == mine + theirs.mid(shownEnd));
            QCOMPARE(State().FileName[0], copy);
        } else {
            QCOMPARE(run.asker.questions().size(), size_t(1));
            QCOMPARE(run.asker.questions().front().msgKind(), MsgKind::Warning);
            QVERIFY(!QFile::exists(copy));
            QVERIFY(run.form->FlagChanged(0));
        }
    }
}

// The rich window holds no handle on its file; the file's stamp at the load tells the same story.
void ExternalChangeTest::rtfFileWrittenByAnotherProgram()
{
    for (const bool yes : {false, true}) {
        Run run;
        const QString name = run.path("letter.rtf");
        writeAll(name, "{\\rtf1\\ansi Dear reader\\par}");
        run.open(name, ModeRtf);
        run.edit(0, 4, "Hello");
        const QByteArray theirs = "{\\rtf1\\ansi Their longer version of the letter\\par}";
        writeAll(name, theirs);
        run.asker.pushButton(yes ? MsgAnswer::Yes : MsgAnswer::No);
        SaveCommand();
        QVERIFY(run.asked(name + "\r\n\r\nThis File has been changed by another program since it was "
                                 "read.\r\n\r\nDo you want to save anyway?",
                          MsgKind::YesNoCancel, "Save"));
        QCOMPARE(run.form->FlagChanged(0), !yes);
        QCOMPARE(readAll(name) == theirs, !yes);
        QCOMPARE(readAll(name).contains("Hello reader"), yes);
        if (!yes) continue;
        run.asker.clear();
        run.edit(0, 0, "Oh ");
        SaveCommand();
        QVERIFY(run.asker.questions().empty());
        QVERIFY(readAll(name).contains("Oh Hello reader"));
    }
}

QTEST_MAIN(ExternalChangeTest)
#include "externalchange_test.moc"
