#include "CrashReport.h"

#include "crash/AltSignalStack.h"
#include "crash/CrashHandler.h"
#include "crash/CrashIo.h"
#include "platform/DesktopUtil.h"
#include "storage/QuickStorage.h"
#include "util/JsonUtil.h"
#include "util/LogUtil.h"
#include "util/OrbekService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 kMaxRecordSize = 64 * 1024;

// Two buffers so that the history can be replaced while a crash reads the other.
struct HistoryBuffer
{
    char text[4096];
    size_t length;
};
HistoryBuffer g_history[2] = {{"[]", 2}, {"[]", 2}};
std::atomic<int> g_historyIndex{0};
char g_recordPath[PATH_MAX];

} // namespace

QString CrashReport::crashFolder()
{
    return DesktopUtil::standardPath(DesktopUtil::LibraryPath) + QStringLiteral("/glossamerCrash");
}

QString CrashReport::recordPath()
{
    return crashFolder() + QStringLiteral("/lastCrash.record");
}

void CrashReport::installBreakpad()
{
    const QString path = crashFolder();
    if (!QDir(path).exists()) {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray record = QFile::encodeName(recordPath());
    CrashIo::copyPath(g_recordPath, sizeof(g_recordPath), record.constData(), static_cast<size_t>(record.size()));
    LogUtil::log("installBreakpad-path: %1", path);
    CrashHandler::install(path, &CrashReport::crashCallback, nullptr);
}

void CrashReport::setActionHistory(const QStringList& history)
{
    const QByteArray json = JsonUtil::stringListToStr(history).toUtf8();
    if (json.size() >= static_cast<int>(sizeof(HistoryBuffer::text)))
        return;
    const int next = 1 - g_historyIndex.load();
    memcpy(g_history[next].text, json.constData(), static_cast<size_t>(json.size()));
    g_history[next].length = static_cast<size_t>(json.size());
    g_historyIndex.store(next);
}

// Runs inside the signal handler: open/write/close only. The record is the dump path
// and the history, one per line; the next start turns it into the two settings.
bool CrashReport::crashCallback(const char* dumpPath, void*)
{
    if (!g_recordPath[0])
        return false;
    const int fd = ::open(g_recordPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const HistoryBuffer& history = g_history[g_historyIndex.load()];
    const bool ok = CrashIo::writeAll(fd, dumpPath, strlen(dumpPath)) && CrashIo::writeAll(fd, "\n", 1)
        && CrashIo::writeAll(fd, history.text, history.length) && CrashIo::writeAll(fd, "\n", 1);
    ::close(fd);
    return ok;
}

void CrashReport::adoptRecord()
{
    const QString path = recordPath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    QByteArray content;
    if (info.isFile() && !info.isSymLink() && info.size() <= kMaxRecordSize) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
    }
    QFile::remove(path);
    const QList<QByteArray> lines = content.split('\n');
    if (lines.size() < 2 || lines.at(0).isEmpty())
        return;
    QuickStorage* settings = QuickStorage::instance();
    settings->setValue(QStringLiteral("lastCrashDmp"), QFile::decodeName(lines.at(0)));
    settings->setValue(QStringLiteral("lastCrashHistory"), QString::fromUtf8(lines.at(1)));
}

// Only a dump this handler could have written: "<id>.dmp" directly inside the crash
// folder, a regular file (no link) of a sane size.
bool CrashReport::isReportableDump(const QString& path)
{
    const QFileInfo info(path);
    static const QRegularExpression name(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.dmp$"));
    if (!info.isAbsolute() || !name.match(info.fileName()).hasMatch())
        return false;
    if (info.isSymLink() || !info.isFile() || info.size() > kMaxDumpSize)
        return false;
    const QString folder = QFileInfo(crashFolder()).canonicalFilePath();
    return !folder.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() == folder;
}

void CrashReport::reportLastCrash()
{
    adoptRecord();
    QuickStorage* settings = QuickStorage::instance();
    const QString dumpPath = settings->value(QStringLiteral("lastCrashDmp"));
    if (dumpPath.isEmpty())
        return;
    // Removed before the file is read, so a record is reported at most once.
    settings->remove(QStringLiteral("lastCrashDmp"));
    const QString history = settings->value(QStringLiteral("lastCrashHistory"));
    settings->remove(QStringLiteral("lastCrashHistory"));
    if (!isReportableDump(dumpPath))
        return;
    QByteArray dump;
    QFile file(dumpPath);
    if (file.open(QIODevice::ReadOnly)) {
        dump = file.readAll();
        file.close();
    }
    OrbekService::instance()->reportCrash(history, QString::fromLatin1(dump.toBase64()));
}

namespace {
// Read at every level, so the recursion is neither folded into a loop nor seen as endless.
volatile long g_depthLeft = LONG_MAX;

[[gnu::noinline]] long exhaustStack(volatile char* caller)
{
    volatile char frame[1024];
    frame[0] = caller ? caller[0] : 1;
    if (--g_depthLeft == 0)
        return frame[0];
    return exhaustStack(frame) + frame[1];
}
}

void CrashReport::crashIfRequested()
{
    const QByteArray kind = qgetenv("GLOSSAMER_TEST_CRASH");
    if (kind.isEmpty())
        return;
    QTimer::singleShot(0, [kind]() {
        if (kind == "abort")
            std::abort();
        if (kind == "thread-overflow") {
            // On a thread started as all of ours are.
            std::thread([]() {
                AltSignalStack stack;
                exhaustStack(nullptr);
            }).detach();
            return;
        }
        // A real invalid write; the address comes from outside so it cannot be folded.
        volatile int* address = reinterpret_cast<volatile int*>(
            static_cast<quintptr>(qEnvironmentVariableIntValue("GLOSSAMER_TEST_CRASH_ADDRESS") + 16));
        *address = 1;
    });
}
