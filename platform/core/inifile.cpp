/*
 * Reads an INI file into a list of lines, edits that list in place, and writes it back atomically,
 * keeping the byte-order mark, the first line's line ending, comments and blank lines. Section and
 * key lookups ignore case and take the first match, and a section runs from its header to the next
 * header line. load must come before any edit, because it resets the lines and the failure flag
 * that save checks. readProfileString and writeProfileString each wrap one load, then a lookup, or
 * a set and a save.
 */
#include "platform/core/inifile.h"

#include "platform/core/codec.h"
#include "platform/core/ownfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char16_t Bom = 0xFEFF;

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name of a "[name]" line, or nullopt for any other line.
std::optional<QStringView> headerName(QStringView line)
{
    // Example: "  [ Main ] x" gives "Main"; any text after the closing bracket is dropped.
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'[')) return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0) return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

struct KeyLine {
    QStringView key;
    QStringView value;
};

// "key=value" lines; comments (";") and lines without "=" hold no key.
std::optional<KeyLine> keyLine(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';')) return std::nullopt;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0) return std::nullopt;
    // Only the first "=" splits, so "a = b=c" gives key "a" and value "b=c"; ";x=1" is a comment.
    return KeyLine{t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
}

QString oneLine(QString text)
{
    // A line break left in a name or value would turn one entry into several lines on the next
    // load.
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    // A partial write carries on from where it stopped, and EINTR retries the same call.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

IniFile::LoadStatus IniFile::load()
{
    m_lines.clear();
    m_lineEnd = QStringLiteral("\n");
    m_bom = false;
    m_failed = false;
    QFile file;
    // A missing file loads as empty and not failed, so setValue and save can create it.
    if (!QFile::exists(m_path)) return LoadStatus::Missing;
    // Only a regular file is read: a FIFO under the name would block.
    const OwnFile own = openOwnFile(m_path, O_RDONLY);
    if (!own.isOpen() || !file.open(own.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // The descriptor opened but QFile refused it, so AutoCloseHandle never took ownership and
        // it is closed here.
        if (own.isOpen()) ::close(own.fd);
        m_failed = true;
        return LoadStatus::Failed;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_failed = true;
        return LoadStatus::Failed;
    }
    // Decoded with the lossless TEXT codec, so bytes that are not UTF-8 come back unchanged on
    // save.
    QString text = codec::decodeText(bytes);
    if (text.startsWith(QChar(Bom))) {
        m_bom = true;
        text.remove(0, 1);
    }
    const qsizetype firstLf = text.indexOf(u'\n');
    // The first line's ending is used for every line written; firstLf > 0 keeps the check from
    // reading before index 0.
    if (firstLf > 0 && text[firstLf - 1] == u'\r') m_lineEnd = QStringLiteral("\r\n");
    // One trailing newline is dropped so split makes no empty last line: "a\r\nb\r\n" gives "a"
    // and "b" once the carriage returns are chopped.
    if (text.endsWith(u'\n')) text.chop(1);
    // Empty text keeps zero lines rather than one empty line.
    if (!text.isEmpty()) m_lines = text.split(u'\n');
    for (QString &line : m_lines) {
        if (line.endsWith(u'\r')) line.chop(1);
    }
    return LoadStatus::Loaded;
}

int IniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const auto name = headerName(m_lines[i]);
        if (name && sameName(*name, section)) return i;
    }
    return -1;
}

// Returns the index of the next header, or m_lines.size() when there is none.
int IniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && !headerName(m_lines[i])) ++i;
    return i;
}

// Only the first matching key counts; later duplicates are ignored by lookups and by setValue.
int IniFile::findKey(int header, const QString &key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const auto kl = keyLine(m_lines[i]);
        if (kl && sameName(kl->key, key)) return i;
    }
    return -1;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    if (header < 0) return std::nullopt;
    const int line = findKey(header, key);
    if (line < 0) return std::nullopt;
    return keyLine(m_lines[line])->value.toString();
}

void IniFile::addSection(const QString &section)
{
    // Appended at the end of the file; an existing section, in whatever case, is left alone.
    if (findSection(section) < 0) m_lines.append(u'[' + oneLine(section) + u']');
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString line = oneLine(key) + u'=' + oneLine(value);
    int header = findSection(section);
    if (header < 0) {
        // For a new section, the header and then the key both go at the end.
        addSection(section);
        m_lines.append(line);
        return;
    }
    const int existing = findKey(header, key);
    if (existing >= 0) {
        m_lines[existing] = line;
        return;
    }
    // After the section's last key, so blank lines and the comments that head the next section
    // stay where they are.
    int at = sectionEnd(header);
    while (at > header + 1 && !keyLine(m_lines[at - 1])) --at;
    // Example: with the lines [A], k=1, "", ;c, [B], sectionEnd gives 4; stepping back past ;c and
    // the blank line gives 2, so the key lands right after k=1.
    m_lines.insert(at, line);
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    const int header = findSection(section);
    if (header < 0) return false;
    const int line = findKey(header, key);
    if (line < 0) return false;
    // Removes only the first match; a duplicate key becomes visible after this.
    m_lines.removeAt(line);
    return true;
}

bool IniFile::removeSection(const QString &section)
{
    const int header = findSection(section);
    if (header < 0) return false;
    // Removes the header and every line up to the next header, including any comments that stand
    // above that header.
    m_lines.remove(header, sectionEnd(header) - header);
    return true;
}

OsError IniFile::save() const
{
    // A file that could not be read is not written, so its unread contents are not replaced.
    if (m_failed) return osErrorFromErrno(EACCES);
    QString text;
    if (m_bom) text += QChar(Bom);
    // Every line, the last one too, gets the ending, so the file ends with a line break.
    for (const QString &line : m_lines) text += line + m_lineEnd;
    return writeFileAtomically(m_path, codec::encodeText(text));
}

QString readProfileString(const QString &section, const QString &key, const QString &defaultValue,
                          const QString &fileName, int bufferSize)
{
    // bufferSize counts a terminator: 5 keeps at most 4 characters, and 0 or less keeps none.
    const int room = std::max(bufferSize - 1, 0);
    IniFile file(fileName);
    std::optional<QString> found;
    if (file.load() == IniFile::LoadStatus::Loaded) found = file.value(section, key);
    if (!found) {
        QString fallback = defaultValue;
        while (fallback.endsWith(u' ')) fallback.chop(1);
        // Only the default loses trailing spaces; a found value was already trimmed by keyLine.
        return fallback.left(room);
    }
    QString value = *found;
    // One pair of matching quotes of either kind is stripped: "\"a b\"" gives "a b", while "\"a"
    // stays as it is.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(room);
}

bool writeProfileString(const QString &section, const QString &key, const QString &value,
                        const QString &fileName)
{
    IniFile file(fileName);
    // A missing file is acceptable: the key is written into a new one.
    if (file.load() == IniFile::LoadStatus::Failed) return false;
    file.setValue(section, key, value);
    return file.save().code == win32::Success;
}

OsError writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const bool existed = ::stat(target.constData(), &old) == 0;

    QByteArray temp;
    int fd = -1;
    // The temporary name sits in the target's folder, so the rename stays on one filesystem;
    // O_EXCL skips names already taken, for up to 100 tries.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = target + ".~" + QByteArray::number(::getpid()) + '-' + QByteArray::number(attempt);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any open error other than a taken name stops at once.
        if (fd < 0 && errno != EEXIST) return lastOsError();
    }
    if (fd < 0) return osErrorFromErrno(EEXIST);

    int failure = 0;
    // The old permission bits carry over to the replacement, and fsync runs before the rename so
    // the name never points at unwritten data.
    if (!writeAll(fd, bytes) || (existed && ::fchmod(fd, old.st_mode & 07777) != 0) ||
        ::fsync(fd) != 0)
        failure = errno;
    // A close error counts only when nothing failed before it, so the first errno is the one
    // reported.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    // rename replaces the target in one step, so a reader sees either the old file or the new one.
    if (failure == 0 && ::rename(temp.constData(), target.constData()) == 0) return OsError{};
    if (failure == 0) failure = errno;
    ::unlink(temp.constData());
    // On any failure the temporary file has been unlinked and the target is left untouched.
    return osErrorFromErrno(failure);
}

}  // namespace platform
