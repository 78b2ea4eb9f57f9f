// The margin menus and the margin formatting while typing in a started editor: "12 car" on an
// empty window, the refusals, the fixed window size, the modes where the menus do nothing, and
// typing at the right-margin column (the 5/40/10 example, a line without spaces, Enter padding).

#include "editor/fedit.h"
#include "editor/margins.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/widgets/textbox.h"
#include "tests/support/editorrun.h"

#include <QAction>
#include <QtTest>

namespace {

QString blanks(int n) { return QString(n, u' '); }

}  // namespace

class MarginsTest : public QObject {
    Q_OBJECT

private:
    struct Run : testsupport::EditorRun {
        Run() { start(); }
        platform::TextBox *box() { return form->WinTxt[0]; }
        bool anyRightItemEnabled()
        {
            for (QAction *a : form->mnuDes)
                if (a->isEnabled()) return true;
            return false;
        }
        // Margins as the menus and the first key would leave them, with any left margin.
        void setMargins(int left, int right, int width)
        {
            EditorState &s = State();
            s.LeftMargin[0] = left;
            s.RightMargin[0] = right;
            s.LineWidth = width;
            box()->setText(blanks(left));
            box()->setSelStart(left);
            s.NoAutoIndent = true;
        }
    };

private Q_SLOTS:
    // Checks the 12-column left margin, chosen by mnuSin[3] on an empty window. The right-margin
    // items start disabled. Afterwards the window holds 12 blanks with the caret after them, and
    // the file is not flagged as changed. mnuSin[3] is checked, mnuSin[2] is disabled, and
    // mnuDes[4] is enabled.
    void twelveCarOnAnEmptyWindow()
    {
        Run run;
        QVERIFY(!run.anyRightItemEnabled());
        run.f().mnuSin[3]->trigger();
        QCOMPARE(State().LeftMargin[0], 12);
        QCOMPARE(run.box()->Text(), blanks(12));
        QCOMPARE(run.box()->SelStart(), 12);
        QVERIFY(!run.f().FlagChanged(0));
        QVERIFY(run.f().mnuSin[3]->isChecked());
        QVERIFY(!run.f().mnuSin[2]->isEnabled());
        QVERIFY(run.f().mnuDes[4]->isEnabled());
    }

    // A left margin chosen while the window already holds text is refused: it gives exactly one
    // beep, and both the margin and the text stay as they were.
    void aMarginOnAWindowWithTextBeeps()
    {
        Run run;
        run.box()->setText(QStringLiteral("text"));
        const int beeps = platform::beepCount();
        mnuSin_Click(2);
        QCOMPARE(platform::beepCount(), beeps + 1);
        QCOMPARE(State().LeftMargin[0], 0);
        QCOMPARE(run.box()->Text(), QStringLiteral("text"));
    }

    // With a left margin set, mnuDes_Click(2) gives a right margin of 8. That removes the size
    // commands, makes the minimum and maximum sizes equal, drops the maximize button and disables
    // mnuDes[3]. mnuDes_Click(0) brings the right margin back to 0 and undoes all of this.
    void rightMarginFixesTheWindowSizeUntilNone()
    {
        Run run;
        run.f().show();
        mnuSin_Click(1);
        mnuDes_Click(2);
        QCOMPARE(State().RightMargin[0], 8);
        QVERIFY(SizeCommandsRemoved());
        QCOMPARE(run.f().minimumSize(), run.f().maximumSize());
        QVERIFY(!(run.f().windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(run.f().mnuDes[2]->isChecked());
        QVERIFY(!run.f().mnuDes[3]->isEnabled());
        mnuDes_Click(0);
        QCOMPARE(State().RightMargin[0], 0);
        QVERIFY(!SizeCommandsRemoved());
        QVERIFY(run.f().minimumSize() != run.f().maximumSize());
        // ResetMargAll gives everything back and disables the right menu again.
        mnuDes_Click(3);
        ResetMargAll();
        QVERIFY(!SizeCommandsRemoved());
        QCOMPARE(State().LeftMargin[0], 0);
        QCOMPARE(State().LineWidth, 0);
        QVERIFY(!run.anyRightItemEnabled());
    }

    void theMenusDoNothingOutsideText()
    {
        // BINARY and RTF both get a fresh run, and in each the clicks must leave both margins at 0
        // and the size commands in place.
        for (int mode : {int(ModeBinary), int(ModeRtf)}) {
            Run run;
            run.f().SetReadMode(mode);
            mnuSin_Click(2);
            mnuDes_Click(2);
            QCOMPARE(State().LeftMargin[0], 0);
            QCOMPARE(State().RightMargin[0], 0);
            QVERIFY(!SizeCommandsRemoved());
        }
    }

    void typingJustifiesTheFiveFortyTenExample()
    {
        Run run;
        // With margins 5 and 10 in a width of 40, the right-margin column is 40 - 10 = 30. "The
        // quick brown fox jumps" is 25 characters, so after the 5 blanks the line ends exactly at
        // column 30.
        run.setMargins(5, 10, 40);
        QTest::keyClicks(run.box(), QStringLiteral("The quick brown fox jumps"));
        QCOMPARE(run.box()->Text(), blanks(5) + QStringLiteral("The quick brown fox jumps"));
        QTest::keyClicks(run.box(), QStringLiteral("x"));
        // Typing "x" moves "jumps" down to a new line behind 5 blanks. "The quick brown fox" (19
        // characters, 3 gaps) is stretched to 25 by adding 6 spaces, 2 to each gap.
        QCOMPARE(run.box()->Text(), blanks(5) + QStringLiteral("The   quick   brown   fox\r\n") + blanks(5)
                                        + QStringLiteral("jumpsx"));
        // After the justification the caret must end at the end of the text, so that typing goes
        // on after "jumpsx".
        QCOMPARE(run.box()->SelStart(), run.box()->textLength());
    }

    void aKeyWaitingDuringTheJustificationGoesInOnce()
    {
        Run run;
        run.setMargins(5, 10, 40);
        QTest::keyClicks(run.box(), QStringLiteral("The quick brown fox jumps"));
        // The next key is already waiting when "x" reaches the right-margin column.
        QCoreApplication::postEvent(run.box(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier,
                                                             QStringLiteral("y")));
        QTest::keyClicks(run.box(), QStringLiteral("x"));
        // The posted "y" is delivered here. The expected "jumpsxy" has a single "y", so the
        // waiting key is neither lost nor typed twice.
        QCoreApplication::processEvents();
        QCOMPARE(run.box()->Text(), blanks(5) + QStringLiteral("The   quick   brown   fox\r\n") + blanks(5)
                                        + QStringLiteral("jumpsxy"));
    }

    void aLineWithoutSpacesIsBrokenAtTheCaret()
    {
        Run run;
        run.setMargins(5, 10, 40);
        // 25 letters with no space fill the line up to column 30, so the next letter has no word
        // to break at.
        QTest::keyClicks(run.box(), QString(25, u'a') + QStringLiteral("b"));
        // The line is broken where the caret was: the "b" starts the new line after the 5-blank
        // left margin.
        QCOMPARE(run.box()->Text(), blanks(5) + QString(25, u'a') + QStringLiteral("\r\n") + blanks(5) + QStringLiteral("b"));
    }

    void enterPadsToTheRightMarginAndIndents()
    {
        Run run;
        // With margins 4 and 8 in 40, Enter pads "abc" with 25 blanks so the line reaches column 4
        // + 3 + 25 = 32 = 40 - 8. It then adds CRLF and a 4-blank indent.
        run.setMargins(4, 8, 40);
        QTest::keyClicks(run.box(), QStringLiteral("abc"));
        QTest::keyClick(run.box(), Qt::Key_Return);
        QCOMPARE(run.box()->Text(), blanks(4) + QStringLiteral("abc") + blanks(25) + QStringLiteral("\r\n") + blanks(4));
    }

    void withoutARightMarginEnterOnlyIndents()
    {
        Run run;
        run.setMargins(4, 0, 40);
        QTest::keyClicks(run.box(), QStringLiteral("abc"));
        QTest::keyClick(run.box(), Qt::Key_Return);
        QCOMPARE(run.box()->Text(), blanks(4) + QStringLiteral("abc\r\n") + blanks(4));
        // Past column L nothing is justified without a right margin.
        QTest::keyClicks(run.box(), QString(40, u'z'));
        // The first line with its CRLF takes indices 0–8, and the indent takes 9–12. So mid(12)
        // skips the first line's "\r", and any "\r" found after it would be a break made while
        // typing the 40 z's.
        QVERIFY(!run.box()->Text().mid(12).contains(u'\r'));
    }

    void theWidthIsMeasuredOnceBothMarginsAreSetOnABlankWindow()
    {
        Run run;
        run.f().show();
        // The window is shown so that GetClientCar has a real client area to measure. The test
        // needs that value to be positive.
        QVERIFY(GetClientCar() > 0);
        mnuSin_Click(1);
        mnuDes_Click(1);
        // Setting both margins alone leaves LineWidth at 0. Only the first key typed stores the
        // measured width.
        QCOMPARE(State().LineWidth, 0);
        QTest::keyClicks(run.box(), QStringLiteral("a"));
        QCOMPARE(State().LineWidth, GetClientCar());
        // A maximized window is measured in its normal state.
        ResetMargAll();
        run.f().showMaximized();
        QCoreApplication::processEvents();
        // Measuring the width of a maximized window must leave it no longer maximized.
        GetWindowLineWidth();
        QVERIFY(!run.f().isMaximized());
    }
};

// QTest runs every private slot in order. The .moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_MAIN(MarginsTest)
#include "margins_test.moc"
