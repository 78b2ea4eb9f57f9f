#pragma once

// Probes of the files a save writes: the modes of the files the process holds open in a folder
// while it works, and root's power to give files away, taken away for a while.

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <cstring>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace writepathprobes {

// At every turn of the event loop (a save lets it turn while it writes), the permission bits of
// every file the process holds open in `folder`, named or not, other than `file` itself.
class OpenFilesWatch {
public:
    OpenFilesWatch(const QString &folder, const QString &file)
        : m_prefix(QFile::encodeName(QDir(folder).absolutePath()) + '/'), m_file(QFile::encodeName(file))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { sample(); });
        m_timer.start();
    }

    int seen() const { return m_seen; }
    const QSet<int> &modes() const { return m_modes; }

private:
    void sample()
    {
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
            const QByteArray link = QFile::encodeName(fds.filePath(fd));
            char target[4096];
            const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
            if (n <= 0) continue;
            const QByteArray path(target, n);
            if (!path.startsWith(m_prefix) || path == m_file || path == m_file + " (deleted)") continue;
            struct stat st;
            if (::stat(link.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            ++m_seen;
            m_modes.insert(int(st.st_mode & 07777));
        }
    }

    QByteArray m_prefix;
    QByteArray m_file;
    QTimer m_timer;
    int m_seen = 0;
    QSet<int> m_modes;
};

// Root without CAP_CHOWN while it lives: files can no longer be given to another user, as for
// anyone but root.
class WithoutChown {
public:
    WithoutChown()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, m_saved, sizeof lowered);
        lowered[CAP_TO_INDEX(CAP_CHOWN)].effective &= ~CAP_TO_MASK(CAP_CHOWN);
        m_active = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutChown()
    {
        if (m_active) ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutChown(const WithoutChown &) = delete;
    WithoutChown &operator=(const WithoutChown &) = delete;

    bool active() const { return m_active; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

// The owner and group of a file, "uid:gid".
inline QString ownerOf(const QString &name)
{
    struct stat st;
    if (::stat(QFile::encodeName(name).constData(), &st) != 0) return QStringLiteral("<missing>");
    return QString::number(st.st_uid) + u':' + QString::number(st.st_gid);
}

inline int modeOf(const QString &name)
{
    struct stat st;
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

}  // namespace writepathprobes
