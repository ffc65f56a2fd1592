#include "crash/AltSignalStack.h"

#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {
std::size_t pageSize()
{
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}
}

AltSignalStack::AltSignalStack()
{
    // A guard page below, so that a handler running off its end faults rather than
    // writing over other memory. Pages are only backed once touched.
    const std::size_t guard = pageSize();
    void* mapping = ::mmap(nullptr, guard + Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                           -1, 0);
    if (mapping == MAP_FAILED)
        return;
    if (::mprotect(mapping, guard, PROT_NONE) != 0) {
        ::munmap(mapping, guard + Size);
        return;
    }
    stack_t stack;
    std::memset(&stack, 0, sizeof(stack));
    stack.ss_sp = static_cast<char*>(mapping) + guard;
    stack.ss_size = Size;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(mapping, guard + Size);
        return;
    }
    m_mapping = mapping;
    m_stack = stack.ss_sp;
}

AltSignalStack::~AltSignalStack()
{
    if (!m_stack)
        return;
    // Handed back only when it is still the thread's: a stack set since is left alone.
    stack_t current;
    std::memset(&current, 0, sizeof(current));
    if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == m_stack) {
        stack_t off;
        std::memset(&off, 0, sizeof(off));
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
    ::munmap(m_mapping, pageSize() + Size);
}
