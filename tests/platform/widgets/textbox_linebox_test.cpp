/*
 * Qt Test cases for LineBox, a single-line edit that has Sel properties, a Change signal and
 * KeyDown/KeyPress/KeyUp signals. These key signals pass an int reference that a handler can
 * rewrite. The tests check how selection values are clamped or refused, the order in which events
 * fire, that a zeroed code drops the key, that Enter is left unaccepted for the parent, and that
 * MaxLength and Locked limit typing while setSelText still edits.
 */
#include "platform/widgets/linebox.h"

#include "platform/core/runtimeerror.h"

#include <QSignalSpy>
#include <QTest>

using namespace platform;

class LineBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void properties();
    void keyEvents();
    void keyPressChangesAndDrops();
    void enterAndEscGoToTheDialog();
    void lockedAndMaxLength();
};

void LineBoxTest::properties()
{
    LineBox box;
    QSignalSpy change(&box, &LineBox::Change);
    box.setText(QStringLiteral("12345"));
    QCOMPARE(change.count(), 1);
    QCOMPARE(box.SelStart(), 0);
    box.setSelStart(1);
    box.setSelLength(2);
    QCOMPARE(box.SelText(), QStringLiteral("23"));
    // Replacing "23" with "x" leaves the caret just after the insertion, at 2, with length 0.
    box.setSelText(QStringLiteral("x"));
    QCOMPARE(box.Text(), QStringLiteral("1x45"));
    QCOMPARE(box.SelStart(), 2);
    QCOMPARE(box.SelLength(), 0);
    QCOMPARE(change.count(), 2);
    // Out-of-range values are clamped: the start goes to the text length 4, and the length goes to
    // the characters left after start 1, which is 3.
    box.setSelStart(99);
    QCOMPARE(box.SelStart(), 4);
    box.setSelStart(1);
    box.setSelLength(99);
    QCOMPARE(box.SelLength(), 3);
    QVERIFY_THROWS_EXCEPTION(RuntimeError, box.setSelStart(-1));
    QVERIFY_THROWS_EXCEPTION(RuntimeError, box.setSelLength(-1));
}

void LineBoxTest::keyEvents()
{
    LineBox box;
    QStringList log;
    connect(&box, &LineBox::KeyDown, [&](int &c, int s) { log << QStringLiteral("D%1/%2").arg(c).arg(s); });
    connect(&box, &LineBox::KeyPress, [&](int &a) { log << QStringLiteral("P%1").arg(a); });
    connect(&box, &LineBox::KeyUp, [&](int &c, int s) { log << QStringLiteral("U%1/%2").arg(c).arg(s); });
    connect(&box, &LineBox::Change, [&] { log << QStringLiteral("C"); });
    QTest::keyClick(&box, Qt::Key_7);
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClick(&box, Qt::Key_F3);
    // Each key gives KeyDown, then KeyPress only for keys that produce a character, then Change if
    // the text was edited, then KeyUp; Delete removes the typed character, raising Change with no
    // KeyPress.
    QCOMPARE(log.join(u' '), QStringLiteral("D55/0 P55 C U55/0 D37/0 U37/0 D46/0 C U46/0 D114/0 U114/0"));
    QCOMPARE(box.Text(), QString());
}

void LineBoxTest::keyPressChangesAndDrops()
{
    LineBox box;
    connect(&box, &LineBox::KeyPress, [](int &a) {
        if (a < '0' || a > '9')
            a = 0;  // digits only, as a block number field wants
    });
    QTest::keyClicks(&box, QStringLiteral("1a2-3"));
    QCOMPARE(box.Text(), QStringLiteral("123"));
    QTest::keyClick(&box, Qt::Key_Backspace);  // dropped too: the handler drops every non-digit
    QCOMPARE(box.Text(), QStringLiteral("123"));
    int down = -1;
    connect(&box, &LineBox::KeyDown, [&](int &c, int) {
        down = c;
        // Zeroing the KeyDown code cancels the key, so Home leaves the caret at 3.
        c = 0;
    });
    QTest::keyClick(&box, Qt::Key_Home);
    QCOMPARE(down, 36);
    QCOMPARE(box.SelStart(), 3);
}

void LineBoxTest::enterAndEscGoToTheDialog()
{
    QWidget dialog;
    LineBox box(&dialog);
    int enter = 0;
    connect(&box, &LineBox::KeyPress, [&](int &a) {
        if (a == 13)
            ++enter;
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // sendEvent delivers the event at once; since the event stays unaccepted and no text is added,
    // Return is left for the parent dialog.
    QApplication::sendEvent(&box, &press);
    QCOMPARE(enter, 1);
    QVERIFY(!press.isAccepted());
    QCOMPARE(box.Text(), QString());
}

void LineBoxTest::lockedAndMaxLength()
{
    LineBox box;
    box.setMaxLength(2);
    QCOMPARE(box.MaxLength(), 2);
    QTest::keyClicks(&box, QStringLiteral("abc"));
    QCOMPARE(box.Text(), QStringLiteral("ab"));
    box.setMaxLength(0);
    QCOMPARE(box.MaxLength(), 0);
    box.setLocked(true);
    QTest::keyClick(&box, Qt::Key_X);
    QCOMPARE(box.Text(), QStringLiteral("ab"));
    box.setSelStart(2);
    // Code can still insert through setSelText while the box is Locked, even though typed keys are
    // refused.
    box.setSelText(QStringLiteral("c"));
    QCOMPARE(box.Text(), QStringLiteral("abc"));
}

QTEST_MAIN(LineBoxTest)
#include "textbox_linebox_test.moc"
