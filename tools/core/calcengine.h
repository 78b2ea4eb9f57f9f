#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

// The calculator's arithmetic: the readout text and the state of a four-function desk
// calculator, driven by its keys. Numbers pass between the readout and the arithmetic as text
// written with the decimal separator the engine was given.
//
//     CalcEngine calc(QLocale().decimalPoint());
//     calc.digit(1); calc.digit(2); calc.operatorKey(CalcEngine::Plus);
//     calc.digit(3); calc.operatorKey(CalcEngine::Equals);   // readout() == "15"
//
// The operator and percent keys may have something to report (a division by zero, an
// overflow); they return it and the window shows it.
class CalcEngine {
public:
    // Indexes of the operator keys, in the order of their buttons.
    enum OperatorIndex : int { Plus = 0, Minus = 1, Times = 2, Divide = 3, Equals = 4, OperatorCount = 5 };
    // What was entered last.
    enum class Input { None, Nums, Ops, CE };

    // What a key has to report; Kind None reports nothing.
    struct Notice {
        enum class Kind { None, Information, Error } kind = Kind::None;
        QString text;
        bool operator==(const Notice &) const = default;
    };

    // `separator` is "," or "."; any other character is taken as ".".
    explicit CalcEngine(QChar separator = u'.');

    // The operator keys' captions: "+", "-", "*", "/", "=".
    static QString operatorCaption(int index);

    QChar decimalSeparator() const { return m_separator; }
    QString readout() const { return m_readout; }
    // The readout as typed into it directly.
    void setReadout(const QString &text) { m_readout = text; }
    double accumulator() const { return m_accumulator; }
    double operand() const { return m_operand; }
    int16_t operandCount() const { return m_operandCount; }
    QString pendingOperator() const { return m_pendingOperator; }
    Input inputState() const { return m_input; }
    bool hasDecimalPoint() const { return m_hasDecimalPoint; }

    void digit(int d);
    void decimalPoint();
    Notice operatorKey(int index);
    Notice percent();
    void cancelEntry();
    void cancel();

    // The readout's value: its first "," read as "." when that is the separator, then the
    // leading number. Raises the overflow error (6) for a number beyond a double.
    double readoutValue() const;
    // A value as the readout writes it (GeneralNumberText with the separator).
    QString numberText(double value) const;

private:
    // True when a division by zero kept the accumulator.
    bool operate(int index);

    QChar m_separator;
    QString m_readout = QStringLiteral("0");
    double m_accumulator = 0.0;
    double m_operand = 0.0;
    int16_t m_operandCount = 0;
    QString m_pendingOperator;
    Input m_input = Input::None;
    bool m_hasDecimalPoint = false;
};

// What a character typed to the calculator does.
struct CalcKeyAction {
    enum class Kind { Digit, Operator, DecimalPoint, Percent, CancelEntry, Cancel, Hide, Beep } kind;
    int index = 0;  // the digit or the operator index
};

// The classic KeyAscii of a typed key (Enter 13, Backspace 8, Esc 27, Delete turned into 127)
// mapped to its calculator action; any other character beeps.
CalcKeyAction CalcKeyFor(int keyAscii);
