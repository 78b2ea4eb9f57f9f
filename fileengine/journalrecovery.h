#pragma once

#include <QString>

// Saves written into a file in place leave a journal when they are killed; these put such
// files back and tell the user what was found. Nothing is said when there was nothing to do.

// Before `name` is opened: the journal beside it, if any (`title` is the open's caption).
void RecoverJournalOf(const QString &name, const QString &title);
// At start-up: every journal the user's saves listed, wherever it is.
void RecoverListedJournals();
