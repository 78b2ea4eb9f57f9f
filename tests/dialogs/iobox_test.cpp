// The real box, offscreen: what each kind shows, and how its buttons and keys answer.
#include "dialogs/iobox.h"
#include "dialogs/twips.h"
#include "platform/core/asker.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using MsgKind = platform::MsgKind;
using MsgAnswer = platform::MsgAnswer;

namespace {

// Builds a message-box Question the way a caller would. The fixed title "Title" lets tests check
// the window caption. verify goes straight into Verify, which decides whether a Yes or No answer
// reports the box position. ToQuestion(true) marks the question modal.
platform::Question message(MsgKind kind, const QString &text = QStringLiteral("Some message"),
                           int16_t verify = 0)
{
    IoboxProps p;
    p.BoxType = IoboxProps::MessageBox;
    p.MsgType = platform::toInt(kind);
    p.Msgtext = text;
    p.Title = QStringLiteral("Title");
    p.Verify = verify;
    return p.ToQuestion(true);
}

// Takes the props by value, so each caller's copy is changed freely. LoadInput runs before
// ToQuestion so the field shows Default or the remembered pattern in the form Binary selects. That
// text becomes the question's default text. A title the caller set is kept, and only an empty one
// becomes "Find".
platform::Question input(IoboxProps p, const QString &prompt = QStringLiteral("STRING TO FIND:"))
{
    p.BoxType = IoboxProps::InputBox;
    p.Prompt = prompt;
    if (p.Title.isEmpty()) p.Title = QStringLiteral("Find");
    const QString field = p.LoadInput();
    return p.ToQuestion(true, field);
}

// Concatenates objectName and text of each visible button in the fixed order mOK1, mOK2, mCancel,
// iOK, iCancel. Expected lists must follow that order and keep the "&" mnemonic, as in "mOK1&Yes".
QStringList visibleButtons(const Iobox &box)
{
    QStringList shown;
    for (QPushButton *b : {box.mOK1, box.mOK2, box.mCancel, box.iOK, box.iCancel})
        if (b->isVisible()) shown << b->objectName() + b->text();
    return shown;
}

}  // namespace

class IoboxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonsPerKind_data();
    void buttonsPerKind();
    void buttonAnswers_data();
    void buttonAnswers();
    void lettersAnswerWithoutAlt_data();
    void lettersAnswerWithoutAlt();
    void escapePerKind_data();
    void escapePerKind();
    void titleBarCloseIsCancel_data();
    void titleBarCloseIsCancel();
    void smallFontForKindSeven();
    void inputBoxShowsWhatItIsAskedFor();
    void inputOkEnterAndCancel();
    void keyFilter_data();
    void keyFilter();
    void optionsSwitchThePattern();
    void checkBoxesReturnTheFocusToTheField();
    void yesAndNoRememberThePosition();
    void rememberedPositionPlacesTheBox();
    void boxAtTheScreenEdgeStaysWhole_data();
    void boxAtTheScreenEdgeStaysWhole();
    void sizeIsKnownBeforeShowing();
    void snapshots();
};

// Single-button kinds 1, 2, 3 and 7 show their OK on mOK2, not mOK1. The List kind shows no
// buttons and no icon, only the scrolling text.
void IoboxTest::buttonsPerKind_data()
{
    QTest::addColumn<MsgKind>("kind");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<bool>("list");
    const QStringList ok{QStringLiteral("mOK2&OK")};
    QTest::newRow("1 information") << MsgKind::Information << ok << true << false;
    QTest::newRow("2 warning") << MsgKind::Warning << ok << true << false;
    QTest::newRow("3 error") << MsgKind::Error << ok << true << false;
    QTest::newRow("4 OK Cancel") << MsgKind::OkCancel << QStringList{QStringLiteral("mOK1&OK"), QStringLiteral("mCancelCancel")}
                                 << true << false;
    QTest::newRow("5 Yes No Cancel")
        << MsgKind::YesNoCancel << QStringList{QStringLiteral("mOK1&Yes"), QStringLiteral("mOK2&No"), QStringLiteral("mCancelCancel")}
        << true << false;
    QTest::newRow("6 list") << MsgKind::List << QStringList{} << false << true;
    QTest::newRow("7 small font") << MsgKind::SmallInformation << ok << true << false;
}

void IoboxTest::buttonsPerKind()
{
    QFETCH(MsgKind, kind);
    QFETCH(QStringList, buttons);
    QFETCH(bool, icon);
    QFETCH(bool, list);
    // The message uses CRLF line ends, and the check below expects plain "\n" in the widget.
    // Either way, both text widgets are read-only QTextEdits.
    Iobox box(message(kind, QStringLiteral("Line one\r\nLine two")));
    box.show();
    QCOMPARE(visibleButtons(box), buttons);
    QCOMPARE(box.imgIcon->isVisible(), icon);
    QCOMPARE(box.txtfindf->isVisible(), list);
    QCOMPARE(box.mLabel->isVisible(), !list);
    QTextEdit *shown = list ? box.txtfindf : box.mLabel;
    QCOMPARE(shown->toPlainText(), QStringLiteral("Line one\nLine two"));
    QVERIFY(shown->isReadOnly());
    QCOMPARE(box.windowTitle(), QStringLiteral("Title"));
    // Message boxes must hide every input-box control.
    QVERIFY(!box.iText->isVisible());
    QVERIFY(!box.chkVerify->isVisible());
    QVERIFY(!box.opt16bit->isVisible());
}

// The same widget answers differently by kind. mOK1 is OK in kind 4 but Yes in kind 5, and mOK2 is
// OK in single-button kinds but No in kind 5.
void IoboxTest::buttonAnswers_data()
{
    QTest::addColumn<MsgKind>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("1 OK") << MsgKind::Information << "mOK2" << MsgAnswer::Ok;
    QTest::newRow("3 OK") << MsgKind::Error << "mOK2" << MsgAnswer::Ok;
    QTest::newRow("4 OK") << MsgKind::OkCancel << "mOK1" << MsgAnswer::Ok;
    QTest::newRow("4 Cancel") << MsgKind::OkCancel << "mCancel" << MsgAnswer::Cancel;
    QTest::newRow("5 Yes") << MsgKind::YesNoCancel << "mOK1" << MsgAnswer::Yes;
    QTest::newRow("5 No") << MsgKind::YesNoCancel << "mOK2" << MsgAnswer::No;
    QTest::newRow("5 Cancel") << MsgKind::YesNoCancel << "mCancel" << MsgAnswer::Cancel;
    QTest::newRow("7 OK") << MsgKind::SmallInformation << "mOK2" << MsgAnswer::Ok;
}

void IoboxTest::buttonAnswers()
{
    QFETCH(MsgKind, kind);
    QFETCH(QString, button);
    QFETCH(MsgAnswer, answer);
    Iobox box(message(kind));
    box.show();
    // Before any click the answer is None, so the values checked below come from the click alone.
    QCOMPARE(box.answer().button, platform::MsgAnswer::None);
    QSignalSpy finished(&box, &QDialog::finished);
    QPushButton *b = box.findChild<QPushButton *>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    // finished fires exactly once, and its result code is the answer's integer value, the same
    // value answer() returns.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.front().front().toInt(), platform::toInt(answer));
    QVERIFY(!box.isVisible());
    QCOMPARE(box.answer().button, answer);
}

// The underlined letter alone, with no Alt, presses its button. X names no button, so the box
// stays open with answer None. In kind 1 the only button is "&OK", so O answers Ok.
void IoboxTest::lettersAnswerWithoutAlt_data()
{
    QTest::addColumn<MsgKind>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<MsgAnswer>("answer");  // None: the letter names no button
    QTest::newRow("5 Y") << MsgKind::YesNoCancel << int(Qt::Key_Y) << MsgAnswer::Yes;
    QTest::newRow("5 N") << MsgKind::YesNoCancel << int(Qt::Key_N) << MsgAnswer::No;
    QTest::newRow("5 X") << MsgKind::YesNoCancel << int(Qt::Key_X) << MsgAnswer::None;
    QTest::newRow("4 O") << MsgKind::OkCancel << int(Qt::Key_O) << MsgAnswer::Ok;
    QTest::newRow("1 O") << MsgKind::Information << int(Qt::Key_O) << MsgAnswer::Ok;
}

void IoboxTest::lettersAnswerWithoutAlt()
{
    QFETCH(MsgKind, kind);
    QFETCH(int, key);
    QFETCH(MsgAnswer, answer);
    Iobox box(message(kind, QStringLiteral("Replace this occurrence?")));
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // The key goes to whatever widget has focus, as a real key press would, and falls back to the
    // box when nothing has focus.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
    QTest::keyClick(target, Qt::Key(key));
    // The box stays visible exactly when the letter named no button.
    QCOMPARE(box.isVisible(), answer == MsgAnswer::None);
    QCOMPARE(box.answer().button, answer);
}

// Kinds whose only button is OK ignore Esc. Kinds with Cancel answer Cancel. The List kind, which
// has no visible button, closes with Ok.
void IoboxTest::escapePerKind_data()
{
    QTest::addColumn<MsgKind>("kind");
    QTest::addColumn<MsgAnswer>("answer");  // 0: Esc does nothing
    QTest::newRow("1") << MsgKind::Information << MsgAnswer::None;
    QTest::newRow("2") << MsgKind::Warning << MsgAnswer::None;
    QTest::newRow("3") << MsgKind::Error << MsgAnswer::None;
    QTest::newRow("4 Cancel") << MsgKind::OkCancel << MsgAnswer::Cancel;
    QTest::newRow("5 Cancel") << MsgKind::YesNoCancel << MsgAnswer::Cancel;
    QTest::newRow("6 OK") << MsgKind::List << MsgAnswer::Ok;
    QTest::newRow("7") << MsgKind::SmallInformation << MsgAnswer::None;
}

void IoboxTest::escapePerKind()
{
    QFETCH(MsgKind, kind);
    QFETCH(MsgAnswer, answer);
    Iobox box(message(kind));
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
    QTest::keyClick(target, Qt::Key_Escape);
    QCOMPARE(box.isVisible(), answer == MsgAnswer::None);
    QCOMPARE(box.answer().button, answer);
}

void IoboxTest::titleBarCloseIsCancel_data()
{
    QTest::addColumn<MsgKind>("kind");
    // One row for each integer from Information up to SmallInformation inclusive.
    for (int kind = platform::toInt(MsgKind::Information); kind <= platform::toInt(MsgKind::SmallInformation); ++kind)
        QTest::addRow("kind %d", kind) << static_cast<MsgKind>(kind);
}

void IoboxTest::titleBarCloseIsCancel()
{
    QFETCH(MsgKind, kind);
    Iobox box(message(kind));
    box.show();
    // close() returning true means the close was not refused. Every kind, including those where
    // Esc does nothing, then reports Cancel.
    QVERIFY(box.close());
    QCOMPARE(box.answer().button, platform::MsgAnswer::Cancel);
}

void IoboxTest::smallFontForKindSeven()
{
    // Kind 7 differs from kind 1 only by its label font: the family checked below, 8 points and
    // not bold.
    Iobox seven(message(MsgKind::SmallInformation));
    QCOMPARE(seven.mLabel->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(seven.mLabel->font().pointSize(), 8);
    QVERIFY(!seven.mLabel->font().bold());
    Iobox one(message(MsgKind::Information));
    QVERIFY(one.mLabel->font().family() != QStringLiteral("Tahoma"));
}

void IoboxTest::inputBoxShowsWhatItIsAskedFor()
{
    IoboxProps p;
    p.Default = QStringLiteral("abc");
    // The prompt's CRLF must reach the label as "\n".
    Iobox plain(input(p, QStringLiteral("STRING TO FIND:\r\n(in the whole file)")));
    plain.show();
    QCOMPARE(visibleButtons(plain), (QStringList{QStringLiteral("iOK&OK"), QStringLiteral("iCancelCancel")}));
    QCOMPARE(plain.iLabel->text(), QStringLiteral("STRING TO FIND:\n(in the whole file)"));
    QCOMPARE(plain.iText->text(), QStringLiteral("abc"));
    // The whole default text starts selected, so the first key typed replaces it.
    QCOMPARE(plain.iText->selectedText(), QStringLiteral("abc"));
    QVERIFY(plain.iOK->isDefault());
    for (QWidget *w : {static_cast<QWidget *>(plain.chkVerify), static_cast<QWidget *>(plain.chkCase),
                       static_cast<QWidget *>(plain.opt16bit), static_cast<QWidget *>(plain.opt32bit),
                       static_cast<QWidget *>(plain.mLabel), static_cast<QWidget *>(plain.imgIcon)})
        QVERIFY(!w->isVisible());

    // Each option set shows its control. Binary 1 checks opt16bit and leaves opt32bit unchecked,
    // and with both boxes shown chkCase sits below chkVerify.
    IoboxProps all;
    all.Verify = 1;
    all.Casesv = 1;
    all.Binary = 1;
    Iobox full(input(all));
    full.show();
    QVERIFY(full.chkVerify->isVisible() && full.chkVerify->isChecked());
    QVERIFY(full.chkCase->isVisible());
    QVERIFY(full.opt16bit->isVisible() && full.opt16bit->isChecked());
    QVERIFY(full.opt32bit->isVisible() && !full.opt32bit->isChecked());
    QVERIFY(full.chkCase->geometry().top() > full.chkVerify->geometry().top());

    // Match Case alone takes the place of Ask To Confirm.
    IoboxProps c;
    // The position check below compares against full's chkVerify, so full must still exist at that
    // point.
    c.Casesv = 1;
    Iobox caseOnly(input(c));
    caseOnly.show();
    QVERIFY(caseOnly.chkCase->isVisible());
    QVERIFY(caseOnly.chkCase->isChecked());
    QVERIFY(!caseOnly.chkVerify->isVisible());
    QCOMPARE(caseOnly.chkCase->geometry().top(), full.chkVerify->geometry().top());

    // Binary 2 leaves chkCase checked and disabled already at construction, before the box is
    // shown.
    IoboxProps sixteen;
    sixteen.Casesv = 1;
    sixteen.Binary = 2;
    Iobox unicodeBox(input(sixteen));
    QVERIFY(unicodeBox.opt32bit->isChecked());
    QVERIFY(unicodeBox.chkCase->isChecked());
    QVERIFY(!unicodeBox.chkCase->isEnabled());
}

void IoboxTest::inputOkEnterAndCancel()
{
    IoboxProps p;
    p.Verify = 1;
    p.Casesv = 1;
    {
        // Default is empty here, so the field holds only "typed". OK copies the field into
        // answer().text and state().Default, and the check boxes into Verify and Casesv.
        Iobox box(input(p));
        box.show();
        QTest::keyClicks(box.iText, QStringLiteral("typed"));
        box.chkCase->setChecked(false);
        QTest::mouseClick(box.iOK, Qt::LeftButton);
        const platform::Answer a = box.answer();
        QCOMPARE(a.button, platform::MsgAnswer::Ok);
        QCOMPARE(a.text, QStringLiteral("typed"));
        QCOMPARE(box.state().Default, QStringLiteral("typed"));
        QCOMPARE(box.state().Verify, 1);
        QCOMPARE(box.state().Casesv, 0);
    }
    {
        Iobox box(input(p));
        box.show();
        QTest::keyClicks(box.iText, QStringLiteral("entered"));
        // Return in the field presses the default iOK, so it closes with Ok and keeps the entered
        // text.
        QTest::keyClick(box.iText, Qt::Key_Return);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.answer().button, platform::MsgAnswer::Ok);
        QCOMPARE(box.state().Default, QStringLiteral("entered"));
    }
    enum class Way { Button, Escape, TitleBar };
    // All three ways of cancelling must agree. Default is cleared even though "proposal" was
    // offered, Verify drops to 0, and Tagged becomes "2,Cancel".
    for (const Way way : {Way::Button, Way::Escape, Way::TitleBar}) {
        IoboxProps d = p;
        d.Default = QStringLiteral("proposal");
        Iobox box(input(d));
        box.show();
        switch (way) {
        case Way::Button: QTest::mouseClick(box.iCancel, Qt::LeftButton); break;
        case Way::Escape: QTest::keyClick(box.iText, Qt::Key_Escape); break;
        case Way::TitleBar: QVERIFY(box.close()); break;
        }
        QVERIFY(!box.isVisible());
        QCOMPARE(box.answer().button, platform::MsgAnswer::Cancel);
        QCOMPARE(box.state().Default, QString());
        QCOMPARE(box.state().Verify, 0);
        QCOMPARE(box.state().Tagged, QStringLiteral("2,Cancel"));
    }
}

// CarType 1 lets any key through. Type 2 refuses digits, space and even Backspace, and type 3
// refuses letters, minus and Backspace. The Left arrow passes under 3 because it types nothing.
void IoboxTest::keyFilter_data()
{
    QTest::addColumn<int>("carType");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("any: letter") << 1 << int(Qt::Key_A) << "a" << true;
    QTest::newRow("any: digit") << 1 << int(Qt::Key_5) << "5" << true;
    QTest::newRow("any: backspace") << 1 << int(Qt::Key_Backspace) << "" << true;
    QTest::newRow("letters: letter") << 2 << int(Qt::Key_Q) << "Q" << true;
    QTest::newRow("letters: digit") << 2 << int(Qt::Key_7) << "7" << false;
    QTest::newRow("letters: space") << 2 << int(Qt::Key_Space) << " " << false;
    QTest::newRow("letters: backspace") << 2 << int(Qt::Key_Backspace) << "" << false;
    QTest::newRow("digits: digit") << 3 << int(Qt::Key_0) << "0" << true;
    QTest::newRow("digits: letter") << 3 << int(Qt::Key_A) << "a" << false;
    QTest::newRow("digits: minus") << 3 << int(Qt::Key_Minus) << "-" << false;
    QTest::newRow("digits: backspace") << 3 << int(Qt::Key_Backspace) << "" << false;
    QTest::newRow("digits: left arrow") << 3 << int(Qt::Key_Left) << "" << true;
}

void IoboxTest::keyFilter()
{
    QFETCH(int, carType);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    IoboxProps p;
    p.CarType = carType;
    p.Default = QStringLiteral("12");
    Iobox box(input(p));
    box.show();
    // The text is deselected with the cursor at the end, so an accepted character appends to "12"
    // and Backspace leaves "1".
    box.iText->deselect();
    box.iText->end(false);
    // The beep counter's difference separates the cases: 0 for an accepted key, exactly 1 for a
    // refused one.
    const int beeps = platform::beepCount();
    QTest::keyClick(box.iText, Qt::Key(key), Qt::NoModifier);
    QCOMPARE(platform::beepCount() - beeps, accepted ? 0 : 1);
    if (!accepted) {
        QCOMPARE(box.iText->text(), QStringLiteral("12"));
    } else if (key == Qt::Key_Backspace) {
        QCOMPARE(box.iText->text(), QStringLiteral("1"));
    } else if (!typed.isEmpty()) {
        // Only the length is compared for an accepted character, not which character arrived. A
        // key with empty typed text, like the Left arrow, skips the text check.
        QCOMPARE(box.iText->text().size(), 3);
    }
}

void IoboxTest::optionsSwitchThePattern()
{
    IoboxProps p;
    p.Casesv = 1;
    p.Binary = 1;
    Iobox box(input(p));
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::keyClicks(box.iText, QStringLiteral("AB"));
    // Clicking opt32bit rewrites "AB" into its 16-bit form and sets Binary to 2. It keeps "AB" in
    // Ansicode, forces chkCase checked and disabled, and hands focus back to the field.
    QTest::mouseClick(box.opt32bit, Qt::LeftButton);
    QCOMPARE(box.iText->text(), QStringLiteral("$65$0$66$0"));
    QCOMPARE(box.state().Binary, 2);
    QCOMPARE(box.state().Ansicode, QStringLiteral("AB"));
    QVERIFY(box.chkCase->isChecked());
    QVERIFY(!box.chkCase->isEnabled());
    QCOMPARE(QApplication::focusWidget(), box.iText);

    // Switching back restores "AB", sets Binary to 1 and remembers the 16-bit form in Unicode.
    // chkCase is re-enabled but unchecked, although Casesv started at 1.
    QTest::mouseClick(box.opt16bit, Qt::LeftButton);
    QCOMPARE(box.iText->text(), QStringLiteral("AB"));
    QCOMPARE(box.state().Binary, 1);
    QCOMPARE(box.state().Unicode, QStringLiteral("$65$0$66$0"));
    QVERIFY(!box.chkCase->isChecked());
    QVERIFY(box.chkCase->isEnabled());

    // The OK answer's value map carries Binary, Ansicode and Casesv. Casesv is 0 because switching
    // back left chkCase unchecked.
    QTest::mouseClick(box.iOK, Qt::LeftButton);
    const platform::Answer a = box.answer();
    const QVariantMap v = a.value.toMap();
    QCOMPARE(v.value(QStringLiteral("Binary")).toInt(), 1);
    QCOMPARE(v.value(QStringLiteral("Ansicode")).toString(), QStringLiteral("AB"));
    QCOMPARE(v.value(QStringLiteral("Casesv")).toInt(), 0);
}

void IoboxTest::checkBoxesReturnTheFocusToTheField()
{
    IoboxProps p;
    p.Verify = 1;
    p.Casesv = 1;
    Iobox box(input(p));
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // Clicking a check box toggles it and returns focus to iText, so typing can go on. Both boxes
    // started checked, so OK stores 0 for each.
    QTest::mouseClick(box.chkVerify, Qt::LeftButton);
    QVERIFY(!box.chkVerify->isChecked());
    QCOMPARE(QApplication::focusWidget(), box.iText);
    QTest::mouseClick(box.chkCase, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), box.iText);
    QTest::mouseClick(box.iOK, Qt::LeftButton);
    QCOMPARE(box.state().Verify, 0);
    QCOMPARE(box.state().Casesv, 0);
}

void IoboxTest::yesAndNoRememberThePosition()
{
    // The box is moved after showing, to 120,48. With Verify 1 the No answer carries its frame
    // position converted to twips, and with Verify 0 both pLeft and pTop come back 0.
    for (const bool verify : {true, false}) {
        Iobox box(message(MsgKind::YesNoCancel, QStringLiteral("Replace this occurrence?"), verify ? 1 : 0));
        box.show();
        box.move(120, 48);
        QTest::mouseClick(box.mOK2, Qt::LeftButton);  // No
        const QVariantMap v = box.answer().value.toMap();
        QCOMPARE(box.answer().button, platform::MsgAnswer::No);
        QCOMPARE(v.value(QStringLiteral("pLeft")).toInt(), verify ? pixelsToTwipsX(box.frameGeometry().x()) : 0);
        QCOMPARE(v.value(QStringLiteral("pTop")).toInt(), verify ? pixelsToTwipsY(box.frameGeometry().y()) : 0);
    }
}

void IoboxTest::rememberedPositionPlacesTheBox()
{
    IoboxProps p;
    p.BoxType = IoboxProps::MessageBox;
    p.MsgType = 5;
    p.Verify = 1;
    p.pLeft = 3000;
    p.pTop = 600;
    // With Verify 1, pLeft and pTop in twips set the box's top-left directly, and no owner is
    // needed.
    Iobox box(p.ToQuestion(true));
    box.placeOnScreen(nullptr);
    QCOMPARE(box.pos(), QPoint(twipsToPixelsX(3000), twipsToPixelsY(600)));

    // Otherwise the box is centred over the main window.
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    // With Verify 0 the remembered place is ignored and the box is centred over the owner's frame.
    // A 1-pixel tolerance allows for rounding when halving sizes.
    p.Verify = 0;
    Iobox centred(p.ToQuestion(true));
    centred.placeOnScreen(&owner);
    const QPoint middle = centred.frameGeometry().center();
    QVERIFY(qAbs(middle.x() - owner.frameGeometry().center().x()) <= 1);
    QVERIFY(qAbs(middle.y() - owner.frameGeometry().center().y()) <= 1);
}

void IoboxTest::boxAtTheScreenEdgeStaysWhole_data()
{
    // Twips left of the screen's right edge and above its bottom edge.
    QTest::addColumn<int>("fromRight");
    // 99999 pushes the top below zero, so qMax clamps it to 0. The negative distance puts the left
    // edge past the screen's right edge.
    QTest::addColumn<int>("fromBottom");
    QTest::newRow("the Replace confirmation's place") << 5865 << 99999;
    QTest::newRow("at the right edge") << 150 << 99999;
    QTest::newRow("in the bottom right corner") << 150 << 150;
    QTest::newRow("past the right edge") << -3000 << 99999;
}

void IoboxTest::boxAtTheScreenEdgeStaysWhole()
{
    QFETCH(int, fromRight);
    QFETCH(int, fromBottom);
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect area = screen->availableGeometry();
    IoboxProps p;
    p.BoxType = IoboxProps::MessageBox;
    p.MsgType = 5;
    p.Verify = 1;
    // The distance is measured from the full screen width, converted to twips. For example, a
    // 1920-pixel screen at 15 twips per pixel gives 28800 − 5865 = 22935.
    p.pLeft = pixelsToTwipsX(screen->geometry().width()) - fromRight;
    p.pTop = qMax(0, pixelsToTwipsY(screen->geometry().height()) - fromBottom);
    // The confirmation box and the second Replace box (an input box).
    for (const platform::Question &q : {p.ToQuestion(true), input(p, QStringLiteral("NEW STRING:"))}) {
        Iobox box(q);
        box.placeOnScreen(nullptr);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // QTRY keeps retrying while the window settles. The whole frame must fit inside the
        // available area, which is the screen minus any reserved space.
        QTRY_VERIFY2(area.contains(box.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                .arg(box.frameGeometry().x())
                                .arg(box.frameGeometry().y())
                                .arg(box.frameGeometry().width())
                                .arg(box.frameGeometry().height())
                                .arg(area.width())
                                .arg(area.height())));
        // Where it fits, the box keeps its given place.
        if (fromRight * 1.0 / TwipsPerPixelX() >= box.frameGeometry().width())
            QCOMPARE(box.frameGeometry().x(), twipsToPixelsX(p.pLeft));
    }
}

void IoboxTest::sizeIsKnownBeforeShowing()
{
    // The box is placed before it shows, so its size must already be its final one.
    IoboxProps p;
    p.Verify = 1;
    p.Casesv = 1;
    // Each of the three box types must be over 200 pixels wide before showing and keep that size
    // afterwards. Placement uses the size before the box appears.
    for (const platform::Question &q : {message(MsgKind::YesNoCancel, QStringLiteral("Replace?\r\n\r\nA longer second line of text")),
                                        message(MsgKind::List, QStringLiteral("list")), input(p)}) {
        Iobox box(q);
        const QSize before = box.size();
        QVERIFY(before.width() > 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.size(), before);
    }
}

void IoboxTest::snapshots()
{
    // Pictures of every kind for a person to look at; each must render.
    const QString folder = QDir::tempPath() + QStringLiteral("/iobox-snapshots");
    QDir().mkpath(folder);
    const QString text = QStringLiteral(
        "File [1]: /home/user/notes.txt\r\n\r\nFile is changed. Do you want to save it?");
    // Each kind's picture is saved under the temp folder, and the List kind gets 40 more lines.
    // Only rendering and saving are checked, not how the picture looks.
    for (int k = platform::toInt(MsgKind::Information); k <= platform::toInt(MsgKind::SmallInformation); ++k) {
        const auto kind = static_cast<MsgKind>(k);
        QString body = text;
        if (kind == MsgKind::List)
            for (int i = 0; i < 40; ++i) body += QStringLiteral("\r\n/home/user/folder/file%1.txt").arg(i);
        Iobox box(message(kind, body));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QImage image = box.grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(folder + QStringLiteral("/kind%1.png").arg(k)));
    }
    // A name without blanks wraps anywhere; a long text scrolls instead of growing the box.
    QString many;
    for (int i = 0; i < 40; ++i) many += QStringLiteral("Line %1 of a long message\r\n").arg(i);
    const std::pair<QString, QString> longTexts[] = {
        {QStringLiteral("long-name"),
         QStringLiteral("/home/user/a/very/long/path/without/any/blanks/that/goes/on/and/on/"
                        "document_with_a_long_name.txt\r\n\r\nPermission denied (70)")},
        {QStringLiteral("long-text"), many}};
    // Both a path with no blanks and a 40-line text must keep the box under 700 by 500 pixels.
    for (const auto &[name, body] : longTexts) {
        Iobox box(message(MsgKind::Error, body));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.width() < 700 && box.height() < 500);
        QVERIFY(box.grab().save(folder + u'/' + name + QStringLiteral(".png")));
    }

    // One input box with every option and a 16-bit default, and one with none, so both layouts get
    // a picture.
    IoboxProps p;
    p.Verify = 1;
    p.Casesv = 1;
    p.Binary = 2;
    p.Default = QStringLiteral("$65$0$66$0");
    Iobox full(input(p, QStringLiteral("NEW STRING TO REPLACE ALL OCCURRENCES OF:\r\n\r\n<A.B>")));
    full.show();
    QVERIFY(QTest::qWaitForWindowExposed(&full));
    QVERIFY(full.grab().save(folder + QStringLiteral("/input-full.png")));
    Iobox plain(input(IoboxProps{}, QStringLiteral("START TO NUMBER FROM:\r\n(in the current block or selected text)")));
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QVERIFY(plain.grab().save(folder + QStringLiteral("/input-plain.png")));
    qInfo("snapshots in %s", qPrintable(folder));
}

QTEST_MAIN(IoboxTest)
#include "iobox_test.moc"
