/*
 * Indents or unindents each CR LF line of a selection by the tab width. The new selection length
 * is worked out from the count of lines and of expanded tabs, not measured from the output.
 */
#include "textops/core/indentlines.h"

#include <QStringList>

namespace textops {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QStringList selectedLines(const QString &selection)
{
    // An empty selection still gives one empty line, so Indent turns it into the blanks plus CR
    // LF.
    QStringList lines = selection.split(kCrLf);
    // A final line break ends the last line; it does not start another.
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

bool expandLeadingTab(QString &line, const QString &blanks)
{
    if (!line.startsWith(u'\t')) return false;
    line.replace(0, 1, blanks);
    return true;
}

}  // namespace

IndentResult IndentLines(const QString &selection, int tabSpaces)
{
    const QString blanks(qMax(tabSpaces, 0), u' ');
    IndentResult result;
    const QStringList lines = selectedLines(selection);
    qsizetype tabbed = 0;
    for (QString line : lines) {
        if (expandLeadingTab(line, blanks)) ++tabbed;
        result.text += blanks + line + kCrLf;
    }
    // Each line gains the blanks, and each leading tab gains tabSpaces - 1 more: with 4,
    // "\tx\r\ny" (5) gives 5 + 8 + 3 = 16, the 18 output characters less the added final CR LF.
    result.selLength = selection.size() + blanks.size() * lines.size() + (blanks.size() - 1) * tabbed;
    return result;
}

IndentResult UnindentLines(const QString &selection, int tabSpaces)
{
    const QString blanks(qMax(tabSpaces, 0), u' ');
    IndentResult result;
    qsizetype removed = 0;
    for (QString line : selectedLines(selection)) {
        const bool tabbed = expandLeadingTab(line, blanks);
        qsizetype n = 0;
        while (n < line.size() && line[n] == u' ') ++n;
        const qsizetype cut = n > blanks.size() ? blanks.size() : n;
        line.remove(0, cut);
        // The expanded tab added blanks.size() - 1 characters, so only the rest counts as removed:
        // "\t  x" with 4 becomes "  x", removed 1.
        removed += tabbed ? cut - (blanks.size() - 1) : cut;
        result.text += line + kCrLf;
    }
    result.selLength = selection.size() - removed;
    return result;
}

}  // namespace textops
