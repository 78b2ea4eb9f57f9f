/*
 * Implements the "$" code notation and the 16-bit form of search patterns on top of the codec's
 * byte-to-character mapping. Val reads the number at the start of each "$" field, and codeOf turns
 * it into a code. codeChar and charCode convert between codes and characters. The conversions and
 * checks are built from these, and each failing path throws RuntimeError 5 through fail.
 */
#include "dialogs/core/patterncodes.h"

#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"

#include <QStringList>

#include <cmath>

namespace patterncodes {

namespace {

constexpr int32_t InvalidCall = 5;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

[[noreturn]] void fail()
{
    throw platform::RuntimeError(InvalidCall, QStringLiteral("Invalid procedure call or argument"));
}

// Throws for numbers outside 0..255, such as 256, where codeOf would give -1.
QChar checkedChar(double value)
{
    const int code = codeOf(value);
    if (code < 0) fail();
    return codeChar(code);
}

}  // namespace

double Val(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only space, tab, LF and CR are skipped.
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    qsizetype mantissaDigits = 0;
    while (i < n && isDigit(text[i])) ++i, ++mantissaDigits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++mantissaDigits;
    }
    // A sign or "." without a digit, such as "-.x", gives 0.
    if (mantissaDigits == 0) return 0;
    qsizetype end = i;
    // An exponent counts only when digits follow it ("1e" reads as 1).
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) ++j;
            end = j;
        }
    }
    QString number = text.mid(start, end - start).toString();
    number.replace(u'd', u'e').replace(u'D', u'e');
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0;
}

int codeOf(double value)
{
    // Example: 2.5 rounds to 2 and 255.4 to 255. 255.5 and -0.5 are refused before rounding.
    if (!(value > -0.5 && value < 255.5)) return -1;  // also refuses NaN
    const double rounded = std::nearbyint(value);     // half to even
    return rounded < 0 || rounded > 255 ? -1 : static_cast<int>(rounded);
}

QChar codeChar(int code) { return platform::codec::binaryChar(static_cast<uint8_t>(code)); }

int charCode(QChar ch)
{
    // Subtracting 0xDC00 from an escape gives the byte it stands for.
    if (platform::codec::isEscape(ch.unicode())) return ch.unicode() - 0xDC00;
    const int byte = platform::codec::binaryByte(ch);
    // A negative result from binaryByte means no code page byte, so the character becomes 63.
    return byte >= 0 ? byte : 63;
}

QString toSixteenBit(QStringView text, bool encode)
{
    QString result;
    for (const QChar ch : text) {
        if (encode) {
            const int code = charCode(ch);
            // Code 0 would be a zero field, which decoding drops, so it is left out.
            if (code == 0) continue;
            // Each character gives its code between "$" signs, then a "$0" field, which decoding
            // skips because its value is 0.
            result += u'$' + QString::number(code) + QStringLiteral("$0");
        } else {
            result += ch;
            result += QChar(0);
        }
    }
    return result;
}

QString fromSixteenBit(const QString &text, bool decode)
{
    // A text starting with "$" is always decoded, whatever the caller asked.
    if (text.startsWith(u'$')) decode = true;
    if (!decode) {
        QString result = text;
        result.remove(QChar(0));
        return result;
    }
    const QStringList fields = text.split(u'$');
    QString result = fields.front();
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const double value = Val(fields[i]);
        // Fields that are zero, negative or not numbers add nothing; this covers the "0"
        // separators of the written form.
        if (!(value > 0)) continue;
        // A code beyond the code page adds nothing rather than stopping the search dialog.
        const int code = codeOf(value);
        if (code >= 0) result += codeChar(code);
    }
    // When nothing decodes, as with "$0$0", the input comes back rather than "".
    return result.isEmpty() ? text : result;
}

void checkCodes(const QString &text)
{
    const QStringList fields = text.split(u'$');
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const double value = Val(fields[i]);
        // Same parsing and bounds as fromSixteenBit, so exactly the codes it drops are reported.
        if (value > 0 && codeOf(value) < 0) fail();
    }
}

QString decodify(const QString &text)
{
    if (!text.contains(u'$')) return text;
    QString result;
    for (const QString &field : text.split(u'$')) {
        // Every field goes through these rules, including the one before the first "$"; empty
        // fields add nothing.
        if (field.isEmpty()) continue;
        // A field of more than three characters is read as leading digits plus literal text:
        // "65abc" gives the character of code 65, then "abc".
        if (field.size() > 3) {
            qsizetype digits = 0;
            while (digits < field.size() && isDigit(field[digits])) ++digits;
            if (digits == 0) {
                result += field;
                continue;
            }
            // Nothing marks where the code ends in a long run of digits.
            if (digits == field.size()) fail();
            result += checkedChar(Val(QStringView(field).left(digits)));
            result += QStringView(field).mid(digits);
            continue;
        }
        // A short field of value 0 is kept literally. "13" is a whole code, and "65x" gives a
        // code's character, then "x". Other fields, such as "1xy", add nothing.
        const double value = Val(field);
        if (value == 0) {
            result += field;
        } else if (isDigit(field.back())) {
            result += checkedChar(value);
        } else if (field.size() >= 2 && isDigit(field[field.size() - 2])) {
            result += checkedChar(Val(QStringView(field).chopped(1)));
            result += field.back();
        }
    }
    return result;
}

QString readable(const QString &text)
{
    if (!text.contains(QChar(0))) return text;
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Example: A, code 0, B, code 0 becomes "A.B".
        if (text[i] != QChar(0))
            result += text[i];
        else if (i + 1 < text.size())
            result += u'.';
    }
    return result;
}

}  // namespace patterncodes
