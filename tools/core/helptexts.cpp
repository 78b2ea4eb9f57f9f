/*
 * Builds the fixed Help and About texts as plain strings. The quick-help list is joined with CR LF
 * and the about text with a lone CR, and the maker's sentences and addresses are supplied for the
 * About box to place. ShellResultText turns shell-open result codes into messages. The addresses
 * are assembled at run time from character codes by fromCodes rather than stored as literals.
 */
#include "tools/core/helptexts.h"

#include <array>

namespace tools {

namespace {

// A lone CR separates the about lines, while CR LF ends each quick-help line.
const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");

// The addresses are kept as character codes, so that address harvesters reading the program
// file find nothing.
QString fromCodes(std::initializer_list<char16_t> codes)
{
    QString text;
    // Each code is appended as one UTF-16 unit, in order.
    for (const char16_t c : codes) text += QChar(c);
    return text;
}

}  // namespace

QString QuickHelpText()
{
    // A five-space indent marks the items under each "- " heading.
    const QString item = QStringLiteral("     ");
    const QStringList lines = {
        QStringLiteral("- DirListbox"),
        item + QStringLiteral("ALT+D= Remove Directory"),
        item + QStringLiteral("ALT+C= Make Directory"),
        item + QStringLiteral("ALT+N= Rename Directory"),
        QString(),
        QStringLiteral("- FileListbox"),
        item + QStringLiteral("ALT+D= Delete selected file"),
        item + QStringLiteral("CTRL+ALT+E= Delete many files"),
        item + QStringLiteral("ALT+C= Copy File"),
        item + QStringLiteral("ALT+N= Rename File"),
        item + QStringLiteral("RIGHT= File Length"),
        QString(),
        QStringLiteral("- Text Window"),
        item + QStringLiteral("SHIFT+CTRL+INS= Shell selected command"),
        QString(),
        QStringLiteral("- Search Window"),
        item + QStringLiteral("$x$y$z...= Binary Search per ASCII code"),
        QString(),
        QStringLiteral("- Command Line"),
        item + QStringLiteral("/T  Text  mode"),
        item + QStringLiteral("/B  Binary  mode"),
        item + QStringLiteral("/RTF  RTF  mode"),
        item + QStringLiteral("/SYSCOLOR  to change the System Windows Colors"),
    };
    QString text;
    // Every line, including the last, gets CR LF, so an empty entry becomes a blank line.
    for (const QString &line : lines) text += line + kCrLf;
    return text;
}

QString BuildAboutText(const QString &text, const QString &title, int major, int minor, int revision,
                       const QStringList &contactLines)
{
    QString about;
    // "Hi" gives "Hi\r\r" before the title, an empty text gives "\r", and "\rHi" gives "\rHi\r".
    if (!text.isEmpty() && !text.startsWith(kCr))
        about = text + kCr + kCr;
    else
        about = text + kCr;
    about += title + QStringLiteral("  -  version ") + QString::number(major) + QLatin1Char('.') +
             QString::number(minor);
    // Revision 0 gives "6.0" and revision 3 gives "6.0.3".
    if (revision > 0) about += QLatin1Char('.') + QString::number(revision);
    // Each contact line is preceded by CR, so the text has no trailing line break.
    for (const QString &line : contactLines) about += kCr + line;
    return about;
}

QString MakerMailAddress()
{
    // korvan6@example.org
    return fromCodes({107, 111, 114, 118, 97, 110, 54, 64, 101, 120, 97, 109, 112, 108, 101, 46, 111, 114, 103});
}

QString MakerWebAddress()
{
    // https://example.org/korvan6
    return fromCodes({104, 116, 116, 112, 115, 58, 47, 47, 101, 120, 97, 109, 112, 108, 101, 46, 111,
                      114, 103, 47, 107, 111, 114, 118, 97, 110, 54});
}

QStringList ContactLines(const QString &years)
{
    // `years` is inserted as given, without any check.
    return {QStringLiteral("Copyright (C) ") + years + QStringLiteral(" The Korvan6 developers"),
            QStringLiteral("Bologna, Italy")};
}

QString MakerMailSentence()
{
    return QStringLiteral("Questions and reports by e-mail to:");
}

QString MakerWebSentence()
{
    return QStringLiteral("Our pages on the web:");
}

QString ShellResultText(int code)
{
    switch (code) {
    case 2: return QStringLiteral("File not found.");
    case 3: return QStringLiteral("Path not found.");
    case 5: return QStringLiteral("Access denied.");
    case 27: return QStringLiteral("Incomplete association type of file.");
    case 31: return QStringLiteral("Missing association type of file.");
    // Any code below 33 that is not listed, including a negative one, gets the generic message; 33
    // and above give an empty string.
    default: return code < 33 ? QStringLiteral("Generic access file error.") : QString();
    }
}

}  // namespace tools
