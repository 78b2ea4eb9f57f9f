/*
 * Checks the calculator engine by typing key sequences through the same key-to-action mapping the
 * keyboard uses, then comparing the readout, the notices raised and the engine's state. The `type`
 * helper turns each character into a CalcKeyAction and sends it to digit, operatorKey,
 * decimalPoint, percent, cancelEntry or cancel. A parameterised suite runs many sequences under a
 * given decimal separator. Single tests cover division by zero, percent, cancel, overflow and the
 * key mapping, and the last two test the number reader LeadingNumber and the number writer
 * GeneralNumberText.
 */
#include "tools/core/calcengine.h"
#include "tools/core/valnumber.h"

#include "platform/core/runtimeerror.h"

#include <gtest/gtest.h>

namespace {

using Kind = CalcEngine::Notice::Kind;

// Types a key sequence the way the keyboard does and returns the notices raised.
std::vector<CalcEngine::Notice> type(CalcEngine &calc, const std::string &keys)
{
    // Only operator and percent keys return a notice, so the vector holds one entry per such key,
    // in typing order.
    std::vector<CalcEngine::Notice> notices;
    for (const char k : keys) {
        const CalcKeyAction a = CalcKeyFor(k);
        switch (a.kind) {
        case CalcKeyAction::Kind::Digit: calc.digit(a.index); break;
        case CalcKeyAction::Kind::Operator: notices.push_back(calc.operatorKey(a.index)); break;
        case CalcKeyAction::Kind::DecimalPoint: calc.decimalPoint(); break;
        case CalcKeyAction::Kind::Percent: notices.push_back(calc.percent()); break;
        case CalcKeyAction::Kind::CancelEntry: calc.cancelEntry(); break;
        case CalcKeyAction::Kind::Cancel: calc.cancel(); break;
        // Keys mapped to Beep or Hide land here, so a sequence holding such a key fails the test
        // instead of being skipped silently.
        default: ADD_FAILURE() << "key " << k << " has no calculator action"; break;
        }
    }
    return notices;
}

// One parameter row: the keys typed, the separator given to the engine, and the readout expected
// afterwards.
struct Sequence {
    const char *keys;
    char separator;
    const char *readout;
};

class CalcSequences : public ::testing::TestWithParam<Sequence> {};

TEST_P(CalcSequences, ShowTheReadout)
{
    const Sequence s = GetParam();
    CalcEngine calc(QChar(s.separator));
    // Every notice must be Kind::None, so none of these sequences may raise an information or
    // error notice.
    for (const auto &n : type(calc, s.keys)) EXPECT_EQ(n.kind, Kind::None) << s.keys;
    EXPECT_EQ(calc.readout(), QString::fromUtf8(s.readout)) << s.keys;
}

// Worked cases: "12+3==" still shows 15, so a second equals does not add 3 again; "2+3*4=" gives
// 20 because operations run left to right (2+3=5, then 5*4); "1..5" and "1.5." ignore a second
// point; "3+." starts a new number as "0."; results drop the leading zero (".75", "-.5") and
// switch to exponent form at 1E+16 and at 1E-05.
INSTANTIATE_TEST_SUITE_P(
    Keys, CalcSequences,
    ::testing::Values(
        Sequence{"12+3=", '.', "15"}, Sequence{"12+3==", '.', "15"}, Sequence{"12+3\r", '.', "15"},
        Sequence{"7-10=", '.', "-3"}, Sequence{"6*7=", '.', "42"}, Sequence{"1/3=", '.', ".333333333333333"},
        Sequence{"2/3=", '.', ".666666666666667"}, Sequence{"1.5*2=", '.', "3"},
        Sequence{"1,5*2=", ',', "3"}, Sequence{"0,5+0,25=", ',', ",75"}, Sequence{"0.5+0.25=", '.', ".75"},
        Sequence{"0-0.5=", '.', "-.5"}, Sequence{"1..5", '.', "1.5"}, Sequence{"1.5.", '.', "1.5"},
        Sequence{"3+.", '.', "0."}, Sequence{"3+,", ',', "0,"}, Sequence{"3+.5=", '.', "3.5"},
        Sequence{"50%", '.', ".5"}, Sequence{"50%", ',', ",5"}, Sequence{"007", '.', "7"},
        Sequence{"100000000*100000000=", '.', "1E+16"}, Sequence{"1/100000=", '.', "1E-05"},
        Sequence{"123456789012345", '.', "123456789012345"}, Sequence{"5+3\b", '.', "0"},
        Sequence{"5+3\x7f", '.', "0"}, Sequence{"2+3*4=", '.', "20"}));

// "8/0=" yields two notices, one for '/' and one for '='; only the second carries the information,
// and both the readout and the accumulator return to 8.
TEST(CalcEngine, DivisionByZeroKeepsTheAccumulator)
{
    CalcEngine calc;
    const auto notices = type(calc, "8/0=");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], (CalcEngine::Notice{Kind::Information, QStringLiteral("Division by zero.")}));
    EXPECT_EQ(calc.readout(), QStringLiteral("8"));
    EXPECT_EQ(calc.accumulator(), 8.0);
}

// With + pending, 50% turns the entry into .5 (50/100) instead of a share of 200, and the + stays
// pending, so = then gives 200 + .5 = 200.5.
TEST(CalcEngine, PercentLeavesThePendingOperation)
{
    CalcEngine calc;
    type(calc, "200+50%");
    EXPECT_EQ(calc.readout(), QStringLiteral(".5"));
    EXPECT_EQ(calc.pendingOperator(), QStringLiteral("+"));
    EXPECT_EQ(calc.operandCount(), 1);
    type(calc, "=");
    EXPECT_EQ(calc.readout(), QStringLiteral("200.5"));
}

// After "4*5=", cancel clears the readout, operand count, input state and pending operator, while
// the accumulator (20) and the last operand (5) stay.
TEST(CalcEngine, CancelKeepsAccumulatorAndOperand)
{
    CalcEngine calc;
    type(calc, "4*5=");
    calc.cancel();
    EXPECT_EQ(calc.readout(), QStringLiteral("0"));
    EXPECT_EQ(calc.operandCount(), 0);
    EXPECT_EQ(calc.inputState(), CalcEngine::Input::None);
    EXPECT_TRUE(calc.pendingOperator().isEmpty());
    EXPECT_EQ(calc.accumulator(), 20.0);
    EXPECT_EQ(calc.operand(), 5.0);
}

TEST(CalcEngine, CancelEntryStartsTheNumberAgain)
{
    CalcEngine calc;
    // The backspace key acts as cancel entry: it also clears the decimal point flag, so "4="
    // computes 5 + 4 = 9 with no trace of the 3.2.
    type(calc, "5+3.2\b");
    EXPECT_EQ(calc.inputState(), CalcEngine::Input::CE);
    EXPECT_FALSE(calc.hasDecimalPoint());
    type(calc, "4=");
    EXPECT_EQ(calc.readout(), QStringLiteral("9"));
}

// setReadout puts 1E+308 in the readout, a value that cannot be typed, so that 1E+308 * 10 goes
// beyond a double and raises the overflow error.
TEST(CalcEngine, OverflowIsReportedAndTheCalculatorGoesOn)
{
    CalcEngine calc;
    type(calc, "1");
    calc.setReadout(QStringLiteral("1E+308"));
    calc.operatorKey(CalcEngine::Times);
    type(calc, "10");
    const CalcEngine::Notice n = calc.operatorKey(CalcEngine::Equals);
    EXPECT_EQ(n, (CalcEngine::Notice{Kind::Error, QStringLiteral("Overflow (6)")}));
    EXPECT_EQ(calc.readout(), QStringLiteral("10"));
    EXPECT_EQ(calc.accumulator(), 1e308);
    // The next operation computes from the kept accumulator.
    calc.cancelEntry();
    // Typing 1 and equals now gives 1E+308 with no notice, the kept accumulator being combined
    // with the new entry.
    type(calc, "1");
    EXPECT_EQ(calc.operatorKey(CalcEngine::Equals).kind, Kind::None);
    EXPECT_EQ(calc.readout(), QStringLiteral("1E+308"));
}

// Four hundred nines go beyond the largest double (about 1.8E+308), so reading the readout
// overflows both on an operator key and on percent.
TEST(CalcEngine, ANumberBeyondADoubleOverflows)
{
    CalcEngine calc;
    calc.setReadout(QString(400, u'9'));
    EXPECT_EQ(calc.operatorKey(CalcEngine::Plus).kind, Kind::Error);
    calc.setReadout(QString(400, u'9'));
    EXPECT_EQ(calc.percent(), (CalcEngine::Notice{Kind::Error, QStringLiteral("Overflow (6)")}));
}

// Tab (9) beeps like letters and brackets; Escape (27) hides the window; ',' is a decimal point
// whatever the engine's separator; carriage return (13) is equals, as "\r" in the sequences above.
TEST(CalcEngine, KeysOutsideTheCalculatorBeep)
{
    for (const int key : {int('a'), int('Z'), int(' '), int('#'), int('('), 9})
        EXPECT_EQ(CalcKeyFor(key).kind, CalcKeyAction::Kind::Beep) << key;
    EXPECT_EQ(CalcKeyFor(27).kind, CalcKeyAction::Kind::Hide);
    EXPECT_EQ(CalcKeyFor(',').kind, CalcKeyAction::Kind::DecimalPoint);
    EXPECT_EQ(CalcKeyFor(13).index, CalcEngine::Equals);
}

// A separator other than those accepted, here an apostrophe, is replaced by a point.
TEST(CalcEngine, AnyOtherSeparatorIsAPoint)
{
    EXPECT_EQ(CalcEngine(QChar(u'\'')).decimalSeparator(), QChar(u'.'));
}

struct Leading {
    const char *text;
    double value;
};

TEST(LeadingNumber, ReadsTheLeadingNumberOnly)
{
    // LeadingNumber reads the longest number at the start: a leading space is skipped, it stops at
    // a second point or a comma ("1,5" gives 1), "3E" with no exponent digits gives 3, and 1E-400
    // underflows to 0, while 1E+400 throws instead.
    const Leading cases[] = {{"", 0},       {"abc", 0},   {"12abc", 12},   {" 7", 7},
                             {".5", 0.5},   {"-.5", -0.5}, {"1.5.2", 1.5}, {"1E+3", 1000},
                             {"2e-2", 0.02}, {"3E", 3},    {"1,5", 1},     {"1E-400", 0}};
    for (const Leading &c : cases)
        EXPECT_DOUBLE_EQ(tools::LeadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_THROW(tools::LeadingNumber(QStringLiteral("1E+400")), platform::RuntimeError);
}

TEST(GeneralNumberText, WritesFifteenDigitsWithoutLeadingZero)
{
    // Negative zero prints as "0", a leading zero is dropped, fifteen digits still print as an
    // integer but 1E+15 switches to exponent form with a sign and two digits, and .0001 stays
    // fixed while .00001 becomes 1E-05.
    const std::pair<double, const char *> cases[] = {
        {0, "0"}, {-0.0, "0"}, {0.75, ".75"}, {-0.25, "-.25"}, {15, "15"}, {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"}, {0.0001, ".0001"}, {0.00001, "1E-05"}, {-1e20, "-1E+20"}};
    for (const auto &[value, text] : cases) EXPECT_EQ(tools::GeneralNumberText(value), QString::fromLatin1(text));
}

}  // namespace
