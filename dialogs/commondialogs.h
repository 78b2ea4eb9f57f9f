#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The system's Open and Save As dialogs behind the file manager's "..." button. They are asked
// through the asker (questions OpenFileName and SaveFileName), so a test answers them; the
// program's asker shows QFileDialog.
//
// A question carries: title; defaultText = the initial folder + "/" + the initial name;
// extra "filter" (Qt form, "All Files *.txt (*.txt)"), "defaultExtension" ("txt"; "*" for
// "*.*", which adds nothing), "initialFolder", "initialName", "filterIndex" (1-based).
// The answer's text is the chosen full name, "" (or button 2) after Cancel.

// Asks for a file name with the current slot's pattern: the Save As dialog when forSave is
// true, else the Open dialog, opening in `folder`. names receives the result in element 0.
// True when a name was chosen; false after Cancel or any failure (no message).
bool ChooseFileName(const QString &folder, QStringList &names, bool forSave,
                    QWidget *owner = nullptr);

// The Open dialog. filter: "description|pattern" pairs joined by "|". Returns one element: the
// chosen full name, or "" after Cancel. After a choice, initialName becomes the chosen file's
// name without folder and initialFolder its folder (GetFolderPart).
QStringList OpenDialog(QWidget *owner, const QString &filter, const QString &title,
                       QString &initialName, QString &initialFolder,
                       const QString &defaultExtension, int &filterIndex);

// The Save As dialog ("Save As..." when the title is empty). Returns the chosen full name, ""
// after Cancel; initialName becomes the chosen file's name, "" after Cancel. The dialog holds
// names of at most 255 characters: a longer one is not returned.
QString SaveDialog(QWidget *owner, const QString &filter, const QString &title,
                   const QString &defaultExtension, QString &initialName,
                   const QString &initialFolder, int &filterIndex);

// The folder part of a full name, up to and including its last "/" ("" when it has none); one
// double quote at the start of the name is removed first.
QString GetFolderPart(const QString &name);

// The Qt form of a "description|pattern|..." filter: "description (pattern);;...", with the
// ";" between several patterns of one entry turned into blanks.
QString QtFileFilter(const QString &filter);
