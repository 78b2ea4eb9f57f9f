/*
 * Works out wrapping and justification for typing under margins as pure functions on the text.
 * PlanJustify finds the caret's line and passes the part after the left indentation to
 * JustifyLine, which uses FindWordBreaks for the gaps to widen. The result is a plan, and nothing
 * here edits a window.
 */
#include "textops/core/justify.h"

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

qsizetype LineStartBefore(QStringView text, qsizetype car)
{
    const qsizetype at = text.left(car).lastIndexOf(kCrLf);
    return at < 0 ? 0 : at + 2;
}

int32_t LastLineBreakOf(QStringView text)
{
    const qsizetype at = text.lastIndexOf(kCrLf);
    // at is the 0-based index of the CR, so at + 1 is its 1-based position.
    return at < 0 ? -1 : static_cast<int32_t>(at + 1);
}

int32_t EnterPadding(QStringView text, qsizetype car, const MarginWidths &m)
{
    if (m.right < 1) return 0;
    const qsizetype length = car - LineStartBefore(text, car);
    // With lineWidth 80 and right 10 the line ends at column 70; a caret 62 characters into its
    // line gives 8 blanks.
    const qsizetype pad = m.endColumn() - length;
    return pad > 0 ? static_cast<int32_t>(pad) : 0;
}

std::vector<int32_t> FindWordBreaks(QStringView s, const std::function<void()> &yield)
{
    std::vector<int32_t> breaks{0};
    const bool leadingBlank = s.startsWith(u' ');
    // 0-based search start for the next space.
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(u' ', from);
        if (at < 0) break;
        breaks.push_back(static_cast<int32_t>(at + 1));
        if (yield) yield();
        qsizetype run = at;
        while (run < s.size() && s[run] == u' ') ++run;
        // A run of blanks is one gap; a line that begins with blanks keeps each of them.
        from = leadingBlank ? at + 1 : run;
    }
    return breaks;
}

bool JustifyLine(QString &s, QString &carried, const std::function<void()> &yield)
{
    carried.clear();
    std::vector<int32_t> wb = FindWordBreaks(s, yield);
    const int gaps = static_cast<int>(wb.size()) - 1;
    if (gaps < 1) return false;
    const int32_t last = wb[gaps];
    // k counts the last space and everything after it. For "ab cd ef" the breaks are {0, 3, 6} and
    // k is 3. "ef" is carried, the line is cut to "ab cd", and three blanks go in at index 3,
    // giving "ab    cd".
    const qsizetype k = s.size() - last + 1;
    if (s.endsWith(u' ')) {
        if (gaps < 2) return false;
    } else {
        carried = s.mid(last);
    }
    s.truncate(last - 1);
    const int g = gaps - 1;
    if (g == 0) {
        s.append(QString(k, u' '));
        return true;
    }
    int m = 1;
    for (qsizetype added = 0; added < k; ++added) {
        s.insert(wb[m], u' ');
        // Each insert shifts the later gaps right by one, so their entries are moved with it.
        for (int later = m + 1; later <= g; ++later) ++wb[later];
        m = m == g ? 1 : m + 1;
        if (yield) yield();
    }
    return true;
}

JustifyPlan PlanJustify(QStringView text, qsizetype car, const MarginWidths &m,
                        const std::function<void()> &yield)
{
    JustifyPlan plan;
    if (m.left < 1 || m.right < 1 || m.lineWidth < 1) return plan;
    const qsizetype lineStart = LineStartBefore(text, car);
    if (car - lineStart != m.endColumn()) return plan;
    // Set even when JustifyLine finds no gap, so a line with no gap is only broken at the caret.
    plan.breakLine = true;
    plan.breakAt = car;
    const qsizetype from = std::min(lineStart + m.left, car);
    QString s = text.mid(from, car - from).toString();
    QString carried;
    if (JustifyLine(s, carried, yield)) {
        plan.rewrite = true;
        plan.replaceStart = from;
        plan.replaceLength = car - from;
        plan.line = s;
        plan.carried = carried;
    }
    return plan;
}
