#include "tools/core/valnumber.h"

#include "platform/core/runtimeerror.h"

#include <cmath>

namespace tools {

namespace {

[[noreturn]] void raiseOverflow()
{
    throw platform::RuntimeError(OverflowError, QStringLiteral("Overflow"));
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

double LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n')) ++i;
    QString number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) number += text[i++];
    bool digits = false;
    while (i < n && isDigit(text[i])) {
        number += text[i++];
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        number += text[i++];
        while (i < n && isDigit(text[i])) {
            number += text[i++];
            digits = true;
        }
    }
    // A sign or "." with no digit reads as 0, so "-." and "+abc" both give 0.
    if (!digits) return 0.0;
    if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (text[j] == u'+' || text[j] == u'-')) exponent += text[j++];
        bool expDigits = false;
        while (j < n && isDigit(text[j])) {
            exponent += text[j++];
            expDigits = true;
        }
        if (expDigits) number += exponent;
    }
    // A "." with nothing before it still reads: ".5" is 0.5.
    if (number.startsWith(u'.') || number.startsWith(QLatin1String("-.")) ||
        number.startsWith(QLatin1String("+.")))
        number.insert(number.indexOf(u'.'), u'0');
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (ok && std::isfinite(value)) return value;
    // Out of range: too small a number reads as 0, too large a one overflows.
    if (number.contains(QLatin1String("e-"))) return 0.0;
    raiseOverflow();
}

QString GeneralNumberText(double value)
{
    if (!std::isfinite(value)) raiseOverflow();
    if (value == 0.0) return QStringLiteral("0");
    // toUpper turns the exponent marker "e" into "E".
    QString s = QString::number(value, 'g', 15).toUpper();
    // 0.75 becomes ".75" and -0.5 becomes "-.5".
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

}  // namespace tools
