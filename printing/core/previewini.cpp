/*
 * Reads the values of Preview.ini. PreviewNumber takes the leading number of a text leniently, and
 * the whole-number and yes/no readers build on it. ReadPreviewIni reads each key through
 * platform::readProfileString. It keeps the struct's default for any value that is missing or out
 * of its range, so one bad entry leaves the others in place.
 */
#include "printing/core/previewini.h"

#include "platform/core/inifile.h"

#include <cmath>
#include <limits>

double PreviewNumber(const QString &text)
{
    QString digits;
    bool point = false;
    const QString t = text.trimmed();
    qsizetype i = 0;
    // A single leading sign is kept, so "-3" and "+3" parse; a second sign ends the number at
    // once.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) digits += t[i++];
    for (; i < t.size(); ++i) {
        // Treating the comma as a point makes "10,5" read as 10.5.
        const QChar c = t[i] == u',' ? QChar(u'.') : t[i];
        // QChar::isDigit also accepts digits of other scripts; only ASCII 0 to 9 are kept.
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
        } else if (c == u'.' && !point) {
            point = true;
            digits += c;
        } else {
            // The first other character ends the number, so "12cm" gives 12 and "abc" gives an
            // empty string.
            break;
        }
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    // Text with no digits ("", "-", ".") fails to convert and gives 0, as does a result that is
    // not finite.
    return ok && std::isfinite(v) ? v : 0.0;
}

int16_t PreviewWholeNumber(const QString &text)
{
    // std::nearbyint rounds half to even in the default mode: 10.5 gives 10 and 11.5 gives 12.
    const double r = std::nearbyint(PreviewNumber(text));
    // Out-of-range values saturate instead of wrapping: "40000" gives 32767.
    if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (r < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(r);
}

bool PreviewYesNo(const QString &text)
{
    const QString t = text.trimmed().toLower();
    static const QStringList yes = {QStringLiteral("si"), QStringLiteral("sì"),
                                    QStringLiteral("yes"), QStringLiteral("on"),
                                    QStringLiteral("1"), QStringLiteral("true"),
                                    QStringLiteral("vero")};
    static const QStringList no = {QStringLiteral("no"), QStringLiteral("off"), QStringLiteral("0"),
                                   QStringLiteral("false"), QStringLiteral("falso")};
    if (yes.contains(t)) return true;
    if (no.contains(t)) return false;
    // Text in neither list falls back to its number: "2" is true, while "abc" and "0,0" read as 0
    // and are false.
    return PreviewNumber(t) != 0.0;
}

QString PreviewYesNoWord(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

PreviewIniValues ReadPreviewIni(const QString &fileName)
{
    using namespace previewini;
    PreviewIniValues v;
    // A missing key reads as the empty default, which every caller below treats as "keep the
    // default".
    const auto read = [&fileName](const QString &section, const QString &key) {
        return platform::readProfileString(section, key, QString(), fileName);
    };
    const auto number = [&](const QString &section, const QString &key, double fallback,
                            double low, double high) {
        const QString text = read(section, key);
        if (text.isEmpty()) return fallback;
        const double n = PreviewNumber(text);
        // Text without a number reads as 0, so it is taken where 0 is in range (the margins) and
        // falls back elsewhere.
        return n >= low && n <= high ? n : fallback;
    };
    v.documentName = read(CommandLine, File);
    const QString name = read(Font, Name);
    if (!name.isEmpty()) v.fontName = name;
    v.fontSize = number(Font, Size, v.fontSize, 1, 500);
    if (const QString b = read(Font, Bold); !b.isEmpty()) v.fontBold = PreviewYesNo(b);
    if (const QString i = read(Font, Italic); !i.isEmpty()) v.fontItalic = PreviewYesNo(i);
    v.marginLeftRight = number(Margins, LeftRight, v.marginLeftRight, 0, 100);
    v.marginTopBottom = number(Margins, TopBottom, v.marginTopBottom, 0, 100);
    const int orientation = static_cast<int>(number(Setup, Orientation, v.orientation, 1, 2));
    // The cast truncates, so 1.5 becomes 1; anything but 2 is portrait.
    v.orientation = orientation == 2 ? 2 : 1;
    // Truncation again: a zoom of "55.9" gives 55.
    v.zoom = static_cast<int>(number(Setup, Zoom, v.zoom, PreviewZoomMin, PreviewZoomMax));
    v.left = static_cast<int>(number(Window, Left, v.left, -100000, 100000));
    v.top = static_cast<int>(number(Window, Top, v.top, -100000, 100000));
    v.height = static_cast<int>(number(Window, Height, v.height, 1500, 200000));
    v.width = static_cast<int>(number(Window, Width, v.width, 1500, 200000));
    if (const QString m = read(Window, Maximized); !m.isEmpty()) v.maximized = PreviewYesNo(m);
    // A sheet from a business card to a poster; anything else keeps the default sheet.
    const int width = static_cast<int>(number(Setup, PaperWidth, 0, 1440, 144000));
    // A fallback of 0 lies outside the range, so an invalid or missing size yields 0, and the
    // sheet is taken only when both sides are valid.
    const int height = static_cast<int>(number(Setup, PaperHeight, 0, 1440, 144000));
    if (width > 0 && height > 0) {
        v.paperWidth = width;
        v.paperHeight = height;
    }
    // Any other or missing encoding, "UTF-8" included, leaves binaryText false; the comparison
    // ignores case.
    v.binaryText = read(CommandLine, Encoding).compare(EncodingBinary, Qt::CaseInsensitive) == 0;
    v.windowText = read(CommandLine, Lines).compare(LinesWindow, Qt::CaseInsensitive) == 0;
    if (const QString a = read(CommandLine, LineEndAdded); !a.isEmpty()) v.lineEndAdded = PreviewYesNo(a);
    return v;
}
