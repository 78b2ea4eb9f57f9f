#include "platform/core/asker.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Asker, ScriptedAnswersInOrderAndRecordsQuestions)
{
    ScopedScriptedAsker script;
    script.pushButton(7);
    EXPECT_EQ(systemMessageBox(QStringLiteral("Save?"), QStringLiteral("Korvan"), 3), 7);
    EXPECT_EQ(systemMessageBox(QStringLiteral("Again?"), QStringLiteral("Korvan"), 3), 1); // default
    ASSERT_EQ(script.questions().size(), 2u);
    EXPECT_EQ(script.questions()[0].text, QStringLiteral("Save?"));
    EXPECT_EQ(script.questions()[0].type, Question::Type::SystemMessageBox);
}

TEST(Asker, BeepsAreCounted)
{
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
        int button;
    } cases[] = {
        {Question::Type::MessageBox, 1, 1},        {Question::Type::MessageBox, 3, 1},
        {Question::Type::MessageBox, 4, 2},        {Question::Type::MessageBox, 5, 2},
        {Question::Type::SystemMessageBox, 0, 1},  {Question::Type::SystemMessageBox, 1 + 48, 2},
        {Question::Type::SystemMessageBox, 3, 2},  {Question::Type::SystemMessageBox, 4 + 32, 7},
        {Question::Type::InputBox, 0, 2},          {Question::Type::OpenFileName, 0, 2},
        {Question::Type::SaveFileName, 0, 2},      {Question::Type::Print, 0, 2},
    };
    for (const auto &c : cases) {
        Question q;
        q.type = c.type;
        q.kind = c.kind;
        q.defaultText = QStringLiteral("name");
        const Answer a = asker().ask(q);
        EXPECT_EQ(a.button, c.button) << int(c.type) << " kind " << c.kind;
        if (a.button == 2) {
            EXPECT_TRUE(a.text.isEmpty());
        }
    }
}

TEST(Asker, AskAgainEndsAfterItsRounds)
{
    AskAgain rounds;
    int asked = 0;
    while (rounds.another()) ++asked;
    EXPECT_EQ(asked, AskAgain::MaxRounds);
    EXPECT_FALSE(rounds.another());
}
