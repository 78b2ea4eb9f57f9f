/*
 * Exercises the platform's question layer: a scripted asker that hands out queued answers and
 * records each question, a beep counter, the answers given when no asker is installed, and the
 * bounded AskAgain loop. The installed asker and the beep count are shared by the whole run, so
 * the beep test checks only an increase and the fallback test clears the asker itself before
 * asking.
 */
#include "platform/core/asker.h"

#include <gtest/gtest.h>

using MsgAnswer = platform::MsgAnswer;

using namespace platform;

TEST(Asker, ScriptedAnswersInOrderAndRecordsQuestions)
{
    // Only one button is queued, so the second question below runs past the end of the script.
    ScopedScriptedAsker script;
    script.pushButton(MsgAnswer::No);
    EXPECT_EQ(systemMessageBox(QStringLiteral("Save?"), QStringLiteral("Korvan"), sysmsg::YesNoCancel),
              MsgAnswer::No);
    // With the queue empty the script answers Ok, although this box offers Yes, No and Cancel.
    EXPECT_EQ(systemMessageBox(QStringLiteral("Again?"), QStringLiteral("Korvan"), sysmsg::YesNoCancel),
              MsgAnswer::Ok);  // default
    // Both questions are recorded in the order asked, the one that got the default answer
    // included.
    ASSERT_EQ(script.questions().size(), 2u);
    EXPECT_EQ(script.questions()[0].text, QStringLiteral("Save?"));
    EXPECT_EQ(script.questions()[0].type, Question::Type::SystemMessageBox);
}

TEST(Asker, BeepsAreCounted)
{
    // Other tests may already have beeped, so the count is read first and only the increase is
    // checked.
    const int before = beepCount();
    beep();
    beep();
    EXPECT_EQ(beepCount(), before + 2);
}

// Without an asker nobody answers: Cancel (No) wherever the question offers it, so that a
// question repeated on OK cannot go on for ever.
TEST(Asker, FallbackCancelsWhereItCan)
{
    setAsker(nullptr);
    const struct {
        Question::Type type;
        int kind;
        // The kind is a MsgKind passed through toInt for MessageBox, and sysmsg flags for
        // SystemMessageBox; adding an icon flag must not change the answer, and a YesNo box with
        // no Cancel falls back to No.
        MsgAnswer button;
    } cases[] = {
        {Question::Type::MessageBox, toInt(MsgKind::Information), MsgAnswer::Ok},
        {Question::Type::MessageBox, toInt(MsgKind::Error), MsgAnswer::Ok},
        {Question::Type::MessageBox, toInt(MsgKind::OkCancel), MsgAnswer::Cancel},
        {Question::Type::MessageBox, toInt(MsgKind::YesNoCancel), MsgAnswer::Cancel},
        {Question::Type::SystemMessageBox, sysmsg::Ok, MsgAnswer::Ok},
        {Question::Type::SystemMessageBox, sysmsg::OkCancel + sysmsg::IconExclamation, MsgAnswer::Cancel},
        {Question::Type::SystemMessageBox, sysmsg::YesNoCancel, MsgAnswer::Cancel},
        {Question::Type::SystemMessageBox, sysmsg::YesNo + sysmsg::IconQuestion, MsgAnswer::No},
        {Question::Type::InputBox, 0, MsgAnswer::Cancel},
        {Question::Type::OpenFileName, 0, MsgAnswer::Cancel},
        {Question::Type::SaveFileName, 0, MsgAnswer::Cancel},
        {Question::Type::Print, 0, MsgAnswer::Cancel},
    };
    for (const auto &c : cases) {
        Question q;
        q.type = c.type;
        q.kind = c.kind;
        // A default text is set so that the check below shows a cancelled question returns an
        // empty text rather than this default.
        q.defaultText = QStringLiteral("name");
        const Answer a = asker().ask(q);
        EXPECT_EQ(a.button, c.button) << int(c.type) << " kind " << c.kind;
        if (a.button == MsgAnswer::Cancel) {
            EXPECT_TRUE(a.text.isEmpty());
        }
    }
}

TEST(Asker, AskAgainEndsAfterItsRounds)
{
    // another() counts its own rounds: it is true exactly MaxRounds times and false from then on.
    AskAgain rounds;
    int asked = 0;
    while (rounds.another()) ++asked;
    EXPECT_EQ(asked, AskAgain::MaxRounds);
    EXPECT_FALSE(rounds.another());
}
