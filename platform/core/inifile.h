#pragma once

#include "platform/core/oserror.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// A text INI file kept as its lines, so that comments, blank lines and the order of everything
// survive a change. Section and key names compare without regard to case; the first section
// and the first key of a name win, as with the classic profile functions. Files are UTF-8
// (codec::decodeText / encodeText) and are replaced atomically when saved.
class IniFile {
public:
    enum class LoadStatus { Loaded, Missing, Failed };

    explicit IniFile(QString path);

    // Reads the file; a missing file gives an empty one. After Failed the object refuses to save,
    // so an unreadable file is never replaced by an empty one.
    LoadStatus load();

    bool hasSection(const QString &section) const;
    // The key's value with the blanks around it removed; nullopt when the section or key is absent.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // Adds "[section]" at the end when no such section exists.
    void addSection(const QString &section);
    // Replaces the key's line, or adds "key=value" after the last key of the section (creating
    // the section at the end of the file when needed). Line breaks in the value become blanks:
    // they would otherwise split the line and plant keys of their own.
    void setValue(const QString &section, const QString &key, const QString &value);
    bool removeKey(const QString &section, const QString &key);
    // Removes the section's header and every line up to the next section.
    bool removeSection(const QString &section);

    // Writes the file atomically. The folder must exist.
    OsError save() const;

private:
    // Index of the section's header line, -1 when absent.
    int findSection(const QString &section) const;
    // One past the last line that belongs to the section whose header is at `header`.
    int sectionEnd(int header) const;
    int findKey(int header, const QString &key) const;

    QString m_path;
    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_bom = false;
    bool m_failed = false;
};

// GetPrivateProfileStringA: the value of the key, blanks around it removed, one pair of
// enclosing single or double quotes removed, cut to bufferSize - 1 characters (the buffer also
// holds the closing NUL). A missing file, section or key gives the default, trailing blanks
// removed and cut the same way.
QString readProfileString(const QString &section, const QString &key, const QString &defaultValue,
                          const QString &fileName, int bufferSize = 250);

// WritePrivateProfileStringA: sets section/key to value, creating the file, section or key as
// needed. False when the file could not be read or written.
bool writeProfileString(const QString &section, const QString &key, const QString &value,
                        const QString &fileName);

// Replaces `path` with `bytes` so that a reader (or a crash) sees either the old file or the new
// one, never a part: a temporary file beside it is written, flushed and renamed over it. An
// existing file keeps its permissions. Returns the failure, code 0 on success.
OsError writeFileAtomically(const QString &path, const QByteArray &bytes);

}  // namespace platform
