#pragma once

#include <QString>

namespace textops {

// Tab and Shift+Tab with a selection. The selection is cut into lines at CR LF only; every line
// of the result ends with CR LF, so a selection without a final line break gains one, which the
// new selection (`selLength`) leaves out.
struct IndentResult {
    QString text;
    qsizetype selLength = 0;
};

// Each line: a leading tab becomes `tabSpaces` blanks, then `tabSpaces` blanks go before it.
IndentResult IndentLines(const QString &selection, int tabSpaces);
// Each line: a leading tab becomes `tabSpaces` blanks, then `tabSpaces` leading blanks are
// removed, or all of them when there are not more than that.
IndentResult UnindentLines(const QString &selection, int tabSpaces);

}  // namespace textops
