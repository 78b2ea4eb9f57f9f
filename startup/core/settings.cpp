/*
 * Loads, defaults, reloads and saves the editor settings, kept as one fixed-size binary record in
 * Korvan.ini. A load reads the file into Settings::record, then copies range-checked margin, zoom
 * and font values into the Settings fields the editor works with. Saving runs the other way,
 * copying those fields and the window placement back into the record before an atomic write. File
 * errors become platform::RuntimeError through fileError; LoadSettings returns them to its caller,
 * while ReloadSettings and SaveSettings swallow them.
 */
#include "startup/core/settings.h"

#include "platform/core/inifile.h"
#include "platform/core/oserror.h"
#include "platform/core/ownfile.h"
#include "platform/core/programfolder.h"
#include "startup/core/errorlog.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <cmath>
#include <limits>
#include <unistd.h>

namespace {

constexpr double DefaultMarginLeftRight = 2.0;
constexpr double DefaultMarginTopBottom = 1.0;
constexpr int16_t DefaultZoom = 40;

// The run-time error a failed file call stands for.
platform::RuntimeError fileError(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR: return platform::RuntimeError(platform::err::PathNotFound);
    case ENOSPC: return platform::RuntimeError(platform::err::DiskFull);
    case EACCES:
    case EPERM:
    case EROFS: return platform::RuntimeError(platform::err::PathFileAccess);
    default:
        // Other errno values keep the system's own text alongside the generic access error, so the
        // cause is not lost.
        return platform::RuntimeError(platform::err::PathFileAccess,
                                      platform::systemMessage(errnoValue).trimmed());
    }
}

QString trimBlanks(const QString &text)
{
    // Strips only space characters from both ends, unlike QString::trimmed, so tabs or other
    // whitespace in a stored font name stay.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

void takeFontFromRecord(Settings &s)
{
    s.FontName = trimBlanks(s.record.fontName);
    s.FontSize = s.record.fontSize;
    s.FontBold = s.record.fontBold;
    s.FontItalic = s.record.fontItalic;
}

template <typename Int>
Int roundClamped(double value)
{
    // NaN has no nearest integer, so it maps to 0.
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);  // the default rounding mode: halves to even
    // Clamping is done on the rounded double before the cast: for int16_t, 40000.0 gives 32767,
    // -1e9 gives -32768, and 2.5 gives 2.
    if (r <= double(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (r >= double(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return Int(r);
}

std::optional<SettingsRecord> readRecord(const QString &path)
{
    const platform::OwnFile own = platform::openOwnFile(path, O_RDONLY);
    // An open failure is thrown as the run-time error for its errno.
    if (!own.isOpen()) throw fileError(own.error);
    const int fd = own.fd;
    // One byte more than a record tells a longer file from a good one.
    QByteArray bytes(SettingsRecord::Size + 1, Qt::Uninitialized);
    qsizetype got = 0;
    // Keeps reading until the buffer is full or the file ends, since read may return fewer bytes
    // than asked. An interrupted call is retried, and any other error closes the descriptor before
    // throwing.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            throw fileError(e);
        }
        if (n == 0) break;
        got += n;
    }
    ::close(fd);
    // The byte count decides validity: a 224-byte file gives a record, while a shorter file, or a
    // longer one read as 225 bytes, gives nullopt.
    bytes.truncate(got);
    return SettingsRecord::deserialize(bytes);
}

}  // namespace

QString SettingsFileName()
{
    return platform::programFilesFolder() + QStringLiteral("Korvan.ini");
}

int16_t roundToInt16(double value)
{
    return roundClamped<int16_t>(value);
}

int32_t roundToInt32(double value)
{
    return roundClamped<int32_t>(value);
}

std::optional<platform::RuntimeError> LoadSettings(Settings &settings, const ColourTables &colourDefaults,
                                                   const QString &path)
{
    // A read-only copy becomes writable, so that the exit can save over it.
    if (QFileInfo(path).isFile())
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);

    // Stays empty for a missing file and for a refused special file, so those cases give the
    // defaults without reporting anything.
    std::optional<platform::RuntimeError> failure;
    bool loaded = false;
    try {
        const QFileInfo info(path);
        if (info.exists() && !info.isFile() && !info.isDir()) {
            // A FIFO or device under the name is not read (it could block the start) nor
            // deleted (it is not ours): the defaults are used. A folder is reported as before.
            platform::OwnFile refused;
            refused.notRegular = true;
            LogError(QStringLiteral("LoadSettings"), refused.reason(path), 0);
        } else if (QFileInfo::exists(path)) {
            // A file of the wrong length is deleted; failing to delete it becomes the returned
            // error.
            if (const auto record = readRecord(path)) {
                settings.record = *record;
                loaded = true;
            } else if (::unlink(QFile::encodeName(path).constData()) != 0) {
                throw fileError(errno);
            }
        }
    } catch (const platform::RuntimeError &e) {
        failure = e;
    }
    // Any path that did not fill the record, including a caught error, falls back to the defaults
    // for both the record and the derived values.
    if (!loaded) {
        SetDefaultSettings(settings, colourDefaults);
        return failure;
    }

    SettingsRecord &r = settings.record;
    // Two ranges apply: a stored zoom outside 35 to 105 is replaced in the record by 40, and
    // PreviewZoom takes the record's value only from 1 to 100. A stored 104 therefore stays 104 in
    // the record while PreviewZoom becomes 40.
    if (r.previewZoom < 35 || r.previewZoom > 105) r.previewZoom = DefaultZoom;
    takeFontFromRecord(settings);
    // Margins outside 0 to 10, and NaN, which fails both comparisons, take the defaults in the
    // derived fields only. The record keeps a read 12.5 until CopySettingsToRecord overwrites it.
    const auto inRange = [](double v) { return v >= 0.0 && v <= 10.0; };
    settings.MarginLeftRight = inRange(r.marginLeftRight) ? r.marginLeftRight : DefaultMarginLeftRight;
    settings.MarginTopBottom = inRange(r.marginTopBottom) ? r.marginTopBottom : DefaultMarginTopBottom;
    settings.PreviewZoom = (r.previewZoom >= 1 && r.previewZoom <= 100) ? r.previewZoom : DefaultZoom;
    return std::nullopt;
}

void SetDefaultSettings(Settings &settings, const ColourTables &colourDefaults)
{
    // Resetting the record first lets the derived values be read straight from its member
    // defaults; the colour tables are then replaced, since the record's own start black.
    settings.record = SettingsRecord{};
    takeFontFromRecord(settings);
    settings.MarginLeftRight = settings.record.marginLeftRight;
    settings.MarginTopBottom = settings.record.marginTopBottom;
    settings.PreviewZoom = settings.record.previewZoom;
    settings.record.colours = colourDefaults;
}

void ReloadSettings(Settings &settings, const ColourTables &colourDefaults, const QString &path)
{
    // Only a file of exactly the record size is read. A nullopt from a file whose length changed
    // in between leaves the record as it was.
    if (QFileInfo(path).size() == SettingsRecord::Size) {
        try {
            if (const auto record = readRecord(path)) settings.record = *record;
            return;
        } catch (const platform::RuntimeError &) {
            return;
        }
    }
    // Reached for a missing file or one of another size; the rest of the record is kept.
    settings.record.colours = colourDefaults;
}

void CopySettingsToRecord(Settings &settings)
{
    SettingsRecord &r = settings.record;
    // The trimmed name is padded back to 30 characters, and the size is rounded half to even: 10.5
    // becomes 10, and 11.5 becomes 12.
    r.fontName = SettingsRecord::paddedFontName(settings.FontName);
    r.fontSize = roundToInt16(settings.FontSize);
    r.fontBold = settings.FontBold;
    r.fontItalic = settings.FontItalic;
    r.marginLeftRight = settings.MarginLeftRight;
    r.marginTopBottom = settings.MarginTopBottom;
    r.previewZoom = settings.PreviewZoom;
}

void StoreWindowPlacement(SettingsRecord &record, const WindowPlacement &window)
{
    record.windowMaximized = window.maximized;
    // A maximized window leaves the previously stored left, top, width and height untouched.
    if (window.maximized) return;
    record.windowLeft = roundToInt32(window.left);
    record.windowTop = roundToInt32(window.top);
    record.windowWidth = roundToInt32(window.width);
    record.windowHeight = roundToInt32(window.height);
}

void WriteSettingsRecord(const SettingsRecord &record, const QString &path)
{
    // Replacing by rename would slip past a read-only file, which the user meant to protect.
    if (QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner))
        throw platform::RuntimeError(platform::err::PathFileAccess);
    // A failed write is mapped through the errno the platform call reports.
    const platform::OsError e = platform::writeFileAtomically(path, record.serialize());
    if (e.code != platform::win32::Success) throw fileError(e.errnoValue);
}

void SaveSettings(Settings &settings, const WindowPlacement &window, const QString &path)
{
    // The order matters: the derived values and the placement must be in the record before it is
    // serialized.
    CopySettingsToRecord(settings);
    StoreWindowPlacement(settings.record, window);
    try {
        WriteSettingsRecord(settings.record, path);
    } catch (const platform::RuntimeError &) {
        // The exit goes on without its settings, as it always has.
    }
}
