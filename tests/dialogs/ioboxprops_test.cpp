/*
 * Tests IoboxProps, the state record behind a message or input box, without any widgets. Each test
 * builds its own props, so no state is shared between tests. The tests cover the "number,label"
 * tag that records an answer and the fallback caption. They check which keys each CarType lets
 * through and how the field switches between the plain and 16-bit pattern forms as Binary changes.
 * They also check how OK, Cancel, a round trip through a Question, and answers taken back from a
 * box update the record.
 */
#include "dialogs/core/ioboxprops.h"

#include <gtest/gtest.h>

using MsgKind = platform::MsgKind;

namespace {

using platform::Answer;
using platform::MsgAnswer;
using platform::Question;

// Each answer's number travels with its label: OK is 1, Cancel 2, Yes 6 and No 7. TaggedAnswer
// parses the number back, and a fresh record gives None.
TEST(IoboxProps, TaggedCarriesTheAnswerNumber)
{
    IoboxProps p;
    EXPECT_EQ(p.TaggedAnswer(), MsgAnswer::None);
    const std::pair<MsgAnswer, const char *> answers[] = {
        {MsgAnswer::Ok, "1,OK"}, {MsgAnswer::Cancel, "2,Cancel"}, {MsgAnswer::Yes, "6,Yes"}, {MsgAnswer::No, "7,No"}};
    for (const auto &[button, tagged] : answers) {
        p.SetTagged(button);
        EXPECT_EQ(p.Tagged, QString::fromLatin1(tagged));
        EXPECT_EQ(p.TaggedAnswer(), button);
    }
    p.SetTagged(MsgAnswer::None);  // no answer of its own: the previous one stays
    EXPECT_EQ(p.Tagged, QStringLiteral("7,No"));
}

// An empty Title makes Caption fall back to the application's own title, so a caller can leave
// Title blank.
TEST(IoboxProps, EmptyTitleGivesTheApplicationTitle)
{
    IoboxProps p;
    p.Title = QStringLiteral("Find");
    EXPECT_EQ(p.Caption(), QStringLiteral("Find"));
    p.Title.clear();
    EXPECT_EQ(p.Caption(), QStringLiteral("Korvan6"));
}

struct KeyCase {
    int carType;
    int key;
    bool accepted;
};

// CarType 0 behaves like 1 and lets every key through. Under 2 only letters pass, so digits,
// space, Backspace (code 8) and a code above 127 are refused. Under 3 only digits pass, so minus,
// the point and Backspace are refused as well.
TEST(IoboxProps, KeyFilters)
{
    const KeyCase cases[] = {
        {1, 'a', true}, {1, '5', true},  {1, 8, true},   {1, '$', true},  {0, 'x', true},
        {2, 'A', true}, {2, 'z', true},  {2, '5', false}, {2, 8, false},  {2, ' ', false},
        {2, 0xE9, false},
        {3, '0', true}, {3, '9', true},  {3, 'a', false}, {3, 8, false},  {3, '-', false},
        {3, '.', false},
    };
    for (const KeyCase &c : cases) {
        IoboxProps p;
        p.CarType = c.carType;
        EXPECT_EQ(p.AcceptsKey(c.key), c.accepted) << c.carType << " " << c.key;
    }
}

// LoadInput picks the field text by Binary. Under 1 it takes the plain form of the remembered
// 16-bit pattern and stores it in Ansicode, and under 2 it encodes Ansicode into Unicode. A
// non-empty Default beats both. With Binary 0 the remembered patterns are ignored, so the result
// is empty and nothing is copied.
TEST(IoboxProps, LoadingSelectsTheOptionsAsBinarySays)
{
    IoboxProps p;
    p.Binary = 1;
    p.Unicode = QStringLiteral("$65$0$66$0");
    EXPECT_EQ(p.LoadInput(), QStringLiteral("AB"));  // the plain form of the last pattern
    EXPECT_EQ(p.Ansicode, QStringLiteral("AB"));

    p.Default = QStringLiteral("given");
    EXPECT_EQ(p.LoadInput(), QStringLiteral("given"));

    IoboxProps u;
    u.Binary = 2;
    u.Ansicode = QStringLiteral("AB");
    EXPECT_EQ(u.LoadInput(), QStringLiteral("$65$0$66$0"));
    EXPECT_EQ(u.Unicode, QStringLiteral("$65$0$66$0"));

    IoboxProps none;
    none.Unicode = QStringLiteral("$65$0");
    EXPECT_EQ(none.LoadInput(), QString());
    EXPECT_EQ(none.Ansicode, QString());
}

TEST(IoboxProps, SelectionSteps)
{
    IoboxProps p;
    // SelectUnicode and SelectAnsi each convert the field, set Binary to 2 or 1, and remember both
    // forms. This lets a later switch back recover the other form.
    EXPECT_EQ(p.SelectUnicode(QStringLiteral("AB")), QStringLiteral("$65$0$66$0"));
    EXPECT_EQ(p.Binary, 2);
    EXPECT_EQ(p.Ansicode, QStringLiteral("AB"));
    EXPECT_EQ(p.SelectAnsi(QStringLiteral("$67$0")), QStringLiteral("C"));
    EXPECT_EQ(p.Binary, 1);
    EXPECT_EQ(p.Unicode, QStringLiteral("$67$0"));
    EXPECT_EQ(p.Ansicode, QStringLiteral("C"));
    // A field holding "$" is not taken as a plain pattern: the last plain form is encoded.
    EXPECT_EQ(p.SelectUnicode(QStringLiteral("x$y")), QStringLiteral("$67$0"));
    // A plain field with nothing remembered stays as it is.
    IoboxProps q;
    // With no remembered pattern the field passes through unchanged, and an empty field stays
    // empty.
    EXPECT_EQ(q.SelectAnsi(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(q.SelectUnicode(QString()), QString());
}

TEST(IoboxProps, OkAndCancel)
{
    IoboxProps p;
    p.Binary = 1;
    // InputOk stores the field as Default, tags "1,OK" and records the two check boxes. Under
    // Binary 1 the text is also copied into Ansicode.
    p.InputOk(QStringLiteral("text"), true, false);
    EXPECT_EQ(p.Tagged, QStringLiteral("1,OK"));
    EXPECT_EQ(p.Default, QStringLiteral("text"));
    EXPECT_EQ(p.Verify, 1);
    EXPECT_EQ(p.Casesv, 0);
    EXPECT_EQ(p.Ansicode, QStringLiteral("text"));

    IoboxProps u;
    u.Binary = 2;
    // Under Binary 2 the plain field is encoded into Unicode, while Default keeps the plain "AB".
    u.InputOk(QStringLiteral("AB"), false, true);
    EXPECT_EQ(u.Unicode, QStringLiteral("$65$0$66$0"));
    EXPECT_EQ(u.Default, QStringLiteral("AB"));

    // Cancel clears Default and Verify and tags "2,Cancel", but leaves Casesv alone.
    u.InputCancel();
    EXPECT_EQ(u.Tagged, QStringLiteral("2,Cancel"));
    EXPECT_EQ(u.Default, QString());
    EXPECT_EQ(u.Verify, 0);
    EXPECT_EQ(u.Casesv, 1);  // untouched by Cancel
}

TEST(IoboxProps, QuestionCarriesTheBox)
{
    IoboxProps p;
    p.BoxType = IoboxProps::InputBox;
    p.Prompt = QStringLiteral("STRING TO FIND:");
    p.Title = QStringLiteral("Find");
    p.Default = QStringLiteral("abc");
    p.Verify = 1;
    p.Casesv = 1;
    p.Binary = 2;
    p.CarType = 3;
    p.pLeft = 1500;
    p.pTop = 30;
    p.Unicode = QStringLiteral("$65$0");
    // ToQuestion sends the field text, not Default, as defaultText. The whole record rides along,
    // so FromQuestion gives back Default "abc" rather than "field".
    const Question q = p.ToQuestion(true, QStringLiteral("field"));
    EXPECT_EQ(q.type, Question::Type::InputBox);
    EXPECT_EQ(q.text, p.Prompt);
    EXPECT_EQ(q.title, QStringLiteral("Find"));
    EXPECT_EQ(q.defaultText, QStringLiteral("field"));
    EXPECT_TRUE(q.extra.value(QStringLiteral("modal")).toBool());

    const IoboxProps back = IoboxProps::FromQuestion(q);
    EXPECT_EQ(back.BoxType, IoboxProps::InputBox);
    EXPECT_EQ(back.Prompt, p.Prompt);
    EXPECT_EQ(back.Default, p.Default);
    EXPECT_EQ(back.Verify, 1);
    EXPECT_EQ(back.Casesv, 1);
    EXPECT_EQ(back.Binary, 2);
    EXPECT_EQ(back.CarType, 3);
    EXPECT_EQ(back.pLeft, 1500);
    EXPECT_EQ(back.pTop, 30);
    EXPECT_EQ(back.Unicode, p.Unicode);

    IoboxProps m;
    m.BoxType = IoboxProps::MessageBox;
    m.Msgtext = QStringLiteral("Saved");
    m.MsgType = 5;
    // MsgType 5 maps to the YesNoCancel kind, and passing false leaves the "modal" flag off.
    const Question mq = m.ToQuestion(false);
    EXPECT_EQ(mq.type, Question::Type::MessageBox);
    EXPECT_EQ(mq.text, QStringLiteral("Saved"));
    EXPECT_EQ(mq.msgKind(), MsgKind::YesNoCancel);
    EXPECT_FALSE(mq.extra.value(QStringLiteral("modal")).toBool());
    EXPECT_EQ(IoboxProps::FromQuestion(mq).Msgtext, QStringLiteral("Saved"));
}

TEST(IoboxProps, TakingAnAnswerThatOnlyNamesAButton)
{
    // A box left as shown: the visible check boxes were checked.
    IoboxProps p;
    p.Verify = 1;
    p.Casesv = 0;
    // An answer with an empty value map keeps the current check box flags.
    p.TakeInputAnswer(Answer{MsgAnswer::Ok, QStringLiteral("new"), {}});
    EXPECT_EQ(p.Default, QStringLiteral("new"));
    EXPECT_EQ(p.Verify, 1);
    EXPECT_EQ(p.Casesv, 0);

    // A 16-bit pattern always checks "&Match Case".
    IoboxProps u;
    u.Binary = 2;
    // Binary 2 forces Casesv to 1 and encodes the text into Unicode.
    u.TakeInputAnswer(Answer{MsgAnswer::Ok, QStringLiteral("AB"), {}});
    EXPECT_EQ(u.Casesv, 1);
    EXPECT_EQ(u.Unicode, QStringLiteral("$65$0$66$0"));

    // Explicit check box states win.
    IoboxProps e;
    e.Verify = 1;
    e.Casesv = 1;
    e.TakeInputAnswer(Answer{MsgAnswer::Ok, QStringLiteral("x"),
                             QVariantMap{{QStringLiteral("Verify"), 0}, {QStringLiteral("Casesv"), 0}}});
    EXPECT_EQ(e.Verify, 0);
    EXPECT_EQ(e.Casesv, 0);

    // A Cancel answer ignores its text and clears Default.
    e.TakeInputAnswer(Answer{MsgAnswer::Cancel, QStringLiteral("ignored"), {}});
    EXPECT_EQ(e.Tagged, QStringLiteral("2,Cancel"));
    EXPECT_EQ(e.Default, QString());

    IoboxProps m;
    m.pLeft = 10;
    // TakeMessageAnswer copies pLeft and pTop only when the map holds them, so the later No answer
    // keeps 900.
    m.TakeMessageAnswer(Answer{MsgAnswer::Yes, {}, QVariantMap{{QStringLiteral("pLeft"), 900}, {QStringLiteral("pTop"), 45}}});
    EXPECT_EQ(m.Tagged, QStringLiteral("6,Yes"));
    EXPECT_EQ(m.pLeft, 900);
    EXPECT_EQ(m.pTop, 45);
    m.TakeMessageAnswer(Answer{MsgAnswer::No, {}, {}});
    EXPECT_EQ(m.pLeft, 900);
    EXPECT_EQ(m.TaggedAnswer(), MsgAnswer::No);
}

TEST(IoboxProps, AnAnswerOfTheBoxItselfIsTakenOverUnchanged)
{
    // The box already ran its OK step on its copy; taking its answer over gives the same state.
    IoboxProps box;
    // The box runs InputOk on its own copy and then builds the Answer. A second record with the
    // same Binary that takes that answer ends up with the same tag, Default and both pattern
    // forms.
    box.Binary = 2;
    box.InputOk(QStringLiteral("AB"), false, true);
    const Answer a = box.ToAnswer(QStringLiteral("AB"), false, true);

    IoboxProps live;
    live.Binary = 2;
    live.TakeInputAnswer(a);
    EXPECT_EQ(live.Tagged, box.Tagged);
    EXPECT_EQ(live.Default, box.Default);
    EXPECT_EQ(live.Unicode, box.Unicode);
    EXPECT_EQ(live.Ansicode, box.Ansicode);
    EXPECT_EQ(live.Casesv, 1);
    EXPECT_EQ(live.Verify, 0);
}

}  // namespace
