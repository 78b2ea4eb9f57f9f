/*
 * Reports commands and steps that are not available yet with a log line through LogError. NotBuilt
 * also beeps on every call, while NotBuiltQuiet logs each name only once.
 */
#include "editor/notbuilt.h"

#include "platform/core/asker.h"
#include "startup/core/errorlog.h"

#include <QSet>

namespace {

void logMissing(const QString &what)
{
    LogError(QStringLiteral("NotBuilt"), QStringLiteral("Not available yet: ") + what, 0);
}

}  // namespace

void NotBuilt(const QString &what)
{
    platform::beep();
    logMissing(what);
}

void NotBuiltQuiet(const QString &what)
{
    // The function-local static set keeps the names already logged for the rest of the run, so a
    // repeated name returns without logging.
    static QSet<QString> logged;
    if (logged.contains(what)) return;
    logged.insert(what);
    logMissing(what);
}
