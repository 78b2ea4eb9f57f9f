/*
 * Builds file-open and file-save questions for `platform::asker()` and turns the answer into a
 * chosen path. `ChooseFileName` is the editor-facing entry: it derives a filter from the current
 * file's pattern, then calls `OpenDialog` or `SaveDialog`. Those two write the chosen name, and
 * for open the folder, back through their reference arguments. A cancel arrives as an empty
 * string.
 */
#include "dialogs/commondialogs.h"

#include "state/state.h"
#include "platform/core/asker.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

#include <exception>

using platform::Question;

namespace {

// Longest name `SaveDialog` accepts; a longer one is treated like a cancel and clears
// `initialName`.
constexpr qsizetype kSaveNameLength = 255;

// Text after the last '/', or the whole name when it has no slash.
QString fileNamePart(const QString &name)
{
    return name.mid(name.lastIndexOf(u'/') + 1);
}

// "/home/x" with "a.txt" gives "/home/x/a.txt"; "/home/x/" gives the same without doubling the
// slash.
QString initialFullName(const QString &folder, const QString &name)
{
    if (folder.isEmpty()) return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

Question fileQuestion(Question::Type type, QWidget *owner, const QString &filter,
                      const QString &title, const QString &initialName,
                      const QString &initialFolder, const QString &defaultExtension,
                      int filterIndex)
{
    Question q;
    q.type = type;
    q.title = title;
    q.defaultText = initialFullName(initialFolder, initialName);
    q.extra.insert(QStringLiteral("filter"), QtFileFilter(filter));
    q.extra.insert(QStringLiteral("defaultExtension"), defaultExtension);
    q.extra.insert(QStringLiteral("initialFolder"), initialFolder);
    q.extra.insert(QStringLiteral("initialName"), initialName);
    q.extra.insert(QStringLiteral("filterIndex"), filterIndex);
    // The owner travels as a `QObject` pointer inside a `QVariant`, and only when one is given.
    if (owner) q.extra.insert(QStringLiteral("owner"), QVariant::fromValue<QObject *>(owner));
    return q;
}

// The chosen name, "" when the dialog was cancelled.
QString chosenName(const platform::Answer &answer)
{
    return answer.button == platform::MsgAnswer::Cancel ? QString() : answer.text;
}

}  // namespace

QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        entries << parts[i] + QStringLiteral(" (") + patterns.simplified() + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

// Returns everything up to and including the last '/', after dropping one leading quote; gives ""
// when there is no slash.
QString GetFolderPart(const QString &name)
{
    QString n = name;
    if (n.startsWith(u'"')) n.remove(0, 1);
    return n.left(n.lastIndexOf(u'/') + 1);
}

QStringList OpenDialog(QWidget *owner, const QString &filter, const QString &title,
                       QString &initialName, QString &initialFolder,
                       const QString &defaultExtension, int &filterIndex)
{
    const QString chosen = chosenName(platform::asker().ask(
        fileQuestion(Question::Type::OpenFileName, owner, filter, title, initialName,
                     initialFolder, defaultExtension, filterIndex)));
    // A cancel gives a one-element list holding "", so callers test the first entry rather than
    // emptiness; `initialName` and `initialFolder` stay untouched.
    if (chosen.isEmpty()) return {QString()};
    initialName = fileNamePart(chosen);
    initialFolder = GetFolderPart(chosen);
    return {chosen};
}

QString SaveDialog(QWidget *owner, const QString &filter, const QString &title,
                   const QString &defaultExtension, QString &initialName,
                   const QString &initialFolder, int &filterIndex)
{
    const QString shownTitle = title.isEmpty() ? QStringLiteral("Save As...") : title;
    const QString chosen = chosenName(platform::asker().ask(
        fileQuestion(Question::Type::SaveFileName, owner, filter, shownTitle, initialName,
                     initialFolder, defaultExtension, filterIndex)));
    if (chosen.isEmpty() || chosen.size() > kSaveNameLength) {
        initialName.clear();
        return {};
    }
    initialName = fileNamePart(chosen);
    return chosen;
}

bool ChooseFileName(const QString &folder, QStringList &names, bool forSave, QWidget *owner)
{
    try {
        const EditorState &st = State();
        // With pattern "*.txt" the filter is "All Files *.txt|*.txt" and the default extension
        // "txt", and the dialog opens on the name "*.txt" inside folder.
        const QString pattern = st.FileFilter[st.CurFile];
        const QString filter = QStringLiteral("All Files ") + pattern + u'|' + pattern;
        const QString defaultExtension = pattern.mid(pattern.lastIndexOf(u'.') + 1);
        QString initialName = pattern;
        QString initialFolder = folder;
        // Both dialogs take `filterIndex` by reference, but neither writes it back.
        int filterIndex = 1;
        if (forSave) {
            names = {SaveDialog(owner, filter, QStringLiteral("Choose Filename to Save as"),
                                defaultExtension, initialName, initialFolder, filterIndex)};
        } else {
            names = OpenDialog(owner, filter, QStringLiteral("Choose Filename to Open"),
                               initialName, initialFolder, defaultExtension, filterIndex);
        }
        // True only when a non-empty name came back; a thrown `std::exception` also yields false.
        return !names.isEmpty() && !names.front().isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}
