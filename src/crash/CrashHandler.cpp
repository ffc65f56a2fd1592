/*
 * Catches five fatal signals on a separate stack, writes a plain-text dump to a prepared path,
 * calls the registered callback with that path and then lets the signal end the process as it
 * would have. Everything the handler reads is set up before any crash: install picks a fresh file
 * name, the constructor copies it into a fixed buffer, and installSignalHandlers sets the stack,
 * warms backtrace() and saves the previous actions. The dump holds the signal, registers, the
 * interrupted pc, a backtrace as module offsets and the raw memory map.
 */
#include "CrashHandler.h"

#include "crash/CrashIo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/types.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

// The order here is the order of g_previous, so each saved action goes back to its own signal.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
// sigaltstack applies to the calling thread only, so this stack covers the thread that calls
// install.
constexpr size_t kAltStackSize = 256 * 1024;
// Deeper frames of backtrace() are left out.
constexpr int kMaxFrames = 64;

// Everything the signal handler touches is prepared here beforehand.
CrashHandler* g_current = nullptr;
// The encoded dump path, ready for open() without any Qt calls.
char g_dumpPath[PATH_MAX];
CrashHandler::Callback g_callback = nullptr;
void* g_context = nullptr;
struct sigaction g_previous[kSignalCount];
bool g_installed = false;
char* g_altStack = nullptr;
// Never cleared: only the first signal to arrive writes a dump.
std::atomic_flag g_entered = ATOMIC_FLAG_INIT;
// /proc/self/maps of a Qt Quick process is around 100 KiB.
char g_maps[1024 * 1024];

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// Buffered writes to a descriptor with number formatting, without allocation.
class DumpWriter
{
public:
    explicit DumpWriter(int fd) : m_fd(fd) {}
    ~DumpWriter() { flush(); }

    bool ok() const { return m_ok; }

    // Fills the buffer and flushes each time it is full: 5000 bytes into an empty one copy 4096,
    // flush, then keep 904.
    void bytes(const char* data, size_t size)
    {
        while (size > 0) {
            if (m_used == sizeof(m_buffer))
                flush();
            const size_t take = size < sizeof(m_buffer) - m_used ? size : sizeof(m_buffer) - m_used;
            memcpy(m_buffer + m_used, data, take);
            m_used += take;
            data += take;
            size -= take;
        }
    }
    void text(const char* s) { bytes(s, strlen(s)); }
    // Digits come out lowest first and are written back in reverse, with the negation done in
    // unsigned arithmetic; -42 is built as "24-" and written "-42".
    void dec(long long value)
    {
        char digits[24];
        int n = 0;
        unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                         : static_cast<unsigned long long>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0);
        if (value < 0)
            digits[n++] = '-';
        while (n > 0)
            bytes(&digits[--n], 1);
    }
    // No padding: 31 gives "0x1f" and 0 gives "0x0".
    void hex(uintptr_t value)
    {
        char digits[2 + 2 * sizeof(uintptr_t)];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value > 0);
        text("0x");
        while (n > 0)
            bytes(&digits[--n], 1);
    }
    void flush()
    {
        // A failed write sticks in m_ok, but the buffer is emptied anyway so later writes go on.
        if (!CrashIo::writeAll(m_fd, m_buffer, m_used))
            m_ok = false;
        m_used = 0;
    }

private:
    int m_fd;
    char m_buffer[4096];
    size_t m_used = 0;
    bool m_ok = true;
};

// Fills g_maps one byte short so a terminator always fits; a longer map is cut short, an
// interrupted read is retried and an unopenable file gives 0.
size_t readMaps()
{
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t used = 0;
    while (used < sizeof(g_maps) - 1) {
        const ssize_t n = ::read(fd, g_maps + used, sizeof(g_maps) - 1 - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    g_maps[used] = '\0';
    return used;
}

// Advances p to the first character that is not a lowercase hex digit, which is how /proc prints
// addresses.
uintptr_t parseHex(const char*& p)
{
    uintptr_t value = 0;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + static_cast<uintptr_t>(c - 'a' + 10);
        else
            return value;
    }
}

struct MapLine
{
    uintptr_t start = 0;
    uintptr_t end = 0;
    uintptr_t offset = 0;
    const char* path = nullptr; // inside g_maps, up to the line's end
    size_t pathLength = 0;
};

// Reads one line of the maps text at p; returns the start of the next line.
const char* parseMapLine(const char* p, MapLine& line)
{
    // "7f00-7f20 r-xp 00010000 08:01 42 /usr/lib/libx.so" gives start 0x7f00, end 0x7f20, offset
    // 0x10000 and the path; an anonymous mapping keeps a zero path length.
    line = MapLine();
    line.start = parseHex(p);
    if (*p == '-')
        ++p;
    line.end = parseHex(p);
    int field = 0;
    // perms, offset, dev, inode, path
    while (*p && *p != '\n') {
        while (*p == ' ')
            ++p;
        if (!*p || *p == '\n')
            break;
        ++field;
        if (field == 2) {
            line.offset = parseHex(p);
        } else if (field == 5) {
            // The path runs to the end of the line, blanks and all.
            line.path = p;
            while (*p && *p != '\n')
                ++p;
            line.pathLength = static_cast<size_t>(p - line.path);
            break;
        }
        while (*p && *p != ' ' && *p != '\n')
            ++p;
    }
    while (*p && *p != '\n')
        ++p;
    return *p ? p + 1 : p;
}

// "module+0xoffset" where the offset is from the module's load base (its lowest
// mapping), which is what addr2line takes for shared objects and PIE executables.
void writeModuleOffset(DumpWriter& out, uintptr_t address)
{
    MapLine hit;
    bool found = false;
    for (const char* p = g_maps; *p;) {
        MapLine line;
        p = parseMapLine(p, line);
        if (address >= line.start && address < line.end) {
            hit = line;
            found = true;
            break;
        }
    }
    // Anonymous mappings and ones like "[stack]" print "?".
    if (!found || hit.pathLength == 0 || hit.path[0] != '/') {
        out.text("?");
        return;
    }
    uintptr_t base = hit.start - hit.offset;
    for (const char* p = g_maps; *p;) {
        MapLine line;
        p = parseMapLine(p, line);
        // The file's mapping at offset 0 is its load base: 0x7f012345 in a file whose offset-0
        // mapping starts at 0x7f000000 prints path+0x12345.
        if (line.offset == 0 && line.pathLength == hit.pathLength
            && memcmp(line.path, hit.path, hit.pathLength) == 0) {
            base = line.start;
            break;
        }
    }
    out.bytes(hit.path, hit.pathLength);
    out.text("+");
    out.hex(address - base);
}

void writeRegisters(DumpWriter& out, const void* context)
{
    out.text("registers:\n");
    const auto* uc = static_cast<const ucontext_t*>(context);
    if (!uc) {
        out.text("  unavailable\n");
        return;
    }
#if defined(__x86_64__)
    static const struct { const char* name; int index; } kRegisters[] = {
        {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX}, {"rbx", REG_RBX},
        {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"r8", REG_R8},
        {"r9", REG_R9}, {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13},
        {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL}};
    for (const auto& reg : kRegisters) {
        out.text("  ");
        out.text(reg.name);
        out.text(" ");
        out.hex(static_cast<uintptr_t>(uc->uc_mcontext.gregs[reg.index]));
        out.text("\n");
    }
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i) {
        out.text("  x");
        out.dec(i);
        out.text(" ");
        out.hex(static_cast<uintptr_t>(uc->uc_mcontext.regs[i]));
        out.text("\n");
    }
    out.text("  sp ");
    out.hex(static_cast<uintptr_t>(uc->uc_mcontext.sp));
    out.text("\n  pc ");
    out.hex(static_cast<uintptr_t>(uc->uc_mcontext.pc));
    out.text("\n");
#else
    out.text("  unavailable on this architecture\n");
#endif
}

// The pc at the moment of the signal, from the saved context; backtrace() run inside the handler
// starts with the handler's own frames.
uintptr_t faultingPc(const void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
    if (!uc)
        return 0;
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    return 0;
#endif
}

bool writeDump(int sig, const siginfo_t* info, const void* context)
{
    // O_NOFOLLOW refuses a symbolic link at the path, O_TRUNC empties an existing file, and only
    // the owner may read it.
    const int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const size_t mapsSize = readMaps();
    bool ok = true;
    {
        DumpWriter out(fd);
        out.text("Glossamer crash dump 1\n");
        out.text("signal: ");
        out.dec(sig);
        out.text(" ");
        out.text(signalName(sig));
        out.text("\ncode: ");
        out.dec(info ? info->si_code : 0);
        out.text("\naddress: ");
        out.hex(info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
        out.text("\npid: ");
        out.dec(static_cast<long long>(::getpid()));
        out.text("\n");
        writeRegisters(out, context);

        out.text("stack:\n");
        const uintptr_t pc = faultingPc(context);
        if (pc) {
            out.text("  pc ");
            out.hex(pc);
            out.text(" ");
            writeModuleOffset(out, pc);
            out.text("\n");
        }
        void* frames[kMaxFrames];
        const int count = ::backtrace(frames, kMaxFrames);
        for (int i = 0; i < count; ++i) {
            const auto address = reinterpret_cast<uintptr_t>(frames[i]);
            out.text("  #");
            out.dec(i);
            out.text(" ");
            out.hex(address);
            out.text(" ");
            writeModuleOffset(out, address);
            out.text("\n");
        }

        out.text("maps:\n");
        out.bytes(g_maps, mapsSize);
        out.flush();
        ok = out.ok();
    }
    // A failed close also counts as a failed dump, so the callback is not called.
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

void endWithSignal(int sig)
{
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    // Back to the default action first, so the raised signal does not come back into onSignal.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
    // Blocked while the handler runs: delivered with the default action as soon as
    // the handler returns, so the exit status and core dump stay the system's.
    ::raise(sig);
}

void onSignal(int sig, siginfo_t* info, void* context)
{
    // A second crash, in the handler or another thread, ends the process at once.
    if (g_entered.test_and_set()) {
        // Resets to the default action and raises, without touching the dump.
        endWithSignal(sig);
        return;
    }
    // The callback gets the path only when the whole dump was written and closed.
    if (writeDump(sig, info, context) && g_callback)
        g_callback(g_dumpPath, g_context);
    endWithSignal(sig);
}

void installSignalHandlers()
{
    // Allocated once and reused by later installs.
    if (!g_altStack)
        g_altStack = new char[kAltStackSize];
    stack_t stack;
    memset(&stack, 0, sizeof(stack));
    stack.ss_sp = g_altStack;
    stack.ss_size = kAltStackSize;
    ::sigaltstack(&stack, nullptr);

    // The first backtrace() loads the unwinder, which allocates: do it now.
    void* warm[2];
    ::backtrace(warm, 2);

    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_sigaction = onSignal;
    // SA_ONSTACK runs the handler on that stack, so a stack overflow still leaves it room;
    // SA_SIGINFO passes the info and context the dump reads.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A fault inside the handler is then fatal at once instead of re-entering it.
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        sigaddset(&action.sa_mask, sig);
    // The actions replaced here are what restoreSignalHandlers puts back.
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed = true;
}

void restoreSignalHandlers()
{
    if (!g_installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

} // namespace

// Stores the path in its file-system encoding and publishes callback and context; becoming current
// and installing handlers are left to install.
CrashHandler::CrashHandler(const QString& dumpPath, Callback callback, void* context)
    : m_dumpPath(dumpPath)
{
    const QByteArray path = QFile::encodeName(dumpPath);
    CrashIo::copyPath(g_dumpPath, sizeof(g_dumpPath), path.constData(), static_cast<size_t>(path.size()));
    g_callback = callback;
    g_context = context;
}

CrashHandler::~CrashHandler()
{
    // Only the current handler clears the globals and puts the previous actions back; another
    // instance leaves them.
    if (g_current == this) {
        restoreSignalHandlers();
        g_current = nullptr;
        g_callback = nullptr;
        g_context = nullptr;
    }
}

CrashHandler* CrashHandler::install(const QString& dumpFolder, Callback callback, void* context)
{
    // Removing the old handler first restores the earlier actions, so g_previous saves those
    // rather than this handler's own.
    uninstall();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // A new UUID per install keeps each install's dump file name distinct.
    const QString path = QDir(dumpFolder).absoluteFilePath(id + QStringLiteral(".dmp"));
    g_current = new CrashHandler(path, callback, context);
    installSignalHandlers();
    return g_current;
}

CrashHandler* CrashHandler::current()
{
    return g_current;
}

void CrashHandler::uninstall()
{
    // The destructor clears g_current; with none installed this deletes nothing.
    delete g_current;
}
