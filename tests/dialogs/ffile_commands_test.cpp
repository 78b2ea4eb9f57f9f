// The file manager's keyboard commands on files and folders, the attribute boxes and the
// length display, with every question answered by a script.
#include "ffile_fixture.h"

#include "state/scopedvalue.h"

#include "fileengine/core/filenames.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>

#include <sys/stat.h>
#include <unistd.h>

using MsgKind = platform::MsgKind;
using MsgAnswer = platform::MsgAnswer;

using platform::Answer;
using platform::Question;

namespace {

// The blank-line separator that the file manager's messages put between a file name and the text
// about it.
const QString CrLf2 = QStringLiteral("\r\n\r\n");
// Alt and CtrlAlt are passed as the shift-state argument of Filebox_KeyUp and Dirbox_KeyUp;
// QTest::keyClick with AltModifier or ControlModifier | AltModifier reaches the same commands, as
// the delete tests show.
constexpr int Alt = 4;
constexpr int CtrlAlt = 6;

// The owner's write permission (root may write whatever the bits say).
bool writable(const QString &name)
{
    struct stat st;
    // A failed stat counts as not writable.
    return ::stat(name.toLocal8Bit().constData(), &st) == 0 && (st.st_mode & S_IWUSR);
}

QString grouped(qlonglong n)
{
    // The group separator is switched on explicitly, so the expected text matches the length
    // display in any system locale; in an English locale 1234567 becomes "1,234,567".
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(n);
}

}  // namespace

class FFileCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test function gets a fresh fixture, set up by init and torn down by cleanup.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void lengthDisplayPadsNamesTo13_data();
    void lengthDisplayPadsNamesTo13();
    void lengthOfAFileASlotHoldsLocked();
    void lengthOfAFileLockedElsewhere();
    void deleteAsksAndDeletes();
    void deletingTheLastFileSelectsTheNewLast();
    void deleteManyWithoutQuestions();
    void deleteWriteProtectedFile();
    void filesOpenInASlotAreRefused_data();
    void filesOpenInASlotAreRefused();
    void refusalComparesFileIdentity();
    void renameAsksUntilTheNameIsUsable();
    void renameToAnInvalidNameAsksAgain();
    void renameOntoAnExistingName();
    void namesTheFileSystemRefuses();
    void copyToANameInTheShownFolder();
    void copyIntoAFolderAndOntoItself();
    void copyOverAnExistingFile();
    void copyToAMissingFolderAsksAgain();
    void attributeBoxesChangeReadOnly();
    void attributeBoxWithoutASelection();
    void makeFolder();
    void makeFolderFailures();
    void removeFolder();
    void removeFolderRefusals();
    void renameFolder();

private:
    FFile &showWith(const QStringList &files, const QString &selected = QString());
    FFileFixture fx;
};

FFile &FFileCommandsTest::showWith(const QStringList &files, const QString &selected)
{
    // Files that already exist are left alone, so a test can write special contents before calling
    // showWith.
    for (const QString &name : files)
        if (!QFileInfo::exists(fx.path(name))) fx.write(name);
    // The form is opened on the first file's path, so the list shows the fixture's folder.
    FFile &f = fx.showForm("Open", 0, fx.path(files.front()));
    State().FileFilter[0] = QStringLiteral("*.*");
    // Slot 0's filter and the list's pattern are both set to "*.*", so every file the test writes
    // is listed.
    f.Filebox->setPattern(QStringLiteral("*.*"));
    if (!selected.isEmpty()) FFileFixture::select(f, selected);
    return f;
}

void FFileCommandsTest::lengthDisplayPadsNamesTo13_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    // Names shorter than 12 characters are padded with spaces to 12, then " -> LOF= " and the
    // length follow: "a.txt" gets 7 spaces of padding plus the one in the separator, 8 in all.
    // Names of 12 or more are never cut and get just the single space.
    QTest::newRow("short") << "a.txt" << 7 << "a.txt        -> LOF= 7";
    QTest::newRow("12 characters") << "abcdefgh.txt" << 0 << "abcdefgh.txt -> LOF= 0";
    QTest::newRow("13 characters") << "abcdefghi.txt" << 42 << "abcdefghi.txt -> LOF= 42";
    QTest::newRow("longer") << "a-much-longer-name.txt" << 5 << "a-much-longer-name.txt -> LOF= 5";
    QTest::newRow("grouped digits") << "big.bin" << 1234567
                                    << "big.bin      -> LOF= " + grouped(1234567);
}

void FFileCommandsTest::lengthDisplayPadsNamesTo13()
{
    QFETCH(QString, name);
    QFETCH(int, length);
    QFETCH(QString, expected);
    fx.write(name, QByteArray(length, 'z'));
    FFile &f = showWith({name}, name);
    // The label stays hidden until a selection event shows it.
    QVERIFY(!f.lblFileLof->isVisible());
    f.Filebox_KeyUp(40, 0);  // Down released
    QVERIFY(f.lblFileLof->isVisible());
    QCOMPARE(f.lblFileLof->text(), expected);
    // The mouse path shows the same; shift keys show nothing new.
    f.lblFileLof->clear();
    // Button 1 on the list shows the same text as the released Down key.
    f.Filebox_MouseDown(1, 0);
    QCOMPARE(f.lblFileLof->text(), expected);
    f.lblFileLof->clear();
    f.Filebox_KeyUp(38, 1);
    f.Filebox_MouseDown(2, 0);
    QCOMPARE(f.lblFileLof->text(), QString());
    // Changing the folder hides it.
    f.Dirbox->setPath(fx.path(QString()).chopped(1) + "/..");
    QVERIFY(!f.lblFileLof->isVisible());
    // None of these steps may raise a question.
    QVERIFY(fx.asker->questions().empty());
}

void FFileCommandsTest::lengthOfAFileASlotHoldsLocked()
{
    FFile &f = showWith({"held.txt", "other.txt"}, "held.txt");
    // The file is filled to 3000 bytes only after showWith, which wrote it with its default
    // contents, so the length measured is 3000.
    fx.write("held.txt", QByteArray(3000, 'h'));
    State().KernelIO[1] = std::make_unique<cKernelIO>();
    // The slot's open shares nothing, yet the length is still shown, with no error box, because
    // FileName[1] names this file as the slot's.
    QVERIFY(State().KernelIO[1]->OPEN_(fx.path("held.txt"), OpenAccess::Write, OpenShare::None, OpenDisposition::Existing) != 0);  // not shared
    State().FileName[1] = fx.path("held.txt");
    f.Filebox_KeyUp(40, 0);
    QCOMPARE(f.lblFileLof->text(), "held.txt     -> LOF= " + grouped(3000));
    QVERIFY(fx.asker->questions().empty());
}

void FFileCommandsTest::lengthOfAFileLockedElsewhere()
{
    FFile &f = showWith({"locked.txt"}, "locked.txt");
    cKernelIO other;  // an open that is not a slot's: the file cannot be opened to measure it
    QVERIFY(other.OPEN_(fx.path("locked.txt"), OpenAccess::Write, OpenShare::None, OpenDisposition::Existing) != 0);
    // A file open outside any slot cannot be measured; from the keyboard that failure is silent
    // and the label stays hidden.
    f.Filebox_KeyUp(40, 0);  // keys: no message
    QVERIFY(fx.asker->questions().empty());
    QVERIFY(!f.lblFileLof->isVisible());
    f.Filebox_MouseDown(1, 0);  // mouse: the failure is shown
    QCOMPARE(fx.asker->questions().size(), size_t(1));
    // From the mouse, the same failure raises an error box giving the full path, the separator and
    // the numbered error.
    QCOMPARE(fx.lastQuestion().text, fx.path("locked.txt") + CrLf2 + "Permission denied (70)");
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Error);
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("File"));
}

void FFileCommandsTest::deleteAsksAndDeletes()
{
    FFile &f = showWith({"a.txt", "b.txt"}, "a.txt");
    // The delete command asks with an OkCancel box; Cancel leaves the file.
    fx.asker->pushButton(MsgAnswer::Cancel);  // Cancel keeps the file
    f.Filebox_KeyUp('D', Alt);
    QVERIFY(QFile::exists(fx.path("a.txt")));
    const Question &q = fx.lastQuestion();
    QCOMPARE(q.text, fx.path("a.txt") + CrLf2 + "Deleting file.");
    QCOMPARE(q.msgKind(), MsgKind::OkCancel);
    QCOMPARE(q.title, QStringLiteral("Delete File"));
    fx.asker->pushButton(MsgAnswer::Ok);
    QTest::keyClick(f.Filebox, Qt::Key_D, Qt::AltModifier);  // the key as typed
    QVERIFY(!QFile::exists(fx.path("a.txt")));
    // After deleting, the list index stays where it was, so the next name, b.txt, is selected.
    QCOMPARE(f.Filebox->ListCount(), 1);
    QCOMPARE(f.Filebox->FileName(), QStringLiteral("b.txt"));  // the same index again
    QCOMPARE(fx.asker->questions().size(), size_t(2));
}

void FFileCommandsTest::deletingTheLastFileSelectsTheNewLast()
{
    FFile &f = showWith({"a.txt", "b.txt", "c.txt"}, "c.txt");
    // Nothing is scripted, and the script's default answer is OK, so the file goes.
    f.Filebox_KeyUp('D', Alt);  // the script's default answer is OK
    QVERIFY(!QFile::exists(fx.path("c.txt")));
    QCOMPARE(f.Filebox->ListCount(), 2);
    // The deleted file was last, so the index drops to the new last entry, 1.
    QCOMPARE(f.Filebox->ListIndex(), 1);
    QCOMPARE(f.Filebox->FileName(), QStringLiteral("b.txt"));
    QCOMPARE(f.Textfile->text(), QStringLiteral("b.txt"));  // the reselection acts as a click
}

void FFileCommandsTest::deleteManyWithoutQuestions()
{
    FFile &f = showWith({"a.txt", "b.txt", "c.txt", "keep.txt"}, "a.txt");
    // Ctrl+Alt+E deletes without asking. Each time, the file deleted sits at index 0 and the next
    // one moves into its place, so three presses remove a, b and c and leave keep.txt.
    for (int i = 0; i < 3; ++i) QTest::keyClick(f.Filebox, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(fx.asker->questions().empty());
    QCOMPARE(f.Filebox->ListCount(), 1);
    QCOMPARE(f.Filebox->FileName(), QStringLiteral("keep.txt"));
    QVERIFY(QFile::exists(fx.path("keep.txt")));
}

void FFileCommandsTest::deleteWriteProtectedFile()
{
    FFile &f = showWith({"ro.txt"}, "ro.txt");
    // 0444 drops the write bits, which the silent delete must refuse.
    fx.chmod(fx.path("ro.txt"), 0444);
    f.Filebox_KeyUp('E', CtrlAlt);
    QVERIFY(QFile::exists(fx.path("ro.txt")));
    // The refusal is reported as an error naming the full path, the file stays, and it is still
    // selected afterwards.
    QCOMPARE(fx.lastQuestion().text, fx.path("ro.txt") + CrLf2 + "File write-protected. (75)");
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Error);
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Delete File"));
    QCOMPARE(f.Filebox->FileName(), QStringLiteral("ro.txt"));
}

void FFileCommandsTest::filesOpenInASlotAreRefused_data()
{
    // The same refusals are checked for both slots.
    QTest::addColumn<int>("slot");
    QTest::newRow("file 1") << 0;
    QTest::newRow("file 2") << 1;
}

void FFileCommandsTest::filesOpenInASlotAreRefused()
{
    QFETCH(int, slot);
    FFile &f = showWith({"open.txt", "z.txt"}, "open.txt");
    const QString full = fx.path("open.txt");
    // Only the slot's file name is set; nothing is opened, so the refusal comes from the name
    // alone.
    State().FileName[slot] = full;
    const QString refusal = full + CrLf2 + "Permission denied. File in use and locked. (70)";

    f.Filebox_KeyUp('D', Alt);
    // The file is refused before the confirm box is shown, so the only question is the error.
    QCOMPARE(fx.asker->questions().size(), size_t(1));  // refused before the question
    QCOMPARE(fx.lastQuestion().text, refusal);
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Error);
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Delete File"));
    f.Filebox_KeyUp('E', CtrlAlt);
    QCOMPARE(fx.lastQuestion().text, refusal);
    QVERIFY(QFile::exists(full));

    f.Filebox_KeyUp('N', Alt);
    // Renaming is also refused; this message gives the bare name, not the full path.
    QCOMPARE(fx.lastQuestion().text, QStringLiteral("open.txt") + CrLf2 + "Permission denied (70)");
    QCOMPARE(fx.lastQuestion().type, Question::Type::MessageBox);
    QVERIFY(QFile::exists(full));

    // The read-only box: refused, the box back as it was, the file unchanged.
    QVERIFY(!f.ChkAttr[0]->isChecked());
    // The click is refused, the box is turned back, and the file keeps its write bit.
    f.ChkAttr[0]->click();
    QCOMPARE(fx.lastQuestion().text, full + CrLf2 + "Permission denied (70)");
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Change Attribute"));
    QVERIFY(!f.ChkAttr[0]->isChecked());
    QVERIFY(writable(full));

    // Copying over it is refused too.
    FFileFixture::select(f, "z.txt");
    fx.asker->pushText("open.txt");
    // The copy's destination is the slot's file: the name is given, overwriting is allowed, and
    // the copy is still refused, leaving "data" in the file.
    fx.asker->pushButton(MsgAnswer::Yes);  // Yes, overwrite
    f.Filebox_KeyUp('C', Alt);
    QCOMPARE(fx.lastQuestion().text, refusal);
    QCOMPARE(FFileFixture::contents(full), QByteArray("data"));
    // The seven questions add up as follows: one each for delete, the silent delete, rename and
    // the read-only box, then three for the copy (the name, the overwrite question and the
    // refusal). So rename is refused before its input box is shown.
    QCOMPARE(fx.asker->questions().size(), size_t(7));
}

void FFileCommandsTest::refusalComparesFileIdentity()
{
    FFile &f = showWith({"a.txt", "A.txt"}, "a.txt");
    // On a case-sensitive file system a.txt and A.txt are two files, so the slot's name does not
    // protect a.txt and it is deleted silently.
    State().FileName[0] = fx.path("A.txt");  // another file on Linux
    f.Filebox_KeyUp('E', CtrlAlt);
    QVERIFY(!QFile::exists(fx.path("a.txt")));
    QVERIFY(fx.asker->questions().empty());

    // A second name of the slot's file is the same file.
    QCOMPARE(::link(fx.path("A.txt").toLocal8Bit().constData(),
                    fx.path("alias.txt").toLocal8Bit().constData()),
             0);
    // The list is refreshed so the new link is listed before it is selected.
    f.Filebox->Refresh();
    FFileFixture::select(f, "alias.txt");
    f.Filebox_KeyUp('E', CtrlAlt);
    QVERIFY(QFileInfo::exists(fx.path("alias.txt")));
    QCOMPARE(fx.asker->questions().size(), size_t(1));
}

void FFileCommandsTest::renameAsksUntilTheNameIsUsable()
{
    FFile &f = showWith({"old.txt"}, "old.txt");
    // The same name, an empty name and a name with a path are each refused silently by asking
    // again, so four input boxes appear and no message box.
    fx.asker->pushText("old.txt");     // the same name: asked again
    fx.asker->pushText("");            // empty: asked again
    fx.asker->pushText("sub/new.txt"); // a path: asked again
    fx.asker->pushText("New.txt");
    f.Filebox_KeyUp('N', Alt);
    QCOMPARE(fx.asker->questions().size(), size_t(4));
    const Question &q = fx.lastQuestion();
    QCOMPARE(q.type, Question::Type::InputBox);
    QCOMPARE(q.text, "NEW NAME OF SELECTED FILE:" + CrLf2 + "<old.txt>" + CrLf2
                         + "(Insert a name of file without path)");
    QCOMPARE(q.title, QStringLiteral("Rename file"));
    // Default keeps the last accepted text.
    QCOMPARE(Iobox::props().Default, QStringLiteral("New.txt"));
    QVERIFY(!QFile::exists(fx.path("old.txt")));
    QCOMPARE(FFileFixture::contents(fx.path("New.txt")), QByteArray("data"));
    // After the rename, the list selects the file under its new name.
    QCOMPARE(f.Filebox->FileName(), QStringLiteral("New.txt"));

    // Cancel ends without a change.
    fx.asker->pushText(QString(), MsgAnswer::Cancel);
    // An input box answered with Cancel ends the command and leaves the file under its current
    // name.
    f.Filebox_KeyUp('N', Alt);
    QVERIFY(QFile::exists(fx.path("New.txt")));
}

void FFileCommandsTest::renameToAnInvalidNameAsksAgain()
{
    FFile &f = showWith({"old.txt"}, "old.txt");
    const QString tooLong(300, u'n');
    // A 300-character name is refused with an information box; OK on that box brings the input box
    // back for another name.
    fx.asker->pushText(tooLong);
    fx.asker->pushButton(MsgAnswer::Ok);
    fx.asker->pushText("fine.txt");
    f.Filebox_KeyUp('N', Alt);
    // The three questions are the first input box, the message and the second input box.
    QCOMPARE(fx.asker->questions().size(), size_t(3));
    QCOMPARE(fx.asker->questions()[1].text, tooLong + CrLf2 + "Invalid file name. (64)");
    QCOMPARE(fx.asker->questions()[1].msgKind(), MsgKind::Information);
    QVERIFY(QFile::exists(fx.path("fine.txt")));
}

void FFileCommandsTest::renameOntoAnExistingName()
{
    FFile &f = showWith({"a.txt", "b.txt"}, "a.txt");
    fx.asker->pushText("b.txt");
    f.Filebox_KeyUp('N', Alt);
    // A name that already exists is refused with an error box naming the source, and both files
    // stay as they were.
    QCOMPARE(fx.lastQuestion().text, QStringLiteral("a.txt") + CrLf2 + "File already exists (58)");
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Error);
    QCOMPARE(FFileFixture::contents(fx.path("b.txt")), QByteArray("data"));
    QVERIFY(QFile::exists(fx.path("a.txt")));
}

void FFileCommandsTest::namesTheFileSystemRefuses()
{
    FFile &f = showWith({"a.txt"}, "a.txt");
    // The embedded NUL character is what makes the name unusable in each command.
    const QString withNul = QStringLiteral("bad") + QChar(0) + QStringLiteral("name");
    // Each command says so and asks again; Cancel then ends it.
    const struct {
        int key;
        bool inFolders;
        QString expected;
    } commands[] = {
        {'N', false, withNul + CrLf2 + "Invalid file name. (64)"},
        {'C', false, fx.path(withNul) + CrLf2 + "Bad file name (64)"},
        {'C', true, QStringLiteral("Invalid name. (64)")},
    };
    for (const auto &c : commands) {
        // clear empties both the queued answers and the recorded questions, so index 1 below
        // always means this command's message.
        fx.asker->clear();
        fx.asker->pushText(withNul);
        fx.asker->pushButton(MsgAnswer::Ok);
        // Every command follows the same pattern: the bad name, OK on the message it raises, then
        // a cancelled second input box.
        fx.asker->pushText(QString(), MsgAnswer::Cancel);
        if (c.inFolders)
            f.Dirbox_KeyUp(c.key, Alt);
        else
            f.Filebox_KeyUp(c.key, Alt);
        QCOMPARE(fx.asker->questions().size(), size_t(3));
        QCOMPARE(fx.asker->questions()[1].text, c.expected);
        QCOMPARE(fx.asker->questions()[1].msgKind(), MsgKind::Information);
    }
    // Nothing was created by any of the commands: the folder still holds only a.txt.
    QCOMPARE(QDir(fx.path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"a.txt"});
}

void FFileCommandsTest::copyToANameInTheShownFolder()
{
    // The 12 bytes include a NUL, a control byte and a CR LF, so an exact match shows a
    // byte-for-byte copy.
    fx.write("src.txt", QByteArray("\x00\x01 copy me\r\n", 12));
    FFile &f = showWith({"src.txt"}, "src.txt");
    fx.asker->pushText("src.txt");  // its own name: asked again
    fx.asker->pushText("dst.txt");
    f.Filebox_KeyUp('C', Alt);
    // Its own name is refused silently, so the count is two input boxes plus the closing report.
    QCOMPARE(fx.asker->questions().size(), size_t(3));
    const Question &ask = fx.asker->questions()[0];
    // The prompt puts seven CR characters between the quoted source name and the label for the
    // destination.
    QCOMPARE(ask.text, "COPYING SELECTED FILE:" + CrLf2 + "<src.txt>" + QString(7, u'\r')
                           + "TO DESTINATION:");
    QCOMPARE(ask.title, QStringLiteral("Copy File"));
    QCOMPARE(FFileFixture::contents(fx.path("dst.txt")), FFileFixture::contents(fx.path("src.txt")));
    QCOMPARE(fx.lastQuestion().text, fx.path("src.txt") + CrLf2 + "copied to" + CrLf2 + fx.path("dst.txt"));
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Information);
    // The name is taken as typed: no capital put in front.
    QVERIFY(!QFile::exists(fx.path("Dst.txt")));
    QCOMPARE(f.Filebox->FileName(), QStringLiteral("dst.txt"));  // same index, list refreshed
}

void FFileCommandsTest::copyIntoAFolderAndOntoItself()
{
    fx.mkdir("into");
    FFile &f = showWith({"src.txt"}, "src.txt");
    const int beeps = platform::beepCount();
    // Typing the shown folder would copy the file onto itself; that is refused with a beep and the
    // name is asked for again.
    fx.asker->pushText(fx.path(QString()));  // the shown folder: the file onto itself
    fx.asker->pushText("into");
    f.Filebox_KeyUp('C', Alt);
    // The second beep comes from the information box that reports the copy.
    QCOMPARE(platform::beepCount() - beeps, 2);  // the refusal's beep and the message's
    // Copying into a folder keeps the source's name.
    QCOMPARE(FFileFixture::contents(fx.path("into/src.txt")), QByteArray("data"));
    QCOMPARE(fx.lastQuestion().text, fx.path("src.txt") + CrLf2 + "copied to" + CrLf2 + fx.path("into/src.txt"));
}

void FFileCommandsTest::copyOverAnExistingFile()
{
    fx.write("dst.txt", "old contents");
    fx.write("src.txt", "new");
    FFile &f = showWith({"src.txt"}, "src.txt");
    fx.asker->pushText("dst.txt");
    // No asks for another destination, while Cancel ends the command with nothing copied; the four
    // questions are two input boxes and two overwrite questions.
    fx.asker->pushButton(MsgAnswer::No);  // No: another destination
    fx.asker->pushText("dst.txt");
    fx.asker->pushButton(MsgAnswer::Cancel);  // Cancel: nothing copied
    f.Filebox_KeyUp('C', Alt);
    QCOMPARE(fx.asker->questions().size(), size_t(4));
    QCOMPARE(fx.asker->questions()[1].text, fx.path("dst.txt") + CrLf2 + "Overwriting a File with the same name."
                                                + CrLf2 + "Do you want to copy anyway?");
    QCOMPARE(fx.asker->questions()[1].msgKind(), MsgKind::YesNoCancel);
    QCOMPARE(FFileFixture::contents(fx.path("dst.txt")), QByteArray("old contents"));

    fx.asker->clear();
    fx.asker->pushText("dst.txt");
    // Yes overwrites the destination with the source's contents.
    fx.asker->pushButton(MsgAnswer::Yes);  // Yes
    f.Filebox_KeyUp('C', Alt);
    QCOMPARE(FFileFixture::contents(fx.path("dst.txt")), QByteArray("new"));

    // A write-protected destination stays.
    fx.chmod(fx.path("dst.txt"), 0444);
    fx.asker->clear();
    fx.asker->pushText("dst.txt");
    fx.asker->pushButton(MsgAnswer::Yes);
    f.Filebox_KeyUp('C', Alt);
    QCOMPARE(fx.lastQuestion().text, fx.path("dst.txt") + CrLf2
                                         + "The File already exists and it is write-protected. (75)");
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Information);
}

void FFileCommandsTest::copyToAMissingFolderAsksAgain()
{
    FFile &f = showWith({"src.txt"}, "src.txt");
    fx.asker->pushText(fx.path("nowhere/x.txt"));
    // A destination in a missing folder gets an information box titled like the command, then the
    // input box again; the Cancel ends the command.
    fx.asker->pushButton(MsgAnswer::Ok);
    fx.asker->pushText(QString(), MsgAnswer::Cancel);
    f.Filebox_KeyUp('C', Alt);
    QCOMPARE(fx.asker->questions().size(), size_t(3));
    QCOMPARE(fx.asker->questions()[1].text, fx.path("nowhere/x.txt") + CrLf2 + "Path not found (76)");
    QCOMPARE(fx.asker->questions()[1].title, QStringLiteral("Copy File"));
}

void FFileCommandsTest::attributeBoxesChangeReadOnly()
{
    FFile &f = showWith({"f.txt"}, "f.txt");
    const QString full = fx.path("f.txt");
    // The date box shows the file's modification time in this format.
    QCOMPARE(f.TxtDate->text(), FileDateTime(full).toString("dd/MM/yyyy hh.mm.ss"));
    QVERIFY(f.ChkAttr[3]->isChecked());  // archive: every regular file
    // Box 0 is the read-only box: checking it clears the owner's write bit and unchecking it sets
    // the bit again.
    f.ChkAttr[0]->click();
    QVERIFY(!writable(full));
    QVERIFY(f.ChkAttr[0]->isChecked());
    f.ChkAttr[0]->click();
    QVERIFY(writable(full));
    // Hidden cannot be set on Linux: the box shows what the file has.
    f.ChkAttr[1]->click();
    QVERIFY(!f.ChkAttr[1]->isChecked());
    QVERIFY(fx.asker->questions().empty());
    // Selecting a read-only file shows its bit.
    fx.write("r.txt");
    fx.chmod(fx.path("r.txt"), 0444);
    // The list is refreshed so that the file written after the form was shown can be selected.
    f.Filebox->Refresh();
    FFileFixture::select(f, "r.txt");
    QVERIFY(f.ChkAttr[0]->isChecked());
}

void FFileCommandsTest::attributeBoxWithoutASelection()
{
    FFile &f = showWith({"f.txt"});
    // With index -1 nothing is selected, so clicking a box raises an information box and leaves
    // the box unchecked.
    f.Filebox->setListIndex(-1);
    f.ChkAttr[2]->click();
    QCOMPARE(fx.lastQuestion().text, QStringLiteral("No file selected."));
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Information);
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Change Attribute"));
    QVERIFY(!f.ChkAttr[2]->isChecked());
    // Nothing happens while the program itself sets the boxes.
    {
        // While an EventsLock exists the click handler does nothing, so calling it directly adds
        // no question.
        const EventsLock lock;
        f.ChkAttr_Click(2);
    }
    QCOMPARE(fx.asker->questions().size(), size_t(1));
}

void FFileCommandsTest::makeFolder()
{
    FFile &f = showWith({"f.txt"});
    // A name with "/" is asked for again without a message, so the count is two input boxes.
    fx.asker->pushText("a/b");  // holds "/": asked again
    fx.asker->pushText("New Folder");
    f.Dirbox_KeyUp('C', Alt);
    QCOMPARE(fx.asker->questions().size(), size_t(2));
    // The prompt shows the current folder without its trailing slash, then seven CR characters,
    // then the label for the new name.
    QCOMPARE(fx.lastQuestion().text, "CURRENT DIRECTORY:" + CrLf2 + fx.path(QString()).chopped(1)
                                         + QString(7, u'\r') + "NEW DIRECTORY:");
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Make directory"));
    QVERIFY(IsFolder(fx.path("New Folder")));
    bool listed = false;
    for (int i = 0; i < f.Dirbox->count(); ++i)
        listed |= f.Dirbox->item(i)->text().trimmed() == QStringLiteral("New Folder");
    QVERIFY(listed);
}

void FFileCommandsTest::makeFolderFailures()
{
    fx.mkdir("taken");
    FFile &f = showWith({"f.txt"});
    fx.asker->pushText("taken");
    fx.asker->pushButton(MsgAnswer::Ok);
    fx.asker->pushText(QString(300, u'x'));
    fx.asker->pushButton(MsgAnswer::Ok);
    fx.asker->pushText(QString(), MsgAnswer::Cancel);
    f.Dirbox_KeyUp('C', Alt);
    const auto &q = fx.asker->questions();
    // The five questions are three input boxes and two messages: the existing name (58) and the
    // 300-character name (64).
    QCOMPARE(q.size(), size_t(5));
    QCOMPARE(q[1].text, "taken" + CrLf2 + "The directory already exists. (58)");
    QCOMPARE(q[1].msgKind(), MsgKind::Information);
    QCOMPARE(q[3].text, QStringLiteral("Invalid name. (64)"));
    // The message's title differs in case from the input box's "Make directory".
    QCOMPARE(q[3].title, QStringLiteral("Make Directory"));

    // A folder that may not be written: said once, not asked again.
    if (::geteuid() == 0) return;
    fx.chmod(fx.path(QString()).chopped(1), 0555);
    fx.asker->clear();
    fx.asker->pushText("denied");
    f.Dirbox_KeyUp('C', Alt);
    // A folder that cannot be written gives one input box and one error box, and the name is not
    // asked for again.
    QCOMPARE(fx.asker->questions().size(), size_t(2));
    QCOMPARE(fx.lastQuestion().text, QStringLiteral("Path/File access error (75)"));
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Error);
}

void FFileCommandsTest::removeFolder()
{
    fx.mkdir("full/inner");
    fx.mkdir("gone");
    fx.write("gone/x.txt");
    fx.write("gone/y.dat");
    FFile &f = showWith({"f.txt"});
    // A folder is selected by its trimmed row text, and the selection is checked through
    // SelectedPath before the command runs.
    const auto selectFolder = [&](const QString &name) {
        for (int i = 0; i < f.Dirbox->count(); ++i)
            if (f.Dirbox->item(i)->text().trimmed() == name) f.Dirbox->setCurrentRow(i);
        QCOMPARE(f.Dirbox->SelectedPath(), fx.path(name));
    };
    selectFolder("gone");
    fx.asker->pushButton(MsgAnswer::Cancel);  // Cancel
    f.Dirbox_KeyUp('D', Alt);
    QVERIFY(IsFolder(fx.path("gone")));
    QCOMPARE(fx.lastQuestion().text, fx.path("gone") + CrLf2 + "Deleting Directory.");
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::OkCancel);
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Remove Directory"));
    // The folder is selected again before the second attempt.
    selectFolder("gone");
    // No answer is queued, so the script's default OK answers the confirm box.
    f.Dirbox_KeyUp('D', Alt);  // OK: its files go, then the folder
    QVERIFY(!QFileInfo::exists(fx.path("gone")));

    selectFolder("full");
    fx.asker->clear();
    // A folder holding a subfolder is refused with a warning, and the file list stays on the shown
    // folder.
    f.Dirbox_KeyUp('D', Alt);
    QVERIFY(IsFolder(fx.path("full/inner")));
    QCOMPARE(fx.lastQuestion().text, QStringLiteral("The directory is not empty. (75)"));
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Warning);
    QCOMPARE(f.Filebox->Path(), fx.path(QString()).chopped(1));
}

void FFileCommandsTest::removeFolderRefusals()
{
    fx.mkdir("busy");
    fx.write("busy/open.txt");
    FFile &f = showWith({"f.txt"});
    // The current folder (highlighted when the list shows it).
    f.Dirbox_KeyUp('D', Alt);
    QCOMPARE(fx.lastQuestion().text, QStringLiteral("Cannot delete, it is the current directory."));
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Remove Directory"));
    f.Dirbox_KeyUp('N', Alt);
    QCOMPARE(fx.lastQuestion().text, QStringLiteral("Cannot rename, it is the current directory."));
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Rename Directory"));
    // A folder holding a slot's file keeps it.
    State().FileName[1] = fx.path("busy/open.txt");
    for (int i = 0; i < f.Dirbox->count(); ++i)
        if (f.Dirbox->item(i)->text().trimmed() == QStringLiteral("busy")) f.Dirbox->setCurrentRow(i);
    f.Dirbox_KeyUp('D', Alt);
    QVERIFY(QFile::exists(fx.path("busy/open.txt")));
    QVERIFY(fx.lastQuestion().text.endsWith("(70)"));
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Error);
}

void FFileCommandsTest::renameFolder()
{
    fx.mkdir("before");
    fx.mkdir("taken");
    fx.write("before/in.txt");
    FFile &f = showWith({"f.txt"});
    for (int i = 0; i < f.Dirbox->count(); ++i)
        if (f.Dirbox->item(i)->text().trimmed() == QStringLiteral("before")) f.Dirbox->setCurrentRow(i);
    // The same name is asked for again silently. The existing name raises a message (q[2])
    // answered OK, and then "after" is accepted: four questions in all.
    fx.asker->pushText("before");  // the same name: asked again
    fx.asker->pushText("taken");   // exists: told, asked again
    fx.asker->pushButton(MsgAnswer::Ok);
    fx.asker->pushText("after");
    f.Dirbox_KeyUp('N', Alt);
    const auto &q = fx.asker->questions();
    QCOMPARE(q.size(), size_t(4));
    QCOMPARE(q[0].text, "NEW NAME OF SELECTED DIRECTORY:" + CrLf2 + "<before>");
    QCOMPARE(q[0].title, QStringLiteral("Rename directory"));
    QCOMPARE(q[2].text, "taken" + CrLf2 + "The directory already exists. (58)");
    // The folder's contents move with it under the new name.
    QVERIFY(QFile::exists(fx.path("after/in.txt")));
    QVERIFY(!QFileInfo::exists(fx.path("before")));
}

QTEST_MAIN(FFileCommandsTest)
#include "ffile_commands_test.moc"

