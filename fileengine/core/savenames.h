#pragma once

#include <QString>

// The names a save derives from a file's name: the name up to and including the last "." of
// its last part, followed by the new extension; the name + "." + the extension when that part
// has no ".". A "." inside a folder name does not count, nor does the leading "." of a hidden
// file (".profile" gets ".profile.bak", not ".bak").
namespace savenames {

QString withExtension(const QString &fileName, const QString &extension);
QString backupName(const QString &fileName); // "bak"
QString rtfName(const QString &fileName);    // "rtf"

// The journal of a save written in place: hidden beside the file, the whole name kept
// ("/a/note.txt" -> "/a/.note.txt.korvan6-journal").
QString journalName(const QString &fileName);

}  // namespace savenames
