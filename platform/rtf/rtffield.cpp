#include "platform/rtf/rtffield.h"

namespace platform::rtf {

namespace {

// Field instructions are short; longer ones are damage and their targets are cut here.
constexpr qsizetype MaxTarget = 8192;

// The next argument from i on: a quoted string with \" and \\ escapes, or a word.
QString argument(QStringView s, qsizetype &i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
    QString out;
    if (i < s.size() && s[i] == u'"') {
        ++i;
        while (i < s.size() && s[i] != u'"' && out.size() < MaxTarget) {
            if (s[i] == u'\\' && i + 1 < s.size() && (s[i + 1] == u'"' || s[i + 1] == u'\\'))
                ++i;
            out += s[i++];
        }
        if (i < s.size())
            ++i;
        return out;
    }
    while (i < s.size() && !s[i].isSpace() && out.size() < MaxTarget)
        out += s[i++];
    return out;
}

}  // namespace

QString hyperlinkTarget(QStringView instruction)
{
    qsizetype i = 0;
    if (argument(instruction, i).compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return {};
    QString url;
    QString bookmark;
    while (i < instruction.size()) {
        const QString arg = argument(instruction, i);
        if (arg.isEmpty())
            break;
        if (arg.size() == 2 && arg[0] == u'\\') {
            // Switches: \l takes the bookmark; \o \t take an argument we do not keep.
            const QChar s = arg[1].toLower();
            if (s == u'l')
                bookmark = argument(instruction, i);
            else if (s == u'o' || s == u't')
                argument(instruction, i);
            continue;
        }
        if (url.isEmpty())
            url = arg;
    }
    if (!bookmark.isEmpty())
        return url + u'#' + bookmark;
    return url.trimmed();
}

QString hyperlinkInstruction(const QString &target)
{
    auto quoted = [](QStringView s) {
        QString out = QStringLiteral("\"");
        for (const QChar c : s) {
            if (c == u'"' || c == u'\\')
                out += u'\\';
            out += c;
        }
        return out + u'"';
    };
    const qsizetype hash = target.indexOf(u'#');
    if (hash == 0)
        return QStringLiteral("HYPERLINK \\l ") + quoted(QStringView(target).mid(1));
    return QStringLiteral("HYPERLINK ") + quoted(target);
}

}  // namespace platform::rtf
