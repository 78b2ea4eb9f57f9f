// The message and input box service as the editor's commands use it: answered by a script, and
// end to end through the real box.
#include "dialogs/basinputbox.h"
#include "dialogs/dialogasker.h"
#include "dialogs/iobox.h"
#include "dialogs/twips.h"
#include "platform/core/asker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <utility>

using MsgKind = platform::MsgKind;
using MsgAnswer = platform::MsgAnswer;

namespace {

using platform::Answer;
using platform::Question;

// Answers the real box the moment it shows, from within the event loop that waits for it.
class WhenShown : public QObject {
public:
    // The filter is installed on the whole application, so it also sees the Show event of a box
    // that ShowMsgBox or ShowInputBox creates later, while the test is blocked inside that call.
    explicit WhenShown(std::function<void(Iobox *)> act) : m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }
    // Removing the filter here ties each WhenShown to its scope, so an action from one loop pass
    // or block does not also answer the boxes of the next.
    ~WhenShown() override { qApp->removeEventFilter(this); }
    // Counts the Iobox Show events seen; a test that expects 1 proves that one call raised exactly
    // one box.
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The action is posted, not run here, because the box is still in the middle of being
        // shown; the posted call runs once the box's own waiting event loop takes over. Returning
        // false lets the Show event still reach the box.
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<Iobox *>(watched)) {
                ++shown;
                // Using the box as the context object means Qt discards the posted call if the box
                // is destroyed before it runs.
                QMetaObject::invokeMethod(box, [this, box] { m_act(box); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    std::function<void(Iobox *)> m_act;
};

// Types a name into the real file dialog the moment it shows and presses its OK; a message box
// it raises instead (a file not found) is closed, and the dialog cancelled.
class FileDialogDriver : public QObject {
public:
    explicit FileDialogDriver(QString typed) : m_typed(std::move(typed))
    {
        qApp->installEventFilter(this);
    }
    ~FileDialogDriver() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Show events matter; the filter returns false in every case, so no event is ever
        // swallowed.
        if (event->type() != QEvent::Show) return false;
        // The dialog is remembered so that a message box it raises later can also cancel it.
        if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
            m_dialog = dialog;
            QMetaObject::invokeMethod(dialog, [this, dialog] {
                // findChild looks for the line edit by object name, which only Qt's widget-based
                // file dialog gives it; the typed name replaces whatever the field held.
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(m_typed);
                // QDialog::accept is virtual, so calling it through the base pointer still runs
                // QFileDialog's own accept, which checks the typed name, adds the default
                // extension or raises a message box.
                static_cast<QDialog *>(dialog)->accept();  // protected in QFileDialog
            }, Qt::QueuedConnection);
        } else if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            // A message box during the dialog means the name was refused. Rejecting only the box
            // would leave the file dialog waiting, so the dialog is rejected as well and its exec
            // returns.
            QMetaObject::invokeMethod(box, [this, box] {
                box->reject();
                if (m_dialog) static_cast<QDialog *>(m_dialog.data())->reject();
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString m_typed;
    // QPointer turns null when the dialog is destroyed, so the reject above is skipped instead of
    // touching a dead object.
    QPointer<QFileDialog> m_dialog;
};

// The program's asker for the duration of a test.
class ScopedDialogAsker : public DialogAsker {
public:
    // While this object lives, the program's questions go to a real DialogAsker, so ShowMsgBox and
    // ShowInputBox build and show a real Iobox instead of reading a script.
    ScopedDialogAsker() { platform::setAsker(this); }
    ~ScopedDialogAsker() override { platform::setAsker(nullptr); }
};

// Iobox::props() returns one shared IoboxProps that persists across calls; replacing it with a
// default-built one keeps Tagged, Verify, Default and positions from leaking between tests.
void resetProps() { Iobox::props() = IoboxProps{}; }

}  // namespace

class BasInputBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before every test function, so each one starts from default props.
    void init() { resetProps(); }
    void messageAnswers_data();
    void messageAnswers();
    void messageQuestionAndBeep_data();
    void messageQuestionAndBeep();
    void aBoxWithoutAnswerKeepsThePreviousOne();
    void emptyTitleShowsTheApplicationTitle();
    void inputCancelGivesFalseAndEmptyDefault();
    void inputOkWithEmptyField();
    void inputQuestionCarriesTheOptions();
    void checkBoxAnswers();
    void focusGoesBackToTheEditor();
    void decodifyReportsItsFailure();
    void centring();
    void systemMessageBoxFlags();
    void realBoxAnswersThroughTheProgramsAsker();
    void realInputBoxThroughTheProgramsAsker();
    void confirmationBoxRemembersWhereItWasLeft();
    void realFileDialogsAddTheDefaultExtension_data();
    void realFileDialogsAddTheDefaultExtension();
};

void BasInputBoxTest::messageAnswers_data()
{
    // Each row gives the kind of box, the button the script answers with, and the Tagged text the
    // service must leave in props, a numeric code and the button's label joined by a comma.
    QTest::addColumn<MsgKind>("kind");
    QTest::addColumn<MsgAnswer>("button");
    QTest::addColumn<QString>("tagged");
    QTest::newRow("OK") << MsgKind::Information << MsgAnswer::Ok << "1,OK";
    QTest::newRow("Cancel") << MsgKind::OkCancel << MsgAnswer::Cancel << "2,Cancel";
    QTest::newRow("Yes") << MsgKind::YesNoCancel << MsgAnswer::Yes << "6,Yes";
    QTest::newRow("No") << MsgKind::YesNoCancel << MsgAnswer::No << "7,No";
    // This row uses a YesNoCancel box answered with Cancel and expects the same tag as the Cancel
    // row.
    QTest::newRow("title bar") << MsgKind::YesNoCancel << MsgAnswer::Cancel << "2,Cancel";
}

void BasInputBoxTest::messageAnswers()
{
    QFETCH(MsgKind, kind);
    QFETCH(MsgAnswer, button);
    QFETCH(QString, tagged);
    // The scripted asker replaces the program's asker for this scope; pushButton queues exactly
    // one answer for the next question.
    platform::ScopedScriptedAsker script;
    script.pushButton(button);
    // The answer comes back unchanged as the return value, and the same answer is written into the
    // shared props as Tagged.
    QCOMPARE(ShowMsgBox(QStringLiteral("Question?"), kind, QStringLiteral("Save"), true), button);
    QCOMPARE(Iobox::props().Tagged, tagged);
}

void BasInputBoxTest::messageQuestionAndBeep_data()
{
    QTest::addColumn<MsgKind>("kind");
    QTest::addColumn<int>("beeps");
    // Every kind but List beeps once per box; the List row expects silence.
    QTest::newRow("1") << MsgKind::Information << 1;
    QTest::newRow("2") << MsgKind::Warning << 1;
    QTest::newRow("3") << MsgKind::Error << 1;
    QTest::newRow("4") << MsgKind::OkCancel << 1;
    QTest::newRow("5") << MsgKind::YesNoCancel << 1;
    QTest::newRow("6 list: silent") << MsgKind::List << 0;
    QTest::newRow("7") << MsgKind::SmallInformation << 1;
}

void BasInputBoxTest::messageQuestionAndBeep()
{
    QFETCH(MsgKind, kind);
    QFETCH(int, beeps);
    platform::ScopedScriptedAsker script;
    // The beep count is read before the call and compared as a difference, because the counter is
    // not reset between tests.
    const int before = platform::beepCount();
    // The modal argument is false only for OkCancel, so the same table also checks that a
    // non-modal request reaches the question's "modal" entry.
    ShowMsgBox(QStringLiteral("File [1]: a.txt\r\n\r\nSaved."), kind, QStringLiteral("Save"), kind != MsgKind::OkCancel);
    QCOMPARE(platform::beepCount() - before, beeps);
    QCOMPARE(script.questions().size(), size_t(1));
    const Question &q = script.questions().front();
    QCOMPARE(q.type, Question::Type::MessageBox);
    // The text must arrive exactly as given, CR LF pairs included.
    QCOMPARE(q.text, QStringLiteral("File [1]: a.txt\r\n\r\nSaved."));
    QCOMPARE(q.title, QStringLiteral("Save"));
    QCOMPARE(q.msgKind(), kind);
    QCOMPARE(q.extra.value(QStringLiteral("modal")).toBool(), kind != MsgKind::OkCancel);
    // Besides asking, the service records the box type and the kind, as an integer, in the shared
    // props.
    QCOMPARE(Iobox::props().BoxType, int(IoboxProps::MessageBox));
    QCOMPARE(Iobox::props().MsgType, platform::toInt(kind));
}

void BasInputBoxTest::aBoxWithoutAnswerKeepsThePreviousOne()
{
    platform::ScopedScriptedAsker script;
    // With no earlier answer, a box answered None returns None.
    script.pushButton(MsgAnswer::None);
    QCOMPARE(ShowMsgBox(QStringLiteral("x"), MsgKind::Information, QString(), true), MsgAnswer::None);
    script.pushButton(MsgAnswer::No);
    QCOMPARE(ShowMsgBox(QStringLiteral("x"), MsgKind::YesNoCancel, QString(), true), MsgAnswer::No);
    script.pushButton(MsgAnswer::None);
    // After a No, a box answered None returns No again: the service keeps the last real answer
    // instead of passing None on.
    QCOMPARE(ShowMsgBox(QStringLiteral("x"), MsgKind::YesNoCancel, QString(), true), MsgAnswer::No);
}

void BasInputBoxTest::emptyTitleShowsTheApplicationTitle()
{
    // Nothing is pushed, so both questions are answered with the script's defaults; only the
    // titles they carry are checked.
    platform::ScopedScriptedAsker script;
    ShowMsgBox(QStringLiteral("x"), MsgKind::Information, QString(), true);
    ShowInputBox(QStringLiteral("p"), QString(), QString());
    // An empty title is replaced by the application's title, for the message box and the input box
    // alike.
    QCOMPARE(script.questions().at(0).title, QStringLiteral("Korvan6"));
    QCOMPARE(script.questions().at(1).title, QStringLiteral("Korvan6"));
}

void BasInputBoxTest::inputCancelGivesFalseAndEmptyDefault()
{
    platform::ScopedScriptedAsker script;
    // Verify is set first so the test can show that Cancel clears it.
    Iobox::props().Verify = 1;
    script.pushText(QStringLiteral("typed"), MsgAnswer::Cancel);
    // Cancel makes ShowInputBox return false even though text was typed; Default is emptied rather
    // than set to the typed text, and Tagged reads as for a cancelled message box.
    QVERIFY(!ShowInputBox(QStringLiteral("STRING TO FIND:"), QStringLiteral("Find"), QStringLiteral("abc")));
    QCOMPARE(Iobox::props().Default, QString());
    QCOMPARE(Iobox::props().Verify, 0);
    QCOMPARE(Iobox::props().Tagged, QStringLiteral("2,Cancel"));
    const Question &q = script.questions().front();
    QCOMPARE(q.type, Question::Type::InputBox);
    QCOMPARE(q.text, QStringLiteral("STRING TO FIND:"));
    QCOMPARE(q.title, QStringLiteral("Find"));
    QCOMPARE(q.defaultText, QStringLiteral("abc"));
}

void BasInputBoxTest::inputOkWithEmptyField()
{
    platform::ScopedScriptedAsker script;
    // OK with an empty field still counts as accepted: the call returns true and Default becomes
    // empty, not the proposal.
    script.pushText(QString(), MsgAnswer::Ok);
    QVERIFY(ShowInputBox(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("proposal")));
    QCOMPARE(Iobox::props().Default, QString());
    // Nothing scripted: the box is answered with what it proposes.
    QVERIFY(ShowInputBox(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("proposal")));
    // With the script empty, the answer is the proposed text, so Default ends up as "proposal".
    QCOMPARE(Iobox::props().Default, QStringLiteral("proposal"));
}

void BasInputBoxTest::inputQuestionCarriesTheOptions()
{
    platform::ScopedScriptedAsker script;
    // Every option set here in props must travel to the asker in the question's extra map, under
    // the same names.
    IoboxProps &p = Iobox::props();
    p.Verify = 1;
    p.Casesv = 1;
    p.Binary = 1;
    p.CarType = 3;
    p.Unicode = QStringLiteral("$65$0$66$0");
    // The default passed is empty, so the proposal comes from the pattern stored in Unicode, which
    // the test expects to read as "AB"; the same plain form is also stored in Ansicode.
    ShowInputBox(QStringLiteral("p"), QStringLiteral("Find"), QString());
    const Question &q = script.questions().front();
    QCOMPARE(q.defaultText, QStringLiteral("AB"));  // the plain form of the last pattern
    QCOMPARE(q.extra.value(QStringLiteral("Verify")).toInt(), 1);
    QCOMPARE(q.extra.value(QStringLiteral("Casesv")).toInt(), 1);
    QCOMPARE(q.extra.value(QStringLiteral("Binary")).toInt(), 1);
    QCOMPARE(q.extra.value(QStringLiteral("CarType")).toInt(), 3);
    QCOMPARE(p.Ansicode, QStringLiteral("AB"));
}

void BasInputBoxTest::checkBoxAnswers()
{
    platform::ScopedScriptedAsker script;
    IoboxProps &p = Iobox::props();
    p.Verify = 1;
    p.Casesv = 1;
    // The answer's extra map carries the box states. Only Verify is in it, so only Verify changes;
    // Casesv, absent from the map, stays 1.
    script.push(Answer{platform::MsgAnswer::Ok, QStringLiteral("x"), QVariantMap{{QStringLiteral("Verify"), 0}}});
    QVERIFY(ShowInputBox(QStringLiteral("p"), QStringLiteral("Replace"), QString()));
    QCOMPARE(p.Verify, 0);
    QCOMPARE(p.Casesv, 1);

    // 16-bit search: the typed plain text is kept with its 16-bit form.
    p.Casesv = 0;
    // Unicode and Ansicode are cleared so that the values checked below can only come from the
    // typed text.
    p.Binary = 2;
    p.Unicode.clear();
    p.Ansicode.clear();
    script.pushText(QStringLiteral("AB"));
    QVERIFY(ShowInputBox(QStringLiteral("p"), QStringLiteral("Find"), QString()));
    QCOMPARE(p.Default, QStringLiteral("AB"));
    QCOMPARE(p.Unicode, QStringLiteral("$65$0$66$0"));
    QCOMPARE(p.Ansicode, QStringLiteral("AB"));
    // Casesv was set to 0 just above, and this mode of search turns it back to 1.
    QCOMPARE(p.Casesv, 1);
}

void BasInputBoxTest::focusGoesBackToTheEditor()
{
    platform::ScopedScriptedAsker script;
    int focused = 0;
    // The handler counts calls, one after each message box or input box and one for each
    // FocusEditor while it is set.
    setFocusEditorHandler([&focused] { ++focused; });
    ShowMsgBox(QStringLiteral("x"), MsgKind::Information, QString(), true);
    ShowInputBox(QStringLiteral("p"), QString(), QString());
    FocusEditor();
    setFocusEditorHandler(nullptr);
    // After the handler is cleared, FocusEditor adds nothing, so the total stays at 3: two boxes
    // and one direct call.
    FocusEditor();
    QCOMPARE(focused, 3);
}

void BasInputBoxTest::decodifyReportsItsFailure()
{
    platform::ScopedScriptedAsker script;
    // A string the decoder accepts comes back decoded and raises no question.
    QCOMPARE(Iobox::Decodify(QStringLiteral("$13$10")), QStringLiteral("\r\n"));
    QVERIFY(script.questions().empty());
    // A value the decoder refuses makes it return an empty string and raise one error box titled
    // "Replace" with the numbered error text.
    QCOMPARE(Iobox::Decodify(QStringLiteral("$256")), QString());
    QCOMPARE(script.questions().size(), size_t(1));
    const Question &q = script.questions().front();
    QCOMPARE(q.type, Question::Type::MessageBox);
    QCOMPARE(q.msgKind(), MsgKind::Error);
    QCOMPARE(q.title, QStringLiteral("Replace"));
    QCOMPARE(q.text, QStringLiteral("Invalid procedure call or argument (5)"));
}

void BasInputBoxTest::centring()
{
    QWidget owner;
    owner.setGeometry(100, 80, 800, 600);
    QWidget form;
    // The odd size 201 by 101 makes the difference in size odd, so halving is not exact and the
    // expected rounding matters.
    form.setGeometry(0, 0, 201, 101);
    form.show();
    owner.show();
    CenterOnOwner(&form, &owner);
    // The expected offset is half the difference of the frame sizes, halved in twips and converted
    // back. With no window frame and 96 logical dots per inch (15 twips per pixel by the check
    // below), 800 - 201 = 599 pixels gives 8985 twips, 4492 after integer halving, which
    // twipsToPixelsX then turns back into pixels.
    const int dx = (owner.frameGeometry().width() - form.frameGeometry().width());
    const int dy = (owner.frameGeometry().height() - form.frameGeometry().height());
    QCOMPARE(form.frameGeometry().topLeft(),
             owner.frameGeometry().topLeft() +
                 QPoint(twipsToPixelsX(std::lround(dx * TwipsPerPixelX()) / 2),
                        twipsToPixelsY(std::lround(dy * TwipsPerPixelY()) / 2)));
    CenterOnScreen(&form);
    const QRect screen = form.screen()->geometry();
    // The screen check allows one pixel either way, because an odd difference cannot be split
    // evenly.
    QVERIFY(qAbs(form.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(form.frameGeometry().center().y() - screen.center().y()) <= 1);
    // Twips per pixel is 1440 divided by the logical DPI of the form's screen, for example 1440 /
    // 96 = 15.
    QCOMPARE(TwipsPerPixelX(), 1440.0 / form.screen()->logicalDotsPerInchX());
}

void BasInputBoxTest::systemMessageBoxFlags()
{
    namespace sysmsg = platform::sysmsg;
    // The flags add a button group and an icon; standardButtons must read only the button part, as
    // the YesNo plus IconQuestion row shows.
    const std::pair<int, int> buttons[] = {
        {sysmsg::Ok, QMessageBox::Ok},
        {sysmsg::OkCancel, QMessageBox::Ok | QMessageBox::Cancel},
        {sysmsg::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
        {sysmsg::YesNo + sysmsg::IconQuestion, QMessageBox::Yes | QMessageBox::No},
    };
    for (const auto &[flags, expected] : buttons) QCOMPARE(DialogAsker::standardButtons(flags), expected);
    // standardIcon must read only the icon part, whatever button group is added to it; plain Ok,
    // with no icon, gives NoIcon.
    const std::pair<int, int> icons[] = {
        {sysmsg::IconStop, QMessageBox::Critical},
        {sysmsg::IconQuestion + sysmsg::YesNoCancel, QMessageBox::Question},
        {sysmsg::IconExclamation, QMessageBox::Warning},
        {sysmsg::IconInformation + sysmsg::OkCancel, QMessageBox::Information},
        {sysmsg::Ok, QMessageBox::NoIcon}};
    for (const auto &[flags, expected] : icons) QCOMPARE(DialogAsker::standardIcon(flags), expected);
    // systemAnswer maps the pressed QMessageBox button back to the program's own answer.
    const std::pair<int, MsgAnswer> answers[] = {{QMessageBox::Ok, MsgAnswer::Ok},
                                                 {QMessageBox::Cancel, MsgAnswer::Cancel},
                                                 {QMessageBox::Yes, MsgAnswer::Yes},
                                                 {QMessageBox::No, MsgAnswer::No}};
    for (const auto &[button, expected] : answers) QCOMPARE(DialogAsker::systemAnswer(button), expected);
}

void BasInputBoxTest::realBoxAnswersThroughTheProgramsAsker()
{
    ScopedDialogAsker program;
    // Both passes use the real box; the modal flag must show up as the box's modality, and a
    // non-modal box must also stay on top.
    for (const bool modal : {true, false}) {
        // The WhenShown lives inside the loop body, so each pass has its own shown counter and its
        // filter is removed before the next pass.
        WhenShown no([modal](Iobox *box) {
            QVERIFY(box->mOK2->isVisible());
            // In a YesNoCancel box the second button is No, so clicking mOK2 must give
            // MsgAnswer::No.
            QCOMPARE(box->mOK2->text(), QStringLiteral("&No"));
            QCOMPARE(box->isModal(), modal);
            QCOMPARE(bool(box->windowFlags() & Qt::WindowStaysOnTopHint), !modal);
            box->mOK2->click();
        });
        QCOMPARE(ShowMsgBox(QStringLiteral("Replace?"), MsgKind::YesNoCancel, QStringLiteral("Replace"), modal), MsgAnswer::No);
        QCOMPARE(no.shown, 1);
    }
    WhenShown close([](Iobox *box) { box->close(); });
    // Closing the box through its window, with no button pressed, counts as Cancel.
    QCOMPARE(ShowMsgBox(QStringLiteral("Sure?"), MsgKind::YesNoCancel, QString(), true), MsgAnswer::Cancel);
    WhenShown escape([](Iobox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    // Escape on a List box returns Ok.
    QCOMPARE(ShowMsgBox(QStringLiteral("Found files"), MsgKind::List, QString(), true), MsgAnswer::Ok);
}

void BasInputBoxTest::realInputBoxThroughTheProgramsAsker()
{
    ScopedDialogAsker program;
    // CarType 3 restricts what the field accepts, so the typed x is dropped.
    Iobox::props().CarType = 3;
    {
        WhenShown type([](Iobox *box) {
            QTest::keyClicks(box->iText, QStringLiteral("4x2"));  // the x is refused
            QTest::keyClick(box->iText, Qt::Key_Return);
        });
        QVERIFY(ShowInputBox(QStringLiteral("START TO NUMBER FROM:"), QStringLiteral("Prefix Line Number"),
                             QStringLiteral("1")));
        // The result is "42", not "142", so the keys replaced the proposed "1" instead of adding
        // to it.
        QCOMPARE(Iobox::props().Default, QStringLiteral("42"));
    }
    {
        // The Cancel button makes ShowInputBox return false and empties Default, as with a
        // scripted Cancel.
        WhenShown cancel([](Iobox *box) { box->iCancel->click(); });
        QVERIFY(!ShowInputBox(QStringLiteral("p"), QString(), QStringLiteral("1")));
        QCOMPARE(Iobox::props().Default, QString());
    }
}

void BasInputBoxTest::confirmationBoxRemembersWhereItWasLeft()
{
    ScopedDialogAsker program;
    IoboxProps &p = Iobox::props();
    // With Verify set, the box is placed at the stored pLeft and pTop, which are in twips, and
    // where the user leaves it is stored back there.
    p.Verify = 1;
    p.pLeft = 1500;
    p.pTop = 0;
    QPoint shownAt;
    WhenShown moveAndYes([&shownAt](Iobox *box) {
        // The position is read before the move so the test can check the twips-to-pixels
        // placement; the move by 30 and 20 pixels stands in for the user dragging the box.
        shownAt = box->pos();
        box->move(box->pos() + QPoint(30, 20));
        box->mOK1->click();
    });
    QCOMPARE(ShowMsgBox(QStringLiteral("Replace?"), MsgKind::YesNoCancel, QStringLiteral("Replace"), false), MsgAnswer::Yes);
    // pTop is 0, so the box appears at y 0 and its stored top afterwards is just the 20 pixels
    // moved, in twips.
    QCOMPARE(shownAt, QPoint(twipsToPixelsX(1500), 0));
    QCOMPARE(p.pLeft, pixelsToTwipsX(shownAt.x() + 30));
    QCOMPARE(p.pTop, pixelsToTwipsY(20));
}

// The extension of the pattern is added to a name typed without one, in the Open dialog too;
// "*" (BINARY mode's "*.*") adds none.
void BasInputBoxTest::realFileDialogsAddTheDefaultExtension_data()
{
    // Each row gives the kind of dialog, the pattern's extension, the name typed into the field
    // and the name expected after the folder.
    QTest::addColumn<bool>("forSave");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("save, *") << true << "*" << "dump" << "dump";
    QTest::newRow("save, txt") << true << "txt" << "dump" << "dump.txt";
    QTest::newRow("open, txt") << false << "txt" << "a" << "a.txt";
    QTest::newRow("open, *") << false << "*" << "a.txt" << "a.txt";
}

void BasInputBoxTest::realFileDialogsAddTheDefaultExtension()
{
    QFETCH(bool, forSave);
    QFETCH(QString, extension);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    // The canonical path is used because the dialog's answer names the resolved folder, which can
    // differ from the temporary path when that path holds a symbolic link.
    const QString folder = QDir(dir.path()).canonicalPath();
    // a.txt must exist, because the Open dialog refuses a missing file; the "open, txt" row types
    // "a" and depends on the added extension finding this file.
    QFile a(folder + QStringLiteral("/a.txt"));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.close();
    ScopedDialogAsker program;
    FileDialogDriver driver(typed);
    Question q;
    q.type = forSave ? Question::Type::SaveFileName : Question::Type::OpenFileName;
    // The trailing slash makes the dialog start inside the folder with an empty name, leaving the
    // field for the driver to fill.
    q.defaultText = folder + QLatin1Char('/');
    q.extra.insert(QStringLiteral("defaultExtension"), extension);
    // The question goes straight to the installed real asker, so the real QFileDialog is shown and
    // FileDialogDriver answers it.
    const Answer answer = platform::asker().ask(q);
    QCOMPARE(answer.button, platform::MsgAnswer::Ok);
    QCOMPARE(answer.text, folder + QLatin1Char('/') + chosen);
}

int main(int argc, char **argv)
{
    // A QApplication is needed because the tests build widgets and real dialogs.
    QApplication app(argc, argv);
    BasInputBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "basinputbox_test.moc"

