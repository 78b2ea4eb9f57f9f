#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

namespace platform {
struct OsError;
}

// The editor's only way to read, write, position and measure files (64-bit positions) and to
// delete, rename and copy files and make, remove and change folders.
//
// Failures are thrown as platform::RuntimeError: the classic file numbers (52 bad handle,
// 53, 58, 70, 74, 75, 76) or the application errors 1000 (the system's message, CR LF at the
// end) to 1004. With `quiet` true an operation throws nothing for a failed system call and
// returns its empty result (0, false, ""); the Win32 code is then kept in lastResult(). Error 52
// for a zero handle is thrown even when quiet (GET_, PUT_, Flush_, CopyRange_, Line_Input);
// LOC_, LOF_, SEEK_ and EOF_ treat 0 like any handle that is not open. A name that is empty or
// only blanks gives the empty result without touching the file system.
//
// Handles are process-wide, like the system's: any object may close or use a handle another
// one opened. 0 is no handle; a handle number is never given out twice in a run.
//
// Share modes are advisory flock() locks taken without waiting: "not shared" takes an
// exclusive lock, "shared for reading" and "shared for writing" a shared one, so an open
// that is not shared conflicts with every other open of the file, even one in this process.
// The classic arguments of OPEN_.
enum class OpenAccess : int32_t { Read = 1, Write = 2 };  // Write also reads
enum class OpenShare : int32_t { Read = 1, Write = 2, None = 3 };  // who else may open the file
enum class OpenDisposition : int32_t {
    Create = 1,    // an existing file is emptied, once the lock is held
    Existing = 2,  // 70 when the file is read-only and write access is asked
};

class cKernelIO {
public:
    // The three file modes of the editor; they decide how GET_, PUT_ and Line_Input turn bytes
    // into characters.
    static constexpr int ModeText = 0;   // UTF-8, lossless (platform::codec::decodeText)
    static constexpr int ModeBinary = 1; // one character per byte (codec::decodeBinary)
    static constexpr int ModeRtf = 2;    // GET_ reads nothing; PUT_ writes as TEXT

    // The file mode of the editor's current slot: the only editor state this class reads. The
    // editor installs it once at start-up; without it (or after passing an empty function) the
    // mode is TEXT.
    static void setFileModeSource(std::function<int()> source);

    cKernelIO() = default;
    ~cKernelIO(); // closes the object's own handle
    cKernelIO(const cKernelIO &) = delete;
    cKernelIO &operator=(const cKernelIO &) = delete;

    // Length of a named file, open or not; 0 when it cannot be opened (no error then). For the
    // object's own open file (same file, by identity) the length comes from the open handle,
    // whose position stays as it was.
    int64_t FileLen_(const QString &fileName, bool quiet = false);
    // Current position of the handle.
    int64_t LOC_(int32_t handle, bool quiet = false);
    // Length of the open file.
    int64_t LOF_(int32_t handle, bool quiet = false);

    // The usual combinations: (Write, None, Create) for a new work file, (Write, None, Existing)
    // for a slot's file, (Read, Read, Existing) for reading alone. Returns the handle and stores
    // it with the name and codes in the properties; 0 on a blank name or failure. A handle the
    // object already holds is not closed.
    int32_t OPEN_(const QString &fileName, OpenAccess desiredAccess, OpenShare shareMode,
                  OpenDisposition disposition);

    // Reads one line: CR LF, CR and CR SUB end a line, a lone LF is skipped. At the end of the
    // file `line` is "$EOF"; a last line without a line end is returned first and "$EOF" on the
    // next call. bytesRead is the count of the last single-byte read.
    void Line_Input(int32_t handle, QString &line, int32_t &bytesRead, bool quiet = false);

    // moveMethod: 1 from the beginning, 2 from the end, 3 from the current position. Returns the
    // new position. A position before the beginning raises 1003, a handle that cannot seek
    // (pipe, terminal) 1004; quiet returns 0.
    int64_t SEEK_(int32_t handle, int64_t position, int32_t moveMethod, bool quiet = false);
    // True when the position is at or past the end. Never throws.
    bool EOF_(int32_t handle);

    // 16 folder, 1 read-only (no write permission for the owner), 2 hidden (name begins with
    // "."), 32 archive (every regular file), summed.
    int32_t GetAttr_(const QString &fileName, bool quiet = false);
    // Only read-only counts: set removes every write permission, clear (or code 0) gives the
    // owner's back. Hidden, system and archive change nothing.
    bool SetAttr_(const QString &fileName, int32_t attributes, bool quiet = false);

    // Reads buffer.length() bytes (one per character), converted by the current file mode:
    //  - TEXT: `buffer` becomes the text of the bytes read (lossless UTF-8, so it may hold fewer
    //    characters than bytes); buffer.left(bytesRead) is therefore always the whole text read.
    //  - BINARY: `buffer` keeps its length; characters past bytesRead are NUL.
    //  - RTF: nothing is read, bytesRead is 0.
    // An empty buffer reads nothing. A failed read empties the buffer.
    void GET_(int32_t handle, QString &buffer, int32_t &bytesRead, bool quiet = false);
    // The same for bytes, whatever the file mode: reads buffer.size() bytes; the tail past
    // bytesRead is zero-filled.
    void GET_(int32_t handle, QByteArray &buffer, int32_t &bytesRead, bool quiet = false);

    // Writes the text, converted by the current file mode (TEXT and RTF: UTF-8; BINARY: one byte
    // per character). Not flushed: call Flush_ where the data must be on disk.
    void PUT_(int32_t handle, const QString &text, int32_t &bytesWritten, bool quiet = false);
    void PUT_(int32_t handle, const QByteArray &bytes, int32_t &bytesWritten, bool quiet = false);
    // Puts the written data of the handle on the disk (fdatasync); true on success.
    bool Flush_(int32_t handle, bool quiet = false);
    // Copies `length` bytes of the source, beginning at `sourcePosition`, to the destination at
    // its position, which moves past them; the source's position does not move. Fewer bytes are
    // copied only where the source ends. The copy stays in the kernel where both files allow it
    // (copy_file_range), else it reads and writes. Returns the count copied. Failures as PUT_.
    int64_t CopyRange_(int32_t sourceHandle, int64_t sourcePosition, int32_t destinationHandle,
                       int64_t length, bool quiet = false);

    // Deletes a file; a read-only one raises 75 and stays.
    void Kill_(const QString &fileName, bool quiet = false);
    // Renames or moves a file or folder; an existing new name is never replaced (58). A file's
    // new name not beginning with "/" is taken in the old file's folder; a file moved to another
    // file system is copied and the old one deleted. A folder moves only within its file system
    // (74 otherwise).
    void NAME_(const QString &oldName, const QString &newName, bool quiet = false);

    // The current folder; "" when it cannot be read.
    QString CurDir_();
    void ChDir_(const QString &folder, bool quiet = false);
    void MkDir_(const QString &folder, bool quiet = false);
    // A folder that is not empty raises 1001, the current folder 1002.
    void RmDir_(const QString &folder, bool quiet = false);
    // Copies contents, permissions and modification time; the copy is on the disk when this
    // returns. With failIfExists an existing destination raises 58.
    bool FileCopy_(const QString &source, const QString &destination, bool failIfExists,
                   bool quiet = false);
    // True when a file (not a folder) of that name exists; "*" and "?" in the last part of the
    // name match any file of the pattern ("*.*" also names without a dot).
    bool ExistFile_(const QString &fileName);
    bool ExistPath_(const QString &folder);

    // -1 closes the object's own handle and clears the properties (kept when the close fails).
    // Any other handle is closed and the properties stay, even for the object's own handle.
    // 0 does nothing. Never throws.
    void CLOSE_(int32_t handle);

    // The stored values of the last successful OPEN_. Setting them changes nothing else.
    int32_t hFile() const { return m_hFile; }
    void setHFile(int32_t value) { m_hFile = value; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &value) { m_fileName = value; }
    int32_t DesiredAccess() const { return m_desiredAccess; }
    void setDesiredAccess(int32_t value) { m_desiredAccess = value; }
    int32_t ShareMode() const { return m_shareMode; }
    void setShareMode(int32_t value) { m_shareMode = value; }
    int32_t Disposition() const { return m_disposition; }
    void setDisposition(int32_t value) { m_disposition = value; }

    // 0 after a successful call, else the Win32 code of the last failure.
    int32_t lastResult() const { return m_lastResult; }

private:
    bool fail(int32_t code, int32_t number, const QString &message, bool quiet);
    // `map`: Win32 code -> error number for the codes an operation names; every other code
    // raises the system's message (1000).
    bool failOs(const platform::OsError &error,
                std::initializer_list<std::pair<int32_t, int32_t>> map, bool quiet);
    bool failSeek(int32_t code, bool quiet);
    bool succeed();
    void requireHandle(int32_t handle);
    void writeHandle(int32_t handle, const QByteArray &bytes, int32_t &bytesWritten, bool quiet);
    void moveFile(const QString &oldName, const QString &newName, bool quiet);
    void moveFolder(const QString &oldName, const QString &newName, bool quiet);
    // A folder call by native name (chdir, mkdir): the name converted, the call run and its
    // failure raised through `map`, a missing folder as "path not found".
    void folderCall(const QString &folder, int (*call)(const char *),
                    std::initializer_list<std::pair<int32_t, int32_t>> map, bool quiet);

    int32_t m_lastResult = 0;
    int32_t m_hFile = 0;
    QString m_fileName;
    int32_t m_desiredAccess = 0;
    int32_t m_shareMode = 0;
    int32_t m_disposition = 0;
};
