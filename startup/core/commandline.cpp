/*
 * Parses and builds command-line text and file names for start-up. SplitCommandLine uses
 * findSwitch and isSwitchWord to find at most one switch, then takes the name before or after it.
 * SplitFileSpec, LongFileName and GetExtension reduce names to folders, absolute paths and
 * lower-case extensions, which ModeForExtension and ModeForFileName map to a mode and a filter.
 * LeadingNumber turns any text prefix into a number, 0 when there is none, for the boolean-word
 * parsers and TextToInteger.
 */
#include "startup/core/commandline.h"

#include "platform/core/asker.h"
#include "platform/core/runtimeerror.h"
#include "platform/core/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kBlank = QLatin1Char(' ');
const QChar kSlash = QLatin1Char('/');

// A file (not a folder) of that name exists; quotes around the name and a trailing "/" are
// ignored, as the file engine's own test does.
bool fileExistsOnDisk(QString name)
{
    name = name.trimmed();
    // The slash is dropped before the quotes are, so "\"x\"/" reduces to x.
    if (name.endsWith(kSlash)) name.chop(1);
    if (name.startsWith(kQuote)) name.remove(0, 1);
    if (name.endsWith(kQuote)) name.chop(1);
    // A name that is empty after stripping (only quotes) counts as missing without asking the file
    // system.
    if (name.isEmpty()) return false;
    const QFileInfo info(name);
    return info.exists() && !info.isDir();
}

// A word beginning with "/" is a switch unless it is a path: it holds a second "/" or names
// something that exists.
bool isSwitchWord(const QString &word)
{
    // size > 1 excludes a lone "/", and searching from index 1 finds any second slash: "/B" is a
    // switch unless something named "/B" exists, "/usr/bin" is never one.
    return word.size() > 1 && word.indexOf(kSlash, 1) < 0 && !QFileInfo::exists(word);
}

int findSwitch(const QString &command)
{
    for (int i = 0; i < command.size(); ++i) {
        // Only a "/" at the start or right after a blank starts a word, so "a/b" is skipped.
        if (command[i] != kSlash || (i > 0 && command[i - 1] != kBlank)) continue;
        // The word runs to the next blank; with none, mid(i, -1) takes the rest of the line.
        const int end = command.indexOf(kBlank, i);
        if (isSwitchWord(command.mid(i, end < 0 ? -1 : end - i))) return i;
    }
    return -1;
}

}  // namespace

QString JoinCommandLine(const QStringList &arguments)
{
    QStringList parts;
    for (const QString &a : arguments)
        parts << (a.contains(kBlank) && !a.startsWith(kQuote) ? kQuote + a + kQuote : a);
    return parts.join(kBlank);
}

bool SplitCommandLine(const QString &command, QString &switchText, QString &name)
{
    const int p = findSwitch(command);
    const bool found = p >= 0;
    if (!found) {
        switchText.clear();
        name = command;
    } else {
        const int q = command.indexOf(kBlank, p);
        switchText = q < 0 ? command.mid(p) : command.mid(p, q - p);
        if (p > 0) {
            // A name before the switch ends at its first blank ("my report.txt /B" names
            // "my"), or at its closing quote when it is quoted, so a quoted name keeps blanks.
            int end = command.indexOf(kBlank);
            if (command.startsWith(kQuote)) {
                const int close = command.indexOf(kQuote, 1);
                if (close > 0 && close < p) end = close + 1;
            }
            name = command.left(end);
            while (name.endsWith(kBlank)) name.chop(1);
        } else if (q < 0) {
            name.clear();
        } else {
            // The text after the switch, leading blanks dropped: "/B my file.txt" names "my
            // file.txt", inner blanks kept.
            name = command.mid(q);
            while (name.startsWith(kBlank)) name.remove(0, 1);
        }
    }
    if (name.startsWith(kQuote)) name.remove(0, 1);
    // A name that ends in a quote loses it and is not trimmed, so blanks inside quotes survive; an
    // unquoted name is trimmed.
    if (name.endsWith(kQuote))
        name.chop(1);
    else
        name = name.trimmed();
    return found;
}

QString SplitFileSpec(const QString &spec, QString &drive, QString &folder)
{
    drive.clear();
    const QString current = QDir::currentPath();
    // An empty spec means the current folder and no file part.
    if (spec.isEmpty()) {
        folder = current;
        return {};
    }
    QString s = spec;
    // An existing folder gets a trailing "/" so the whole spec is the folder: "/tmp" gives folder
    // "/tmp" and file "".
    if (QFileInfo(s).isDir() && !s.endsWith(kSlash)) s += kSlash;
    const int p = s.lastIndexOf(kSlash);
    // No slash: the whole spec is a file in the current folder.
    if (p < 0) {
        folder = current;
        return s;
    }
    folder = s.left(p);
    // A spec such as "/x" leaves an empty folder part, which is the root.
    if (folder.isEmpty())
        folder = QStringLiteral("/");
    else if (!folder.startsWith(kSlash))
        folder = current + kSlash + folder;
    // cleanPath folds ".", ".." and doubled slashes out of the joined folder.
    folder = QDir::cleanPath(folder);
    return s.mid(p + 1);
}

bool LongFileName(QString &name, bool quiet)
{
    const QFileInfo info(name);
    // A folder passes as it is; anything else must be an existing non-folder.
    if (!info.isDir() && !fileExistsOnDisk(name)) {
        if (!quiet)
            platform::systemMessageBox(name + QStringLiteral("\r\rFile not found."), QString(),
                                       platform::sysmsg::IconStop);
        return false;
    }
    // A relative name is resolved against the current folder.
    name = QDir::cleanPath(info.absoluteFilePath());
    return true;
}

QString GetExtension(QString name, const QString &defaultExt)
{
    // A name that is neither an existing file nor a folder is emptied, so it yields defaultExt
    // whatever it ends with.
    if (!LongFileName(name, true)) name.clear();
    // Only the part after the last "/" is searched, so a dot in a folder name does not count.
    const QString file = name.mid(name.lastIndexOf(kSlash) + 1);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return fileExistsOnDisk(name) ? QString() : defaultExt;
    // "README.TXT" gives "txt", which the case-sensitive table lookups below rely on.
    return file.mid(dot + 1).toLower();
}

namespace {

const QStringList &textExtensions()
{
    static const QStringList textExts = {
        QStringLiteral("txt"), QStringLiteral("asc"), QStringLiteral("ini"), QStringLiteral("bat"),
        QStringLiteral("inf"), QStringLiteral("csv"), QStringLiteral("log"), QStringLiteral("lst"),
        QStringLiteral("bas"), QStringLiteral("ctl"), QStringLiteral("frm"), QStringLiteral("cls"),
        QStringLiteral("reg"), QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("htt"),
        QStringLiteral("mht"), QStringLiteral("php"), QStringLiteral("h"), QStringLiteral("idl"),
        QStringLiteral("odl"), QStringLiteral("c"), QStringLiteral("cpp"), QStringLiteral("sql")};
    return textExts;
}

const QStringList &binaryExtensions()
{
    static const QStringList binaryExts = {
        QStringLiteral("exe"), QStringLiteral("dll"), QStringLiteral("ocx"), QStringLiteral("sys"),
        QStringLiteral("cpl"), QStringLiteral("tlb"), QStringLiteral("com"), QStringLiteral("doc"),
        QStringLiteral("docx"), QStringLiteral("dot"), QStringLiteral("bin")};
    return binaryExts;
}

}  // namespace

ModeFromExtension ModeForExtension(const QString &ext)
{
    // Table lookups are case-sensitive and expect the lower-case form that GetExtension gives;
    // "rtf" is compared ignoring case.
    if (textExtensions().contains(ext)) return {ModeFromExtension::Text, QStringLiteral("*.") + ext};
    if (ext.compare(QStringLiteral("rtf"), Qt::CaseInsensitive) == 0)
        return {ModeFromExtension::Rtf, QStringLiteral("*.rtf")};
    if (ext.isEmpty()) return {ModeFromExtension::Binary, QStringLiteral("*.*")};
    return {ModeFromExtension::Binary, QStringLiteral("*.") + ext};
}

bool IsUnlistedTextFile(const QString &name)
{
    // With an empty default, a missing file gives "", which neither list holds, so isTextFile
    // decides.
    const QString ext = GetExtension(name, QString());
    if (textExtensions().contains(ext) || binaryExtensions().contains(ext)) return false;
    if (ext.compare(QStringLiteral("rtf"), Qt::CaseInsensitive) == 0) return false;
    return platform::isTextFile(name);
}

ModeFromExtension ModeForFileName(const QString &name)
{
    // The "txt" default makes a missing name map to Text with "*.txt".
    ModeFromExtension m = ModeForExtension(GetExtension(name, QStringLiteral("txt")));
    // Only the mode changes: an existing text file "notes.md" becomes Text but keeps the filter
    // "*.md".
    if (m.mode == ModeFromExtension::Binary && IsUnlistedTextFile(name)) m.mode = ModeFromExtension::Text;
    return m;
}

bool CheckManifest(const QString &programFile)
{
    const QFileInfo program(programFile);
    // Program "bin/app" gives "<current folder>/bin/app.manifest".
    return fileExistsOnDisk(program.absolutePath() + kSlash + program.fileName() +
                            QStringLiteral(".manifest"));
}

double LeadingNumber(const QString &text)
{
    // Blanks and tabs, then an optional sign, digits and an optional fraction; an exponent is
    // taken only when it has digits. " -1.5e3x" reads "-1.5e3" = -1500, "12e" reads 12, ".5" reads
    // 0.5, and "+" or "." read 0.
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == kBlank || text[i] == QLatin1Char('\t'))) ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    bool digits = false;
    const auto digitAt = [&text, n](int k) { return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'); };
    for (; digitAt(i); ++i) digits = true;
    if (i < n && text[i] == QLatin1Char('.'))
        for (++i; digitAt(i); ++i) digits = true;
    if (!digits) return 0.0;
    int end = i;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) ++j;
        if (digitAt(j)) {
            while (digitAt(j)) ++j;
            end = j;
        }
    }
    bool ok = false;
    const double v = text.mid(start, end - start).toDouble(&ok);
    return ok ? v : 0.0;
}

namespace {

bool wordToBoolean(const QString &text, const QStringList &trueWords, const QStringList &falseWords)
{
    // The whole text is matched ignoring case but not trimmed: " yes" is not a word and falls
    // through to LeadingNumber, giving false. "2" gives true, "0.0" and "abc" give false.
    const QString lower = text.toLower();
    if (trueWords.contains(lower)) return true;
    if (falseWords.contains(lower)) return false;
    return LeadingNumber(text) != 0.0;
}

}  // namespace

bool CBoolean(const QString &text)
{
    // The lists are built once, on the first call.
    static const QStringList trueWords = {
        QStringLiteral("on"), QStringLiteral("true"), QStringLiteral("vero"), QStringLiteral("1"),
        QStringLiteral("enabled"), QStringLiteral("si"), QStringLiteral("sì"), QStringLiteral("yes")};
    static const QStringList falseWords = {QStringLiteral("off"), QStringLiteral("false"),
                                           QStringLiteral("falso"), QStringLiteral("0"),
                                           QStringLiteral("disabled"), QStringLiteral("no")};
    return wordToBoolean(text, trueWords, falseWords);
}

bool TextToBoolean(const QString &text)
{
    // Here "enabled" is not a word, so it reads as number 0 and gives false.
    static const QStringList trueWords = {QStringLiteral("si"), QStringLiteral("sì"),
                                          QStringLiteral("yes"), QStringLiteral("on"),
                                          QStringLiteral("1"), QStringLiteral("true"),
                                          QStringLiteral("vero")};
    static const QStringList falseWords = {QStringLiteral("no"), QStringLiteral("off"),
                                           QStringLiteral("0"), QStringLiteral("false"),
                                           QStringLiteral("falso")};
    return wordToBoolean(text, trueWords, falseWords);
}

QString BooleanToYesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

int16_t TextToInteger(QString &text)
{
    const int comma = text.indexOf(QLatin1Char(','));
    // Only the first comma changes: "1,5" becomes "1.5".
    if (comma >= 0) text[comma] = QLatin1Char('.');
    // nearbyint in the default rounding mode rounds halves to even: 1.5 gives 2, 2.5 gives 2.
    const double rounded = std::nearbyint(LeadingNumber(text));
    // The range is checked before the cast, because converting an out-of-range double to int16_t
    // is undefined. "32767.5" rounds to 32768 and raises error 6.
    if (rounded < -32768.0 || rounded > 32767.0) throw platform::RuntimeError(6, QStringLiteral("Overflow"));
    return static_cast<int16_t>(rounded);
}
