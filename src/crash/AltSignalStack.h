#pragma once

#include <cstddef>

// A stack of the calling thread's own for the crash handler to run on. Signal stacks
// are per thread: without one, a stack overflow leaves the handler no room and the
// process ends without a dump. Every thread we start makes one first thing and keeps
// it until it ends; the interface thread has the handler's own.
class AltSignalStack
{
public:
    AltSignalStack();
    // Takes the stack back from the thread and frees it; on the thread that made it.
    ~AltSignalStack();

    AltSignalStack(const AltSignalStack&) = delete;
    AltSignalStack& operator=(const AltSignalStack&) = delete;

    bool isActive() const { return m_stack != nullptr; }

    static constexpr std::size_t Size = 256 * 1024;

private:
    void* m_mapping = nullptr;
    void* m_stack = nullptr;
};
