/*
 * Appends one line per reported error to a log in the program's files folder. LogError creates the
 * folder when needed, opens the log for append through openOwnFile, formats the line with
 * ErrorLogLine and writes it encoded, ending in CR LF. The time stamp takes its separators from
 * the locale's short formats but keeps a fixed field order. The clock can be replaced through
 * setErrorLogClock; while none is set, the current time is used.
 */
#include "startup/core/errorlog.h"

#include "platform/core/codec.h"
#include "platform/core/ownfile.h"
#include "platform/core/programfolder.h"
#include "startup/core/apptitle.h"
#include "startup/core/paths.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <fcntl.h>

namespace {

// A function-local static, so the clock exists before first use; it stays empty until
// setErrorLogClock sets it.
std::function<QDateTime()> &logClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// The first character of a locale format that is not part of a field: its separator.
QChar separatorOf(const QString &format, QChar fallback)
{
    for (const QChar c : format) {
        // Letters, digits, quotes and spaces belong to fields: "dd/MM/yyyy" gives '/' and "HH:mm"
        // gives ':'. A format made only of fields gives the fallback.
        if (!c.isLetterOrNumber() && c != u'\'' && !c.isSpace()) return c;
    }
    return fallback;
}

QString twoDigits(int n)
{
    // Zero-padded to two places: 7 gives "07".
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

}  // namespace

QString ErrorLogFileName()
{
    return platform::programBaseName().toUpper() + QStringLiteral(".log");
}

QString ErrorLogLine(const QString &title, const QDateTime &when, const QString &procName,
                     const QString &message, int32_t errorCode, const QString &detail)
{
    const QLocale locale;
    const QChar dateSep = separatorOf(locale.dateFormat(QLocale::ShortFormat), u'/');
    const QChar timeSep = separatorOf(locale.timeFormat(QLocale::ShortFormat), u':');
    const QDate d = when.date();
    const QTime t = when.time();
    // The order is always day, month, year, hour, minute, second; only the separators follow the
    // locale.
    const QString stamp = twoDigits(d.day()) + dateSep + twoDigits(d.month()) + dateSep +
                          QStringLiteral("%1").arg(d.year(), 4, 10, QChar(u'0')) + u' ' + twoDigits(t.hour()) +
                          timeSep + twoDigits(t.minute()) + timeSep + twoDigits(t.second());
    QString line = title + u'\t' + stamp + u'\t';
    // The detail goes before the procedure name with nothing after it: detail "x" and procedure
    // "p" give "; x(p)".
    if (!detail.isEmpty()) line += QStringLiteral("; ") + detail;
    line += u'(' + procName + QStringLiteral(")\t[ ") + message;
    // Error code 0 leaves out the "; Err=" part.
    if (errorCode != 0) line += QStringLiteral("; Err=") + QString::number(errorCode);
    return line + QStringLiteral(" ]");
}

void LogError(const QString &procName, const QString &message, int32_t errorCode, const QString &detail)
{
    const QString folder = platform::programFilesFolder();
    // mkpath also creates missing parent folders; if it fails, the open below fails and nothing is
    // logged.
    if (!FolderExists(folder)) QDir().mkpath(folder);
    // The log is never anything but a regular file: a FIFO under its name would block.
    const platform::OwnFile own =
        platform::openOwnFile(folder + ErrorLogFileName(), O_WRONLY | O_APPEND | O_CREAT);
    QFile file;
    // If either open fails, the error is dropped without a message.
    if (!own.isOpen() || !file.open(own.fd, QIODevice::WriteOnly | QIODevice::Append,
                                    QFileDevice::AutoCloseHandle))
        return;
    // Uses the replaced clock when one is set, otherwise the current local time.
    const QDateTime now = logClock() ? logClock()() : QDateTime::currentDateTime();
    const QString line = ErrorLogLine(applicationTitle(), now, procName, message, errorCode, detail);
    file.write(platform::codec::encodeText(line + QStringLiteral("\r\n")));
}

void setErrorLogClock(std::function<QDateTime()> clock)
{
    logClock() = std::move(clock);
}
