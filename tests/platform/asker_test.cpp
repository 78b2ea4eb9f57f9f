#include "platform/core/asker.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Asker, ScriptedAnswersInOrderAndRecordsQuestions)
{
    ScopedScriptedAsker script;
    script.pushButton(MsgAnswer::No);
    EXPECT_EQ(systemMessageBox(QStringLiteral("Save?"), QStringLiteral("Korvan"), sysmsg::YesNoCancel),
              MsgAnswer::No);
    EXPECT_EQ(systemMessageBox(QStringLiteral("Again?"), QStringLiteral("Korvan"), sysmsg::YesNoCancel),
              MsgAnswer::Ok);  // default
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
