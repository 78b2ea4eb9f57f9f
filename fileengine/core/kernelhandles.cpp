/*
 * One process-wide table, made on first use and never freed, maps positive handle numbers to
 * descriptors; each call holds its mutex.
 */
#include "fileengine/core/kernelhandles.h"

#include <climits>

KernelHandles &KernelHandles::instance()
{
    // Never destroyed: objects that live until exit still close their handles through it.
    static KernelHandles *const table = new KernelHandles;
    return *table;
}

int32_t KernelHandles::add(int fd)
{
    std::lock_guard lock(m_mutex);
    do {
        // Numbers climb from 1, wrap to 1 after INT32_MAX and skip any still open, so 0 and
        // negatives are never issued.
        m_next = m_next == INT32_MAX ? 1 : m_next + 1;
    } while (m_fds.count(m_next));
    m_fds.emplace(m_next, fd);
    return m_next;
}

int KernelHandles::fd(int32_t handle)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_fds.find(handle);
    return it == m_fds.end() ? -1 : it->second;
}

int KernelHandles::take(int32_t handle)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_fds.find(handle);
    if (it == m_fds.end()) return -1;
    const int fd = it->second;
    m_fds.erase(it);
    return fd;
}
