// The file manager as the open and save-as commands use it: the modes, OK and Enter, patterns,
// folders and drives, the system's dialog behind "...", and how the form looks.
#include "ffile_fixture.h"

#include "fileengine/core/filenames.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using MsgAnswer = platform::MsgAnswer;

using MsgKind = platform::MsgKind;

using platform::Question;

namespace {

// Separator between the path and the error text in the folder messages checked in
// folderThatCannotBeReadIsReported: two CR-LF pairs, so a blank line sits between them.
const QString CrLf2 = QStringLiteral("\r\n\r\n");

}  // namespace

// Qt Test case. QTEST_MAIN runs each private slot as a test, and Qt Test calls init before and
// cleanup after every one, so each test runs between fx.setUp and fx.tearDown.
class FFileDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void openModeReturnsTheChosenFile();
    void prepareShowsTheSlotsFolderAndFile();
    // Each _data slot fills a table, and Qt Test runs the test of the same name once per row,
    // fetching the columns with QFETCH.
    void saveAsExtensionRule_data();
    void saveAsExtensionRule();
    void cancelAndCloseClearTheResults();
    void formIsHiddenNotUnloadedBetweenShowings();
    void patternTypedWithEnterBecomesTheSlotsPattern();
    void enterForms_data();
    void enterForms();
    void okWithAFolderNameChangesToIt();
    void folderThatCannotBeReadIsReported();
    void missingFolderTypedIsReported();
    void missingDriveIsReported();
    void choosingADriveGoesBackToItsFolder();
    void folderListShowsTheChainAndSubfolders();
    void systemDialogFillsTheName();
    void systemDialogCancelChangesNothing();
    void movingBetweenTheLists();
    void mouseAndKeysReachTheHandlers();
    void modalShowingEndsWithOk();
    void layoutInBothModes_data();
    void layoutInBothModes();

private:
    // Fixture shared by every test. It writes files and folders under a test folder, builds their
    // paths with fx.path, shows the form and records the questions the form asks through fx.asker.
    FFileFixture fx;
};

// The modal driver acts on the form while ShowModal runs. Selecting b.txt replaces the prepared
// a.txt in the name field, and Enter in the file list commits it.
void FFileDialogTest::openModeReturnsTheChosenFile()
{
    fx.write("a.txt");
    fx.write("b.txt");
    FFile &f = fx.showForm("Open", 0, fx.path("a.txt"));
    FFile::setModalDriver([&](FFile &form) {
        QVERIFY(form.isVisible());
        FFileFixture::select(form, "b.txt");
        QCOMPARE(form.Textfile->text(), QStringLiteral("b.txt"));
        QTest::keyClick(form.Filebox, Qt::Key_Return);  // Enter in the list runs OK
    });
    f.ShowModal(nullptr);
    // Open mode reports only through State().StartFile. SaveAsFile stays empty, and OK hides the
    // form.
    QCOMPARE(State().StartFile, fx.path("b.txt"));
    QVERIFY(!f.isVisible());
    QCOMPARE(f.SaveAsFile(), QString());
}

void FFileDialogTest::prepareShowsTheSlotsFolderAndFile()
{
    fx.mkdir("docs");
    fx.write("docs/one.txt");
    fx.write("docs/two.txt");
    fx.write("docs/three.log");
    State().FileFilter[1] = QStringLiteral("*.txt");
    // Caption, slot index 1 and starting file. Slot 1 lists by State().FileFilter[1], set to *.txt
    // just above.
    FFile &f = fx.showForm("Open 2° File", 1, fx.path("docs/two.txt"));
    QCOMPARE(f.Dirbox->Path(), fx.path("docs"));
    QCOMPARE(f.Filebox->Path(), fx.path("docs"));
    QCOMPARE(CurrentFolder(), fx.path("docs"));  // the program's folder is the shown one
    QCOMPARE(f.Filebox->Pattern(), QStringLiteral("*.txt"));
    // Two files: one.txt and two.txt match *.txt, while three.log is filtered out.
    QCOMPARE(f.Filebox->ListCount(), 2);
    QCOMPARE(f.Filebox->FileName(), QStringLiteral("two.txt"));
    // Activation: the selected file's full name, all selected.
    QCOMPARE(f.Textfile->text(), fx.path("docs/two.txt"));
    QCOMPARE(f.Textfile->selectedText(), f.Textfile->text());

    // An empty slot shows the current folder and, in open mode, the pattern.
    f.hide();
    // Sets the program's folder to the test folder, so the empty slot below shows it.
    QVERIFY(QDir::setCurrent(fx.path("docs/..")));
    FFile &g = fx.showForm("Open", 0, QString());
    // fx.path(QString()) ends with a slash, so chopped(1) drops it to get the folder as the lists
    // report it. The same idiom recurs throughout.
    QCOMPARE(g.Filebox->Path(), fx.path(QString()).chopped(1));
    QCOMPARE(g.Filebox->ListIndex(), -1);
    QCOMPARE(g.Textfile->text(), fx.path("*.txt"));

    // Shown again on the same folder, the list keeps its selection.
    g.hide();
    g.Dirbox->setPath(fx.path("docs"));
    FFileFixture::select(g, "one.txt");
    g.hide();
    g.show();
    QCOMPARE(g.Filebox->FileName(), QStringLiteral("one.txt"));
}

void FFileDialogTest::saveAsExtensionRule_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("typed");
    // In the typed column, '@' is replaced by the test folder before use.
    QTest::addColumn<QString>("expected");  // relative to the folder
    QTest::newRow("TEXT adds .txt") << int(ModeText) << "plain" << "letter" << "letter.txt";
    QTest::newRow("RTF adds .rtf") << int(ModeRtf) << "plain" << "letter" << "letter.rtf";
    QTest::newRow("BINARY adds nothing") << int(ModeBinary) << "plain" << "letter" << "letter";
    QTest::newRow("an extension is kept") << int(ModeText) << "plain" << "letter.md" << "letter.md";
    // A dot in the folder name must not count as an extension, so only the typed name part decides
    // whether .txt is added.
    QTest::newRow("a dot in the folder") << int(ModeText) << "v1.2" << "letter" << "letter.txt";
    QTest::newRow("a hidden folder") << int(ModeText) << ".local" << "letter" << "letter.txt";
    QTest::newRow("a user name with a dot") << int(ModeRtf) << "anna.berg" << "letter" << "letter.rtf";
    // A full path typed into the name field: the extension rule applies to its last part, so x
    // becomes x.txt inside plain.
    QTest::newRow("a full path") << int(ModeText) << "plain" << "@/plain/x" << "x.txt";
}

void FFileDialogTest::saveAsExtensionRule()
{
    QFETCH(int, mode);
    QFETCH(QString, folder);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // fx.mkdir returns the full path of the folder it made, and that path is the folder the form
    // shows.
    const QString shown = fx.mkdir(folder);
    typed.replace(u'@', fx.path(QString()).chopped(1));
    // The slot's mode picks the extension added on save: ModeText gives .txt, ModeRtf gives .rtf,
    // ModeBinary adds none.
    State().FileMode[0] = mode;
    FFile &f = FFile::form();
    f.Prepare("Save as", 0, shown + "/none");
    FFile::setModalDriver([&](FFile &form) {
        QCOMPARE(form.Textfile->text(), shown + u'/');  // save-as: no name until one is chosen
        form.Textfile->setText(typed);
        form.comOK_Click();
    });
    f.ShowModal(nullptr);
    // Save-as mode reports through SaveAsFile and leaves State().StartFile empty, the reverse of
    // open mode.
    QCOMPARE(f.SaveAsFile(), shown + u'/' + expected);
    QCOMPARE(State().StartFile, QString());
    QVERIFY(!f.isVisible());
}

// Cancel and close must undo an earlier OK. First, OK in open mode sets StartFile, and Esc on the
// shown form must clear it along with PickedFromDialog.
void FFileDialogTest::cancelAndCloseClearTheResults()
{
    fx.write("a.txt");
    FFile &f = fx.showForm("Open", 0, fx.path("a.txt"));
    f.comOK_Click();
    QCOMPARE(State().StartFile, fx.path("a.txt"));
    f.show();
    f.PickedFromDialog = true;
    QTest::keyClick(&f, Qt::Key_Escape);  // Esc is Cancel
    QVERIFY(!f.isVisible());
    QCOMPARE(State().StartFile, QString());
    QVERIFY(!f.PickedFromDialog);

    FFile &s = fx.showForm("Save as", 0, fx.path("a.txt"));
    s.comOK_Click();
    QCOMPARE(s.SaveAsFile(), fx.path("a.txt"));
    s.show();
    // close() returns true when the close is accepted. QTRY_VERIFY keeps the event loop running
    // and polls, so an unload that completes after close returns still passes.
    QVERIFY(s.close());  // closing unloads the form and clears both results
    QCOMPARE(s.SaveAsFile(), QString());
    QTRY_VERIFY(!FFile::isLoaded());
}

// Esc only hides the form. FFile::form() must then hand back the same object, compared by address,
// still on the folder and file it last showed.
void FFileDialogTest::formIsHiddenNotUnloadedBetweenShowings()
{
    fx.mkdir("keep");
    fx.write("keep/k.txt");
    FFile &f = fx.showForm("Open", 0, fx.path("keep/k.txt"));
    f.comEsc_Click();
    QVERIFY(FFile::isLoaded());
    FFile *const before = &f;
    FFile::setModalDriver([&](FFile &form) {
        QCOMPARE(&form, before);
        QCOMPARE(form.Filebox->Path(), fx.path("keep"));
        QCOMPARE(form.Filebox->FileName(), QStringLiteral("k.txt"));
        form.comOK_Click();
    });
    FFile::form().ShowModal(nullptr);
    QCOMPARE(State().StartFile, fx.path("keep/k.txt"));

    // What changed on the disk meanwhile shows at the next showing.
    fx.write("keep/a-new.txt");
    fx.mkdir("keep/new-folder");
    FFile::setModalDriver([&](FFile &form) {
        // Two files: k.txt and the newly written a-new.txt. The listing is reread on showing,
        // while the selection stays on k.txt.
        QCOMPARE(form.Filebox->ListCount(), 2);
        QCOMPARE(form.Filebox->FileName(), QStringLiteral("k.txt"));
        // keep has only new-folder as a subfolder, so it is the last folder entry. The text is
        // trimmed so padding around the name does not matter.
        QCOMPARE(form.Dirbox->item(form.Dirbox->count() - 1)->text().trimmed(),
                 QStringLiteral("new-folder"));
        form.comEsc_Click();
    });
    FFile::form().ShowModal(nullptr);
}

void FFileDialogTest::patternTypedWithEnterBecomesTheSlotsPattern()
{
    fx.write("a.txt");
    fx.write("b.ini");
    fx.write("c.INI");
    // Slot 1 is used so the test can check that slot 0's pattern is left alone.
    FFile &f = fx.showForm("Open 2° File", 1, fx.path("a.txt"));
    f.Textfile->setText("*.ini");
    // Enter with a pattern in the name field does not choose a file. It stores the pattern in the
    // slot, relists and keeps the form shown.
    QTest::keyClick(f.Textfile, Qt::Key_Return);
    QVERIFY(f.isVisible());
    QCOMPARE(State().FileFilter[1], QStringLiteral("*.ini"));
    QCOMPARE(State().FileFilter[0], QStringLiteral("*.txt"));
    QCOMPARE(f.Filebox->Pattern(), QStringLiteral("*.ini"));
    // Two files: b.ini and c.INI both match *.ini, so matching ignores case; a.txt is excluded.
    QCOMPARE(f.Filebox->ListCount(), 2);
    QCOMPARE(f.Textfile->text(), fx.path("*.ini"));
    QCOMPARE(State().StartFile, QString());

    // The next showing for that slot lists by that pattern again; the other slot keeps its own.
    f.comEsc_Click();
    // setCurrentIndex picks the slot, and the next show lists by that slot's stored pattern: *.ini
    // for slot 1, still *.txt for slot 0.
    f.setCurrentIndex(1);
    f.show();
    QCOMPARE(f.Filebox->Pattern(), QStringLiteral("*.ini"));
    f.hide();
    f.setCurrentIndex(0);
    f.show();
    QCOMPARE(f.Filebox->Pattern(), QStringLiteral("*.txt"));

    // A pattern with a folder part changes the folder too; OK with a pattern acts as Enter.
    fx.mkdir("sub");
    fx.write("sub/z.ini");
    f.setCurrentIndex(1);
    // A pattern with a folder part moves the form to sub and lists one file, z.ini. OK acts like
    // Enter here, so the form stays visible.
    f.Textfile->setText(fx.path("sub/*.ini"));
    f.comOK_Click();
    QCOMPARE(f.Filebox->Path(), fx.path("sub"));
    QCOMPARE(f.Filebox->ListCount(), 1);
    QCOMPARE(f.Textfile->text(), fx.path("sub/*.ini"));
    QVERIFY(f.isVisible());
}

void FFileDialogTest::enterForms_data()
{
    QTest::addColumn<QString>("typed");    // "@" stands for the test folder
    QTest::addColumn<QString>("chosen");   // StartFile afterwards ("" = nothing chosen)
    QTest::addColumn<QString>("folder");   // the shown folder afterwards
    QTest::newRow("a plain name") << "a.txt" << "@/a.txt" << "@";
    QTest::newRow("a new plain name") << "new.txt" << "@/new.txt" << "@";
    QTest::newRow("a full path") << "@/sub/s.txt" << "@/sub/s.txt" << "@";
    QTest::newRow("a full path of a folder") << "@/sub" << "" << "@/sub";
    // A relative name with a folder part neither chooses a file nor changes folder.
    QTest::newRow("relative with a folder part") << "sub/s.txt" << "" << "@";
    // Enter with a bare subfolder name changes nothing. OK with the same text changes to the
    // folder, as okWithAFolderNameChangesToIt shows.
    QTest::newRow("a subfolder's name alone") << "sub" << "" << "@";
    // A trailing slash makes Enter change to the folder.
    QTest::newRow("a folder with a slash") << "sub/" << "" << "@/sub";
    // The path is resolved before changing folders, so sub/../sub/ ends in sub.
    QTest::newRow("the parent") << "sub/../sub/" << "" << "@/sub";
    QTest::newRow("blanks only") << "   " << "" << "@";
}

void FFileDialogTest::enterForms()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    // The test folder without its trailing slash. It replaces '@' in all three columns.
    const QString root = fx.path(QString()).chopped(1);
    typed.replace(u'@', root);
    chosen.replace(u'@', root);
    folder.replace(u'@', root);
    fx.write("a.txt");
    fx.mkdir("sub");
    fx.write("sub/s.txt");
    FFile &f = fx.showForm("Open", 0, fx.path("a.txt"));
    f.Textfile->setText(typed);
    QTest::keyClick(f.Textfile, Qt::Key_Return);
    QCOMPARE(State().StartFile, chosen);
    // The form hides exactly when a file was chosen.
    QCOMPARE(f.isVisible(), chosen.isEmpty());
    QCOMPARE(f.Filebox->Path(), folder);
    QCOMPARE(f.Dirbox->Path(), folder);
    // None of these forms of input may raise a message.
    QVERIFY(fx.asker->questions().empty());
}

// Unlike Enter in enterForms, OK with a subfolder's name changes to it. The program's folder
// follows, and the name field shows the new folder with the slot's pattern.
void FFileDialogTest::okWithAFolderNameChangesToIt()
{
    fx.mkdir("sub");
    fx.write("sub/s.txt");
    FFile &f = fx.showForm("Open", 0, QString());
    f.Textfile->setText("sub");
    f.comOK_Click();
    QVERIFY(f.isVisible());
    QCOMPARE(f.Filebox->Path(), fx.path("sub"));
    QCOMPARE(CurrentFolder(), fx.path("sub"));
    QCOMPARE(f.Textfile->text(), fx.path("sub/*.txt"));
    QCOMPARE(State().StartFile, QString());
}

void FFileDialogTest::folderThatCannotBeReadIsReported()
{
    fx.write("a.txt");
    // A name that is no folder (the folder was replaced by a file meanwhile).
    FFile &g = fx.showForm("Open", 0, fx.path("a.txt"));
    // Setting the folder list to a file's path fails. The message gives the path, a blank line and
    // the error, under the title Directory, and both the list and the program's folder stay on the
    // test folder.
    g.Dirbox->setPath(fx.path("a.txt"));
    QCOMPARE(fx.lastQuestion().text, fx.path("a.txt") + CrLf2 + "Path not found (76)");
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Directory"));
    QCOMPARE(g.Dirbox->Path(), fx.path(QString()).chopped(1));
    QCOMPARE(CurrentFolder(), fx.path(QString()).chopped(1));
    fx.asker->clear();

    // Permission bits do not stop the root user from reading, so the unreadable-folder half cannot
    // run as root.
    if (::geteuid() == 0) QSKIP("root reads every folder");
    const QString closed = fx.mkdir("closed");
    FFile &f = fx.showForm("Open", 0, fx.path("a.txt"));
    // Mode 0 removes every permission bit, so opening the folder fails for a non-root user.
    fx.chmod(closed, 0);
    f.Dirbox->setPath(closed);
    // Exactly one error message is raised, and the lists and the program's folder stay where they
    // were. ListCount 1 is a.txt.
    QCOMPARE(fx.asker->questions().size(), size_t(1));
    QCOMPARE(fx.lastQuestion().text, closed + CrLf2 + "Permission denied (70)");
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Error);
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Directory"));
    // Nothing moved.
    QCOMPARE(f.Dirbox->Path(), fx.path(QString()).chopped(1));
    QCOMPARE(f.Filebox->Path(), fx.path(QString()).chopped(1));
    QCOMPARE(CurrentFolder(), fx.path(QString()).chopped(1));
    QCOMPARE(f.Filebox->ListCount(), 1);
}

void FFileDialogTest::missingFolderTypedIsReported()
{
    fx.write("a.txt");
    FFile &f = fx.showForm("Open", 0, fx.path("a.txt"));
    // A pattern whose folder part does not exist. Unlike the folder-list case, the message holds
    // only the error text, without the path.
    f.Textfile->setText(fx.path("gone/*.txt"));
    QTest::keyClick(f.Textfile, Qt::Key_Return);
    QCOMPARE(fx.asker->questions().size(), size_t(1));
    QCOMPARE(fx.lastQuestion().text, QStringLiteral("Path not found (76)"));
    QCOMPARE(fx.lastQuestion().msgKind(), MsgKind::Error);
    QCOMPARE(Iobox::props().Title, QString());
    // On failure the typed pattern is not stored in the slot, and the folder does not change.
    QCOMPARE(State().FileFilter[0], QStringLiteral("*.txt"));  // the pattern is not taken
    QCOMPARE(f.Filebox->Path(), fx.path(QString()).chopped(1));
    QCOMPARE(CurrentFolder(), fx.path(QString()).chopped(1));
}

void FFileDialogTest::missingDriveIsReported()
{
    fx.write("a.txt");
    FFile &f = fx.showForm("Open", 0, fx.path("a.txt"));
    // The drive list starts on the drive of the shown folder, and the test expects it to return
    // there after the failure.
    const QString shownDrive = f.Drivebox->Drive();
    QVERIFY(!shownDrive.isEmpty());
    // A disk that was listed and has been taken away since.
    f.Drivebox->setRoots(f.Drivebox->Roots() << fx.path("unplugged"));
    f.Drivebox->setDrive(fx.path("unplugged"));
    QCOMPARE(fx.asker->questions().size(), size_t(1));
    QCOMPARE(fx.lastQuestion().text, QStringLiteral("Path not found (76)"));
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Drive"));
    QCOMPARE(f.Drivebox->Drive(), shownDrive);
    QCOMPARE(f.Filebox->Path(), fx.path(QString()).chopped(1));
}

void FFileDialogTest::choosingADriveGoesBackToItsFolder()
{
    // disk becomes an extra root in the drive list, giving a second drive inside the test folder.
    const QString disk = fx.mkdir("disk");
    fx.mkdir("disk/inner");
    fx.mkdir("other");
    FFile &f = fx.showForm("Open", 0, QString());
    f.Drivebox->setRoots(f.Drivebox->Roots() << disk);
    f.Drivebox->setDrive(disk);
    QCOMPARE(f.Filebox->Path(), disk);
    QCOMPARE(CurrentFolder(), disk);
    f.Dirbox->setPath(fx.path("disk/inner"));
    // The drive list follows the shown folder: inner lies under disk, so disk stays selected.
    QCOMPARE(f.Drivebox->Drive(), disk);  // the drive of the shown folder
    f.Dirbox->setPath(fx.path("other"));
    QVERIFY(f.Drivebox->Drive() != disk);
    // Choosing disk again goes to inner, the folder last shown on that drive, rather than to disk
    // itself.
    f.Drivebox->setDrive(disk);  // back on that drive, in the folder last shown there
    QCOMPARE(f.Filebox->Path(), fx.path("disk/inner"));
    QVERIFY(fx.asker->questions().empty());
}

void FFileDialogTest::folderListShowsTheChainAndSubfolders()
{
    fx.mkdir("b/x");
    fx.mkdir("b/Y");
    fx.mkdir("b/.hidden");
    FFile &f = fx.showForm("Open", 0, QString());
    f.Dirbox->setPath(fx.path("b"));
    // The path's parts decide the chain length. For example, /tmp/t/b has 3 parts, giving entries
    // "/", tmp, t, b (parts + 1) and then subfolders x and Y, 6 in all.
    const QStringList parts = fx.path("b").split(u'/', Qt::SkipEmptyParts);
    // The + 2 counts only x and Y, so .hidden must not be listed.
    QCOMPARE(f.Dirbox->count(), int(parts.size()) + 1 + 2);
    QCOMPARE(f.Dirbox->item(0)->text(), QStringLiteral("/"));
    QCOMPARE(f.Dirbox->item(int(parts.size()))->text().trimmed(), QStringLiteral("b"));
    QCOMPARE(f.Dirbox->item(int(parts.size()) + 1)->text().trimmed(), QStringLiteral("x"));
    QCOMPARE(f.Dirbox->item(int(parts.size()) + 2)->text().trimmed(), QStringLiteral("Y"));
    QCOMPARE(f.Dirbox->SelectedPath(), fx.path("b"));  // the shown folder is highlighted
    // Enter opens the highlighted entry.
    f.Dirbox->setCurrentRow(int(parts.size()) + 1);
    QTest::keyClick(f.Dirbox, Qt::Key_Return);
    QCOMPARE(f.Filebox->Path(), fx.path("b/x"));
    QVERIFY(f.isVisible());
    QCOMPARE(State().StartFile, QString());
}

void FFileDialogTest::systemDialogFillsTheName()
{
    fx.mkdir("far");
    fx.write("far/pick.txt");
    fx.write("a.txt");
    FFile &f = fx.showForm("Open", 0, fx.path("a.txt"));
    // Queues the answer the fixture's asker gives to the next question, here the picked file's
    // path.
    fx.asker->pushText(fx.path("far/pick.txt"));
    f.btnGetFile->click();
    QCOMPARE(fx.asker->questions().size(), size_t(1));
    const Question &q = fx.lastQuestion();
    QCOMPARE(q.type, Question::Type::OpenFileName);
    QCOMPARE(q.title, QStringLiteral("Choose Filename to Open"));
    // The filter offered to the system's dialog is built from the slot's pattern. Its starting
    // folder is the shown folder.
    QCOMPARE(q.extra.value("filter").toString(), QStringLiteral("All Files *.txt (*.txt)"));
    QCOMPARE(q.extra.value("initialFolder").toString(), fx.path(QString()).chopped(1));
    QVERIFY(f.PickedFromDialog);
    // The picked path fills the name field with the cursor at its end, and both lists move to the
    // picked file's folder.
    QCOMPARE(f.Textfile->text(), fx.path("far/pick.txt"));
    QCOMPARE(f.Textfile->cursorPosition(), int(f.Textfile->text().size()));
    QCOMPARE(f.Dirbox->Path(), fx.path("far"));
    QCOMPARE(f.Filebox->Path(), fx.path("far"));
    f.comOK_Click();
    QCOMPARE(State().StartFile, fx.path("far/pick.txt"));

    // Save-as mode asks the Save As dialog.
    FFile &s = fx.showForm("Save as", 0, fx.path("a.txt"));
    // Picked in save-as mode without an extension. OK still applies the extension rule, so far/new
    // becomes far/new.txt.
    fx.asker->pushText(fx.path("far/new"));
    s.btnGetFile_Click();
    QCOMPARE(fx.lastQuestion().type, Question::Type::SaveFileName);
    QCOMPARE(fx.lastQuestion().title, QStringLiteral("Choose Filename to Save as"));
    s.comOK_Click();
    QCOMPARE(s.SaveAsFile(), fx.path("far/new.txt"));
}

void FFileDialogTest::systemDialogCancelChangesNothing()
{
    fx.write("a.txt");
    FFile &f = fx.showForm("Open", 0, fx.path("a.txt"));
    const QString before = f.Textfile->text();
    // A Cancel answer with empty extras. The name field, PickedFromDialog and the folder must all
    // stay as they were.
    fx.asker->push(platform::Answer{platform::MsgAnswer::Cancel, {}, {}});
    f.btnGetFile_Click();
    QVERIFY(!f.PickedFromDialog);
    QCOMPARE(f.Textfile->text(), before);
    QCOMPARE(f.Filebox->Path(), fx.path(QString()).chopped(1));
}

void FFileDialogTest::movingBetweenTheLists()
{
    fx.write("a.txt");
    FFile &f = fx.showForm("Open", 0, fx.path("a.txt"));
    int key = 40;
    // The key code is passed by reference and the second argument is the shift state. A handler
    // that consumes the key sets it to 0, and here the name field's handler leaves it unchanged.
    f.Textfile_KeyDown(key, 0);
    QCOMPARE(key, 40);
    key = 39;
    f.Dirbox_KeyDown(key, 0);
    QCOMPARE(key, 0);  // swallowed
    key = 37;
    // Shift state 1 leaves the key unchanged, so the folder list acts only on unshifted keys.
    f.Dirbox_KeyDown(key, 1);
    QCOMPARE(key, 37);  // with Shift: left alone
    FFileFixture::select(f, "a.txt");
    QCOMPARE(f.Filebox->ListIndex(), 0);
    key = 37;
    // This key in the file list clears the selection, leaving ListIndex at -1 with nothing
    // selected.
    f.Filebox_KeyDown(key, 0);
    QCOMPARE(f.Filebox->ListIndex(), -1);
    QVERIFY(f.Filebox->selectedItems().isEmpty());
    // A key typed in the name field forgets that the name came from the system's dialog.
    f.PickedFromDialog = true;
    QTest::keyClick(f.Textfile, Qt::Key_X);
    QVERIFY(!f.PickedFromDialog);
}

void FFileDialogTest::mouseAndKeysReachTheHandlers()
{
    fx.write("a.txt", "12345");
    fx.write("b.txt");
    FFile &f = fx.showForm("Open", 0, QString());
    // Waits until the form is on screen, so visualItemRect returns real geometry for the mouse
    // clicks.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Item 1 is b.txt, which follows a.txt in the list.
    const QRect second = f.Filebox->visualItemRect(f.Filebox->item(1));
    QTest::mouseClick(f.Filebox->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(f.Filebox->FileName(), QStringLiteral("b.txt"));
    QCOMPARE(f.Textfile->text(), QStringLiteral("b.txt"));
    // The label shows the file name, padding and the length in bytes. b.txt, written with the
    // fixture's default content, gives 4; a.txt holds the five bytes "12345", giving 5.
    QCOMPARE(f.lblFileLof->text(), QStringLiteral("b.txt        -> LOF= 4"));
    QTest::keyClick(f.Filebox, Qt::Key_Up);
    QCOMPARE(f.Filebox->FileName(), QStringLiteral("a.txt"));
    QCOMPARE(f.lblFileLof->text(), QStringLiteral("a.txt        -> LOF= 5"));
    // Alt+C in the folder list makes a folder.
    fx.asker->pushText("made");
    // Alt+C asks for a folder name, answered with the queued "made", and creates that folder in
    // the shown folder.
    QTest::keyClick(f.Dirbox, Qt::Key_C, Qt::AltModifier);
    QVERIFY(IsFolder(fx.path("made")));
    // A double-click on a file chooses it (its first press selects it).
    QTest::mouseClick(f.Filebox->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(f.Filebox->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(State().StartFile, fx.path("b.txt"));
    QVERIFY(!f.isVisible());
}

void FFileDialogTest::modalShowingEndsWithOk()
{
    fx.write("a.txt");
    FFile &f = FFile::form();
    f.Prepare("Open", 0, fx.path("a.txt"));
    // A zero-interval single shot fires once events are processed, which here happens inside
    // ShowModal's loop. Clicking OK there ends the showing.
    QTimer::singleShot(0, &f, [&f] {
        QVERIFY(f.isModal() || f.isVisible());
        f.comOK->click();
    });
    f.ShowModal(nullptr);
    QCOMPARE(State().StartFile, fx.path("a.txt"));
    QVERIFY(!f.isVisible());
}

void FFileDialogTest::layoutInBothModes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("open") << "Open";
    QTest::newRow("save as") << "Save as";
}

void FFileDialogTest::layoutInBothModes()
{
    QFETCH(QString, caption);
    fx.write("a-long-file-name-to-show.txt", QByteArray(123456, 'x'));
    fx.write("b.txt");
    fx.mkdir("Projects");
    FFile &f = fx.showForm(caption, 0, fx.path("a-long-file-name-to-show.txt"));
    // Calls the file list's key-up handler directly so lblFileLof is filled and shown before the
    // layout is measured.
    f.Filebox_KeyUp(40, 0);
    QVERIFY(f.lblFileLof->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Every control lies inside the form and none covers another.
    QList<QWidget *> controls{f.Label1, f.Label2, f.Label3, f.Label4, f.Label5, f.Label6,
                              f.Drivebox, f.Dirbox, f.Filebox, f.Textfile, f.TxtDate,
                              f.lblFileLof, f.btnGetFile, f.comOK, f.comEsc};
    // Adds every attribute checkbox to the controls checked.
    for (QCheckBox *box : f.ChkAttr) controls << box;
    // Each pair (i, j) with j > i is checked once. A failure message names the two indexes in
    // controls, and each control must also exceed 10 pixels in both directions.
    for (int i = 0; i < controls.size(); ++i) {
        QVERIFY2(f.rect().contains(controls[i]->geometry()), qPrintable(controls[i]->objectName()));
        QVERIFY(controls[i]->width() > 10 && controls[i]->height() > 10);
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(QString("%1 / %2").arg(i).arg(j)));
    }
    QVERIFY(f.lblFileLof->width() >= f.lblFileLof->sizeHint().width());
    // The screenshot name comes from the caption's first four letters in lower case: "Open" gives
    // ffile-open.png and "Save as" gives ffile-save.png.
    const QString shot = QDir::tempPath() + "/ffile-" + caption.left(4).toLower() + ".png";
    QVERIFY(f.grab().save(shot));
}

// QTEST_MAIN creates the application object and runs the tests. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(FFileDialogTest)
#include "ffile_dialog_test.moc"

