/*
 * Builds the text rows of the ASCII table. AsciiCharacter maps a code to its BINARY-mode character
 * through the codec, AsciiRow formats one row, and AsciiRows builds all 256 rows in code order, so
 * each row's index is its code.
 */
#include "tools/core/asciirows.h"

#include "platform/core/codec.h"

#include <QStringList>

namespace tools {

QChar AsciiCharacter(int code)
{
    // Only the low eight bits are used, so code 256 gives the same character as 0.
    return platform::codec::binaryChar(uint8_t(code & 0xFF));
}

QString AsciiRow(int code, bool hasWidth)
{
    // Codes 1, 9, 10 and 13 are blanked whatever hasWidth says.
    const bool blank = code == 1 || code == 9 || code == 10 || code == 13 || !hasWidth;
    const QChar shown = blank ? QChar(u' ') : AsciiCharacter(code);
    // Code 10 gives " 010       0A": a blank, 010, three blanks, the blank character, three blanks
    // and 0A.
    return QStringLiteral(" ") + QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0')) +
           QStringLiteral("   ") + shown + QStringLiteral("   ") +
           QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

QStringList AsciiRows(const std::function<bool(QChar)> &hasWidth)
{
    QStringList rows;
    rows.reserve(AsciiCodeCount);
    for (int code = 0; code < AsciiCodeCount; ++code)
        rows << AsciiRow(code, hasWidth(AsciiCharacter(code)));
    return rows;
}

QString AsciiNoSelectionMessage()
{
    return QStringLiteral("Select an Ascii code and press ENTER,\r\nto paste in the current position.");
}

}  // namespace tools
