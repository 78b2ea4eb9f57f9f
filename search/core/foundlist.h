#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// The list file of find files ("Findfile.asc"): one line per file found, in the order found,
//   <number>"> "<folder with a trailing "/"><name> CR LF
// with the running number in decimal, no sign, no padding ("9> " is followed by "10> "). Folder
// and name are written as the file system's bytes, so names that are not valid UTF-8 come back
// unchanged through the TEXT codec. The file is written as it goes, through a small buffer, so a
// search of any size keeps the same memory.
class FoundList {
public:
    // Creates the file empty (an existing one is overwritten) and holds it locked against every
    // other open until it is closed, as a file opened not shared. Refuses, without blocking, a
    // name that is a symbolic link, a FIFO, a socket or a device, and leaves untouched a file
    // that another open holds (the share lock of cKernelIO). Raises platform::RuntimeError.
    explicit FoundList(const QString &fileName);
    ~FoundList();
    FoundList(const FoundList &) = delete;
    FoundList &operator=(const FoundList &) = delete;

    // Counts one more file and writes its line; returns the new count. Raises
    // platform::RuntimeError when the file cannot be written.
    int32_t add(QByteArrayView folderWithSlash, QByteArrayView name);
    int32_t count() const { return m_count; }
    // Writes what is buffered and closes the file (also done by the destructor, quietly).
    // Raises platform::RuntimeError on a write error.
    void close();

    // True when another open holds the file (a slot showing it, for one), so that a list
    // written there would change it under its holder.
    static bool isHeld(const QString &fileName);

    // The line of file number `number` without its CR LF.
    static QByteArray line(int32_t number, QByteArrayView folderWithSlash, QByteArrayView name);

private:
    void flush();

    int m_fd = -1;
    QByteArray m_buffer;
    int32_t m_count = 0;
};
