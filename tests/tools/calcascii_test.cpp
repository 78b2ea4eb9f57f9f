// The calculator and the ASCII table windows, driven as a person would.
#include "tools_fixture.h"

#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "printing/prints.h"
#include "tools/ascii.h"
#include "tools/calc.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <utility>

// After every test, cleanup resets the default locale to C. calcCommaLocale and
// calcReadoutGroupsWhileFocused change it, and later tests expect "." as the decimal point.
class CalcAsciiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void calcKeyboard_data();
    void calcKeyboard();
    void calcButtonsMatchTheKeys();
    void calcCommaLocale();
    void calcDivisionByZeroMessage();
    void calcLettersBeep();
    void calcEscHidesAndTheMenuShowsAgain();
    void calcReadoutGroupsWhileFocused();

    void asciiListsTheRows();
    void asciiEnterWithoutSelectionInforms();
    void asciiInsertsInTextMode();
    void asciiCodeZeroByMode_data();
    void asciiCodeZeroByMode();
    void asciiBinaryRefusedWithoutInsert();
    void asciiEscHidesAndTheMenuShowsAgain();
    void toolWindowsFollowTheMainWindow();
    void escHiddenToolWindowsStayHidden();
    void toolWindowsTakeTheKeyboard();
};

namespace {

// Control characters in the string become named keys: "\r" is Return, "\b" is Backspace, 0x7f is
// Delete and 0x1b is Escape. Every other character is typed as text, one at a time. For example,
// "12+3\r" sends four text clicks and then Return.
void typeKeys(QWidget *target, const QString &keys)
{
    for (const QChar c : keys) {
        switch (c.unicode()) {
        case '\r': QTest::keyClick(target, Qt::Key_Return); break;
        case '\b': QTest::keyClick(target, Qt::Key_Backspace); break;
        case 0x7f: QTest::keyClick(target, Qt::Key_Delete); break;
        case 0x1b: QTest::keyClick(target, Qt::Key_Escape); break;
        default: QTest::keyClicks(target, QString(c)); break;
        }
    }
}

}  // namespace

// Each row gives the keys typed into the key trap and the readout expected after them. A second
// "=" does not repeat the sum. A second point in one number is ignored. A point right after an
// operator starts a new entry "0.". Results drop the leading zero, as in "50%" giving ".5".
// Backspace clears the entry and Delete clears everything; both leave "0".
void CalcAsciiTest::calcKeyboard_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("readout");
    QTest::newRow("sum") << "12+3=" << "15";
    QTest::newRow("equals again") << "12+3==" << "15";
    QTest::newRow("enter") << "12+3\r" << "15";
    QTest::newRow("two points") << "1..5" << "1.5";
    QTest::newRow("point after operator") << "7+." << "0.";
    QTest::newRow("percent") << "50%" << ".5";
    QTest::newRow("backspace is CE") << "5+3\b" << "0";
    QTest::newRow("delete is C") << "5+3\x7f" << "0";
}

// The calculator is opened from its menu item. The test checks that it is loaded, visible, kept on
// top and titled before any key is typed.
void CalcAsciiTest::calcKeyboard()
{
    QFETCH(QString, keys);
    QFETCH(QString, readout);
    ToolsRun run;
    FEdit &f = run.start();
    f.mnuCalc->trigger();
    QVERIFY(Calc::isLoaded());
    Calc &c = Calc::form();
    QVERIFY(c.isVisible());
    QVERIFY(c.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(c.windowTitle(), QStringLiteral("Calculator"));
    typeKeys(c.pctKeyTrap, keys);
    QCOMPARE(c.lblReadout->text(), readout);
}

void CalcAsciiTest::calcButtonsMatchTheKeys()
{
    ToolsRun run;
    run.start();
    Calc &c = Calc::form();
    // These clicks follow the keyboard sequence "12+3=" with buttons and must give the same
    // readout, 15.
    for (QPushButton *b : {c.cmdNumber[1], c.cmdNumber[2], c.cmdOperator[0], c.cmdNumber[3], c.cmdOperator[4]})
        QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(c.lblReadout->text(), QStringLiteral("15"));
    QCOMPARE(c.cmdOperator[3]->text(), QStringLiteral("/"));
    QTest::mouseClick(c.cmdCancel, Qt::LeftButton);
    QCOMPARE(c.lblReadout->text(), QStringLiteral("0"));
    // The keys reach the calculator again after a button.
    QVERIFY(c.pctKeyTrap->hasFocus() || !QApplication::focusWidget() || QApplication::focusWidget() == c.pctKeyTrap);
}

void CalcAsciiTest::calcCommaLocale()
{
    // With the Italian locale, the decimal button shows ",". Both "," and "." typed from the
    // keyboard act as the decimal key, and results print with "," and no leading zero: 0,5+0,25
    // gives ",75".
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    ToolsRun run;
    run.start();
    Calc &c = Calc::form();
    QCOMPARE(c.cmdDecimal->text(), QStringLiteral(","));
    typeKeys(c.pctKeyTrap, QStringLiteral("1,5*2="));
    QCOMPARE(c.lblReadout->text(), QStringLiteral("3"));
    typeKeys(c.pctKeyTrap, QStringLiteral("0,5+0,25="));
    QCOMPARE(c.lblReadout->text(), QStringLiteral(",75"));
    typeKeys(c.pctKeyTrap, QStringLiteral("0.5+0.25="));  // "." is the decimal key too
    QCOMPARE(c.lblReadout->text(), QStringLiteral(",75"));
    typeKeys(c.pctKeyTrap, QStringLiteral("50%"));
    QCOMPARE(c.lblReadout->text(), QStringLiteral(",5"));
}

void CalcAsciiTest::calcDivisionByZeroMessage()
{
    ToolsRun run;
    run.start();
    Calc &c = Calc::form();
    // Dividing 8 by 0 records exactly one message of kind 1 titled Calculator. The readout keeps
    // the 8.
    typeKeys(c.pctKeyTrap, QStringLiteral("8/0="));
    const auto messages = run.messages();
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].text, QStringLiteral("Division by zero."));
    QCOMPARE(messages[0].kind, 1);
    QCOMPARE(messages[0].title, QStringLiteral("Calculator"));
    QCOMPARE(c.lblReadout->text(), QStringLiteral("8"));
    // An overflow is an error box titled the same way.
    c.lblReadout->setText(QStringLiteral("1E+308"));
    typeKeys(c.pctKeyTrap, QStringLiteral("*10="));
    QCOMPARE(run.messages().size(), size_t(2));
    QCOMPARE(run.messages()[1].text, QStringLiteral("Overflow (6)"));
    QCOMPARE(run.messages()[1].kind, 3);
}

void CalcAsciiTest::calcLettersBeep()
{
    ToolsRun run;
    run.start();
    Calc &c = Calc::form();
    typeKeys(c.pctKeyTrap, QStringLiteral("12"));
    // The beep count is read after "12" is typed, so only the three rejected characters count.
    // Each one beeps once and leaves the readout unchanged.
    const int before = platform::beepCount();
    typeKeys(c.pctKeyTrap, QStringLiteral("aZ#"));
    QCOMPARE(platform::beepCount(), before + 3);
    QCOMPARE(c.lblReadout->text(), QStringLiteral("12"));
}

void CalcAsciiTest::calcEscHidesAndTheMenuShowsAgain()
{
    ToolsRun run;
    FEdit &f = run.start();
    f.mnuCalc->trigger();
    Calc &c = Calc::form();
    // Esc hides the calculator but keeps it loaded. The menu shows it again with the readout still
    // "42". Only close() unloads it.
    typeKeys(c.pctKeyTrap, QStringLiteral("42\x1b"));
    QVERIFY(Calc::isLoaded());
    QVERIFY(!c.isVisible());
    f.mnuCalc->trigger();
    QVERIFY(c.isVisible());
    QCOMPARE(c.lblReadout->text(), QStringLiteral("42"));
    // Esc in the readout hides it as well.
    QTest::keyClick(c.lblReadout, Qt::Key_Escape);
    QVERIFY(!c.isVisible());
    c.close();
    QVERIFY(!Calc::isLoaded());
}

void CalcAsciiTest::calcReadoutGroupsWhileFocused()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ToolsRun run;
    run.start();
    Calc &c = Calc::form();
    typeKeys(c.pctKeyTrap, QStringLiteral("1234567"));
    // The focus handlers are called directly. In the US locale the readout shows group separators
    // while focused and drops them on leaving. The next sum starts from the ungrouped 1234567.
    c.lblReadout_GotFocus();
    QCOMPARE(c.lblReadout->text(), QStringLiteral("1,234,567"));
    c.lblReadout_LostFocus();
    QCOMPARE(c.lblReadout->text(), QStringLiteral("1234567"));
    typeKeys(c.pctKeyTrap, QStringLiteral("+1="));
    QCOMPARE(c.lblReadout->text(), QStringLiteral("1234568"));
}

void CalcAsciiTest::asciiListsTheRows()
{
    ToolsRun run;
    FEdit &f = run.start();
    f.mnuAscii->trigger();
    QVERIFY(Ascii::isLoaded());
    Ascii &a = Ascii::form();
    QCOMPARE(a.windowTitle(), QStringLiteral("ASCII Table Codes"));
    QVERIFY(a.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // There are 256 rows, one per code. Each row shows the code as three decimal digits, then the
    // character, then two hex digits, for example " 065   A   41". Codes 0, 9, 10 and 13 leave the
    // character column blank.
    QCOMPARE(a.Listasci->count(), 256);
    QCOMPARE(a.Listasci->item(65)->text(), QStringLiteral(" 065   A   41"));
    QCOMPARE(a.Listasci->item(0)->text(), QStringLiteral(" 000       00"));
    QCOMPARE(a.Listasci->item(9)->text(), QStringLiteral(" 009       09"));
    QCOMPARE(a.Listasci->item(10)->text(), QStringLiteral(" 010       0A"));
    QCOMPARE(a.Listasci->item(13)->text(), QStringLiteral(" 013       0D"));
    QCOMPARE(a.Listasci->item(233)->text(), QString::fromUtf8(" 233   é   E9"));
}

void CalcAsciiTest::asciiEnterWithoutSelectionInforms()
{
    ToolsRun run;
    FEdit &f = run.start();
    Ascii &a = Ascii::form();
    a.Listasci->clearSelection();
    // Return with nothing selected shows an information message and inserts nothing into the text
    // window.
    QTest::keyClick(a.Listasci, Qt::Key_Return);
    const auto messages = run.messages();
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].text, QStringLiteral("Select an Ascii code and press ENTER,\r\nto paste in the current position."));
    QCOMPARE(messages[0].kind, 1);
    QCOMPARE(messages[0].title, QStringLiteral("ASCII Table"));
    QVERIFY(f.WinTxt[0]->Text().isEmpty());
}

void CalcAsciiTest::asciiInsertsInTextMode()
{
    ToolsRun run;
    FEdit &f = run.start();
    f.WinTxt[0]->setText(QStringLiteral("xy"));
    // The caret sits between "x" and "y", so code 65 gives "xAy" and also puts "A" on the
    // clipboard. The double-click handler, called directly, then inserts code 233 after the "A":
    // "xAéy".
    f.WinTxt[0]->setSelStart(1);
    Ascii &a = Ascii::form();
    a.Listasci->setCurrentRow(65);
    QTest::keyClick(a.Listasci, Qt::Key_Return);
    QCOMPARE(f.WinTxt[0]->Text(), QStringLiteral("xAy"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A"));
    // A double click inserts as well.
    a.Listasci->setCurrentRow(233);
    a.Listasci_DblClick();
    QCOMPARE(f.WinTxt[0]->Text(), QString::fromUtf8("xAéy"));
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("é"));
}

void CalcAsciiTest::asciiCodeZeroByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("onClipboard");
    // Code 0 is inserted in every mode. Text and RTF also copy it to the clipboard, while binary
    // leaves the clipboard as it was.
    QTest::newRow("text") << int(ModeText) << true;
    QTest::newRow("binary") << int(ModeBinary) << false;
    QTest::newRow("rtf") << int(ModeRtf) << true;
}

void CalcAsciiTest::asciiCodeZeroByMode()
{
    QFETCH(int, mode);
    QFETCH(bool, onClipboard);
    ToolsRun run;
    FEdit &f = run.start();
    f.SetReadMode(mode);
    // Binary mode inserts only with chkInsert checked. The clipboard is set to "before" first, so
    // the test can tell whether the insertion replaced it.
    if (mode == ModeBinary) f.chkInsert->setChecked(true);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Ascii &a = Ascii::form();
    a.Listasci->setCurrentRow(0);
    QTest::keyClick(a.Listasci, Qt::Key_Return);
    // Text mode edits WinTxt, and both other modes edit WinBin.
    const QString text = mode == ModeText ? f.WinTxt[0]->Text() : f.WinBin[0]->Text();
    QCOMPARE(text, QString(QChar(0)));
    QCOMPARE(QApplication::clipboard()->text(), onClipboard ? QString(QChar(0)) : QStringLiteral("before"));
}

void CalcAsciiTest::asciiBinaryRefusedWithoutInsert()
{
    ToolsRun run;
    FEdit &f = run.start();
    f.SetReadMode(ModeBinary);
    // In binary mode with insert unchecked, Return inserts nothing and beeps exactly once.
    f.chkInsert->setChecked(false);
    Ascii &a = Ascii::form();
    a.Listasci->setCurrentRow(66);
    const int before = platform::beepCount();
    QTest::keyClick(a.Listasci, Qt::Key_Return);
    QVERIFY(f.WinBin[0]->Text().isEmpty());
    QCOMPARE(platform::beepCount(), before + 1);
}

void CalcAsciiTest::asciiEscHidesAndTheMenuShowsAgain()
{
    ToolsRun run;
    FEdit &f = run.start();
    f.mnuAscii->trigger();
    Ascii &a = Ascii::form();
    // The position is saved before Esc. The window must come back to the same place and still be
    // kept on top.
    const QPoint placed = a.pos();
    QTest::keyClick(a.Listasci, Qt::Key_Escape);
    QVERIFY(Ascii::isLoaded());
    QVERIFY(!a.isVisible());
    f.mnuAscii->trigger();
    QVERIFY(a.isVisible());
    QCOMPARE(a.pos(), placed);
    QVERIFY(a.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void CalcAsciiTest::toolWindowsFollowTheMainWindow()
{
    ToolsRun run;
    FEdit &f = run.start();
    f.mnuAscii->trigger();
    f.mnuCalc->trigger();
    // Hiding and restoring work on both tool windows together. After the restore, the calculator's
    // frame ends at the main window's right edge. UnloadToolWindows then unloads both.
    HideToolWindows();
    QVERIFY(!Ascii::form().isVisible());
    QVERIFY(!Calc::form().isVisible());
    RestoreToolWindows();
    QVERIFY(Ascii::form().isVisible());
    QVERIFY(Calc::form().isVisible());
    // Right edges on the main window's right edge.
    const int right = f.frameGeometry().x() + f.frameGeometry().width();
    QCOMPARE(Calc::form().frameGeometry().x() + Calc::form().frameGeometry().width(), right);
    UnloadToolWindows();
    QVERIFY(!Ascii::isLoaded());
    QVERIFY(!Calc::isLoaded());
}

void CalcAsciiTest::escHiddenToolWindowsStayHidden()
{
    ToolsRun run;
    FEdit &f = run.start();
    f.show();
    f.mnuAscii->trigger();
    f.mnuCalc->trigger();
    QTest::keyClick(Ascii::form().Listasci, Qt::Key_Escape);
    typeKeys(Calc::form().pctKeyTrap, QStringLiteral("\x1b"));
    QVERIFY(!Ascii::form().isVisible());
    QVERIFY(!Calc::form().isVisible());
    // Resizing, maximizing, minimizing and restoring the main window leave them hidden.
    f.resize(f.width() + 40, f.height() + 30);
    QCoreApplication::processEvents();
    f.showMaximized();
    QTRY_VERIFY(f.isMaximized());
    f.showMinimized();
    QTRY_VERIFY(f.isMinimized());
    f.showNormal();
    QTRY_VERIFY(!f.isMinimized());
    QCoreApplication::processEvents();
    QVERIFY(!Ascii::form().isVisible());
    QVERIFY(!Calc::form().isVisible());
    // Until the user opens one again: it then follows the main window once more.
    f.mnuCalc->trigger();
    QVERIFY(Calc::form().isVisible());
    f.showMinimized();
    QTRY_VERIFY(!Calc::form().isVisible());
    f.showNormal();
    QTRY_VERIFY(Calc::form().isVisible());
    QVERIFY(!Ascii::form().isVisible());
}

void CalcAsciiTest::toolWindowsTakeTheKeyboard()
{
    ToolsRun run;
    FEdit &f = run.start({run.makeFile(QStringLiteral("letter.txt"), "Dear reader,\r\n")});
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // The window a menu item opens, and the control that then has the keyboard (the print
    // dialog: its chosen option), also when the window is open already behind the editor.
    const auto printOption = [] {
        Prints &p = Prints::form();
        for (QRadioButton *o : {p.Optblock, p.Optsel, p.Optall, p.Optpag})
            if (o->isChecked()) return static_cast<QWidget *>(o);
        return static_cast<QWidget *>(p.cmdPrint);
    };
    // Calculator and print appear twice each so the second trigger covers a window that is already
    // open behind the editor.
    const std::pair<QAction *, std::function<QWidget *()>> tools[] = {
        {f.mnuCalc, [] { return Calc::form().pctKeyTrap; }},
        {f.mnuAscii, [] { return static_cast<QWidget *>(Ascii::form().Listasci); }},
        {f.mnuCalc, [] { return Calc::form().pctKeyTrap; }},
        {f.mnuPrint, printOption},
        {f.mnuPrint, printOption},
    };
    for (const auto &[item, target] : tools) {
        // The main window is made active before each trigger, so every step starts with the editor
        // in front.
        f.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&f));
        item->trigger();
        QWidget *expected = target();
        // The tool's window must become the active window, and the expected control must then
        // receive focus.
        QTRY_COMPARE(QApplication::activeWindow(), expected->window());
        QTRY_COMPARE(QApplication::focusWidget(), expected);
    }
    Prints::unload();
}

QTEST_MAIN(CalcAsciiTest)
#include "calcascii_test.moc"
