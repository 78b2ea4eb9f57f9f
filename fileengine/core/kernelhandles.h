#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

// The process's table of open file handles of cKernelIO, standing in for the system's handle
// table: handle numbers are never reused in a run, so a stale handle can never reach a file
// opened later, and a number that was not given out here can never reach a descriptor that
// belongs to someone else.
class KernelHandles {
public:
    static KernelHandles &instance();

    // A new handle for an open descriptor.
    int32_t add(int fd);
    // The descriptor of a handle, -1 when the handle is not open.
    int fd(int32_t handle);
    // Removes the handle; its descriptor, or -1 when it was not open.
    int take(int32_t handle);

private:
    KernelHandles() = default;

    std::mutex m_mutex;
    std::unordered_map<int32_t, int> m_fds;
    int32_t m_next = 0;
};
