/*
 * Runs a desk calculator's key logic over a readout string. digit and decimalPoint build the typed
 * number, operatorKey folds it into the accumulator through the private operate, and percent,
 * cancelEntry and cancel rewrite the readout or reset the state. Values cross between readout text
 * and arithmetic through readoutValue and numberText, which swap the engine's separator with the
 * "." that LeadingNumber and GeneralNumberText use. m_input records the kind of the last key, so a
 * digit after an operator starts a fresh number and an operator counts a new operand only after
 * digits. CalcKeyFor separately maps typed characters onto these keys.
 */
#include "tools/core/calcengine.h"

#include "platform/core/runtimeerror.h"
#include "tools/core/valnumber.h"

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kDelete = 127;

}  // namespace

// Any separator other than ',' is stored as '.', so the conversions below only need to test for
// ','.
CalcEngine::CalcEngine(QChar separator) : m_separator(separator == u',' ? u',' : u'.') {}

QString CalcEngine::operatorCaption(int index)
{
    static const char *const captions[OperatorCount] = {"+", "-", "*", "/", "="};
    // An index outside 0..4 gives an empty string.
    return index >= 0 && index < OperatorCount ? QString::fromLatin1(captions[index]) : QString();
}

double CalcEngine::readoutValue() const
{
    // Works on a copy, so the readout keeps the user's separator; only the first comma is swapped,
    // so "1,5" reads 1.5.
    QString text = m_readout;
    if (m_separator == u',') {
        const qsizetype comma = text.indexOf(u',');
        if (comma >= 0) text[comma] = u'.';
    }
    return tools::LeadingNumber(text);
}

QString CalcEngine::numberText(double value) const
{
    QString text = tools::GeneralNumberText(value);
    if (m_separator == u',') {
        const qsizetype point = text.indexOf(u'.');
        if (point >= 0) text[point] = u',';
    }
    return text;
}

void CalcEngine::digit(int d)
{
    // A value outside 0..9 is ignored and leaves every field unchanged.
    if (d < 0 || d > 9) return;
    // After an operator, a CE or at the start, the digit begins a new number, so the old readout
    // and the decimal-point flag are dropped.
    if (m_input != Input::Nums) {
        m_readout.clear();
        m_hasDecimalPoint = false;
    }
    // A lone "0" is replaced rather than extended, so 0 then 7 shows "7", not "07"; "0," or "0."
    // is kept and extended.
    if (m_readout == QLatin1String("0")) m_readout.clear();
    m_readout += QChar(u'0' + d);
    m_input = Input::Nums;
}

void CalcEngine::decimalPoint()
{
    // Starting a number with the separator gives "0." (or "0,"); a second separator in the same
    // number is ignored because m_hasDecimalPoint is already set.
    if (m_input != Input::Nums)
        m_readout = QStringLiteral("0") + m_separator;
    else if (!m_hasDecimalPoint)
        m_readout += m_separator;
    m_hasDecimalPoint = true;
    m_input = Input::Nums;
}

bool CalcEngine::operate(int index)
{
    bool divisionByZero = false;
    // Only digits typed since the last operator add an operand. Trace for 5 + - 3 =: "+" sets the
    // accumulator to 5, "-" only replaces the pending operator, and "=" computes 5 - 3 = 2.
    if (m_input == Input::Nums) ++m_operandCount;
    const double x = readoutValue();
    // The first operand is only loaded into the accumulator; nothing is computed yet.
    if (m_operandCount == 1) {
        m_accumulator = x;
    } else if (m_operandCount == 2) {
        m_operand = x;
        // Starting from the accumulator means a division by zero writes the unchanged accumulator
        // back to the readout.
        double result = m_accumulator;
        // With "=" pending, the new number itself becomes the result, so typing 7 then "+" after a
        // finished sum starts over from 7.
        if (m_pendingOperator == QLatin1String("+"))
            result = m_accumulator + m_operand;
        else if (m_pendingOperator == QLatin1String("-"))
            result = m_accumulator - m_operand;
        else if (m_pendingOperator == QLatin1String("*"))
            result = m_accumulator * m_operand;
        else if (m_pendingOperator == QLatin1String("/")) {
            if (m_operand == 0.0)
                divisionByZero = true;
            else
                result = m_accumulator / m_operand;
        }
        else if (m_pendingOperator == QLatin1String("="))
            result = m_operand;
        // The text is formed first, so an overflow leaves the accumulator as it was.
        m_readout = numberText(result);
        m_accumulator = result;
        // Back to one operand, so the result is the left side of the next operation; in 1 + 2 + 3
        // the second "+" already shows 3.
        m_operandCount = 1;
    }
    m_input = Input::Ops;
    // The key just pressed waits here and is applied when the next number is finished.
    m_pendingOperator = operatorCaption(index);
    return divisionByZero;
}

CalcEngine::Notice CalcEngine::operatorKey(int index)
{
    // An out-of-range index returns Kind::None and changes nothing.
    if (index < 0 || index >= OperatorCount) return {};
    try {
        if (operate(index)) return {Notice::Kind::Information, QStringLiteral("Division by zero.")};
        return {};
    } catch (const platform::RuntimeError &e) {
        // The accumulator stays the first operand, so the next keys compute again instead of
        // waiting for C.
        if (m_operandCount > 1) m_operandCount = 1;
        // An overflow raised while forming the text gives its description followed by " (6)".
        return {Notice::Kind::Error,
                e.description() + QStringLiteral(" (") + QString::number(e.number()) + QStringLiteral(")")};
    }
}

CalcEngine::Notice CalcEngine::percent()
{
    try {
        // Only the readout is divided by 100; the accumulator and operand count are untouched.
        m_readout = numberText(readoutValue() / 100.0);
        return {};
    } catch (const platform::RuntimeError &e) {
        return {Notice::Kind::Error,
                e.description() + QStringLiteral(" (") + QString::number(e.number()) + QStringLiteral(")")};
    }
}

void CalcEngine::cancelEntry()
{
    // Input::CE makes the next digit start a fresh number, while the operand count and the pending
    // operator are kept.
    m_readout = QStringLiteral("0");
    m_hasDecimalPoint = false;
    m_input = Input::CE;
}

void CalcEngine::cancel()
{
    // Resets everything but the accumulator and operand values, which the next first operand
    // overwrites.
    m_readout = QStringLiteral("0");
    m_hasDecimalPoint = false;
    m_operandCount = 0;
    m_input = Input::None;
    m_pendingOperator.clear();
}

CalcKeyAction CalcKeyFor(int keyAscii)
{
    using K = CalcKeyAction::Kind;
    // A digit character maps to its value, so '7' gives index 7.
    if (keyAscii >= '0' && keyAscii <= '9') return {K::Digit, keyAscii - '0'};
    switch (keyAscii) {
    case '+': return {K::Operator, CalcEngine::Plus};
    case '-': return {K::Operator, CalcEngine::Minus};
    case '*': return {K::Operator, CalcEngine::Times};
    case '/': return {K::Operator, CalcEngine::Divide};
    case '=':
    // Enter acts as the "=" key.
    case kEnter: return {K::Operator, CalcEngine::Equals};
    case '.':
    // Both separator characters give DecimalPoint, whichever separator the engine uses.
    case ',': return {K::DecimalPoint, 0};
    case '%': return {K::Percent, 0};
    case kBackspace: return {K::CancelEntry, 0};
    case kDelete: return {K::Cancel, 0};
    case kEscape: return {K::Hide, 0};
    // Any unmapped character beeps.
    default: return {K::Beep, 0};
    }
}
