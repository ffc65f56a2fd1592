#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <unistd.h>

// Output for the crash handlers: safe inside a signal handler, without allocation.
namespace CrashIo {

// False on an error or a full disk; interrupted writes are resumed.
inline bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Keeps a path for the signal handler, cut to fit and NUL-terminated.
inline void copyPath(char* target, size_t capacity, const char* path, size_t length)
{
    length = std::min(length, capacity - 1);
    memcpy(target, path, length);
    target[length] = '\0';
}

} // namespace CrashIo
