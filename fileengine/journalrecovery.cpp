/*
 * Runs the save journal's recovery, for one file before it is opened or for every listed journal
 * at start-up, and turns each result into one message box. A rolled-back file gives information, a
 * kept file gives a warning naming where the replaced bytes went, and a failure gives an error
 * with its reason.
 */
#include "fileengine/journalrecovery.h"

#include "dialogs/basinputbox.h"
#include "fileengine/core/savejournal.h"
#include "startup/core/apptitle.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString CrLf2 = QStringLiteral("\r\n\r\n");
const QString Interrupted = QStringLiteral("A save of this file was interrupted");

void report(const SaveJournal::Recovery &r, const QString &title)
{
    using Outcome = SaveJournal::Outcome;
    switch (r.outcome) {
    case Outcome::RolledBack:
        ShowMsgBox(r.target + CrLf2 + Interrupted + QStringLiteral(". The file is back as it was before that save."),
                   MsgKind::Information, title);
        break;
    case Outcome::Kept:
        ShowMsgBox(r.target + CrLf2 + Interrupted
                       + QStringLiteral(", and the file has been changed or replaced since, so it was left "
                                        "as it is. The bytes that save was replacing are kept in:")
                       + CrLf + r.keptAs,
                   MsgKind::Warning, title);
        break;
    case Outcome::Failed:
        ShowMsgBox(r.target + CrLf2 + Interrupted
                       + QStringLiteral(", and the file could not be put back as it was:") + CrLf + r.error,
                   MsgKind::Error, title);
        break;
    // These three outcomes show no box, so the user hears only of a roll-back, a kept file or a
    // failure.
    case Outcome::None:
    case Outcome::Discarded:
    case Outcome::InUse: break;
    }
}

}  // namespace

void RecoverJournalOf(const QString &name, const QString &title)
{
    report(SaveJournal::recover(name), title);
}

void RecoverListedJournals()
{
    // Each recovered file gets its own box under the application's title, since no open command's
    // caption applies here.
    for (const SaveJournal::Recovery &r : SaveJournal::recoverListed()) report(r, applicationTitle());
}
