#pragma once

#include <QString>

#include <cstdint>

struct stat;

// What identifies the content of a file: a file replaced, rewritten or resized on disk gives
// another stamp.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;

    // The stamp of the file behind a cKernelIO handle; the empty stamp when it cannot be read.
    static FileStamp ofHandle(int32_t handle);
    // The stamp of the file a name stands for now; the empty stamp when there is none.
    static FileStamp ofName(const QString &name);
    // The stamp a stat() result describes.
    static FileStamp ofStat(const struct ::stat &st);

    bool isEmpty() const { return size < 0; }
    // The same file on the disk, whatever its content.
    bool sameFile(const FileStamp &other) const
    {
        return !isEmpty() && !other.isEmpty() && device == other.device && inode == other.inode;
    }
    bool operator==(const FileStamp &) const = default;
};
