/*
 * Drives the real application and the crash subsystem against the reference service environment,
 * then reads back what reached the service. The crash tests run the application binary under a
 * shell with core dumps off, then inspect the crash folder left under its profile: one UUID-named
 * dump, a record file and owner-only permissions. The report tests write a record by hand and call
 * CrashReport::reportLastCrash in this process. crashRecords filters the service's telemetry, and
 * crashReportsBeforeMarker shows that something was not sent by sending a marker and finding
 * nothing ahead of it. init resets the service so each test starts with no recorded traffic.
 */
#include "AppProcess.h"
#include "ServiceTestEnv.h"
#include "crash/CrashHandler.h"
#include "crash/CrashReport.h"
#include "storage/QuickStorage.h"
#include "util/OrbekService.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Faults on purpose: the undefined-behaviour checker must let it reach the handler.
__attribute__((no_sanitize("null"))) bool faultingCallback(const char*, void*)
{
    // getpid() & 0 is always zero, so this writes through a null pointer at run time; volatile
    // keeps the store from being removed.
    volatile int* address = reinterpret_cast<volatile int*>(static_cast<quintptr>(getpid() & 0));
    *address = 1;
    return true;
}

} // namespace

// A crash of the real application leaves a dump and a record; the next start reports
// it once to the monitoring endpoint; records that do not point at one of our dumps
// are dropped unsent.
class CrashHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void crashLeavesDumpAndRecord_data();
    void crashLeavesDumpAndRecord();
    void nextStartReportsOnce();
    void unsafeRecordsAreDroppedUnsent_data();
    void unsafeRecordsAreDroppedUnsent();
    void reportWithEmptyHistory();
    void faultInsideHandlerEndsAtOnce();

private:
    QJsonArray crashRecords();
    QJsonArray crashReportsBeforeMarker();
    static QString findCrashFolder(const QString& root);
    void writeRecord(const QString& dumpPath, const QString& history);

    ServiceTestEnv m_env;
};

void CrashHandlerTest::initTestCase()
{
    QVERIFY(m_env.start());
}

void CrashHandlerTest::init()
{
    m_env.control()->reset();
}

QJsonArray CrashHandlerTest::crashRecords()
{
    QJsonArray crashes;
    for (const QJsonValue& upload : m_env.control()->telemetry()) {
        for (const QJsonValue& record : upload.toObject().value("records").toArray()) {
            // Each upload carries a records array; only records whose level is 32 are kept, in the
            // order the service lists them.
            if (record.toObject().value("level").toInt() == 32)
                crashes.append(record);
        }
    }
    return crashes;
}

// Sends a marker crash report the way a report goes out and returns the crash records
// that came before it: a report sent earlier arrives first.
QJsonArray CrashHandlerTest::crashReportsBeforeMarker()
{
    // A fresh UUID, so the marker cannot match a record left by an earlier test.
    const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
    OrbekService::instance()->reportCrash("marker", marker);
    QJsonArray before;
    // The predicate rebuilds before from scratch on every poll, so records seen on an earlier poll
    // are not counted twice; it stops at the first record carrying the marker.
    const bool seen = QTest::qWaitFor(
        [&] {
            before = QJsonArray();
            for (const QJsonValue& record : crashRecords()) {
                if (record.toObject().value("msg").toString() == marker)
                    return true;
                before.append(record);
            }
            return false;
        },
        30000);
    // A one-element array never equals an empty one, so a lost marker fails the caller's
    // comparison instead of passing as "nothing sent".
    if (!seen)
        return QJsonArray{"<no marker>"};
    return before;
}

QString CrashHandlerTest::findCrashFolder(const QString& root)
{
    // Searches recursively, hidden folders included, for a folder named glossamerCrash; the first
    // one found wins, and an empty string means none.
    QDirIterator it(root, {"glossamerCrash"}, QDir::Dirs | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

void CrashHandlerTest::crashLeavesDumpAndRecord_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("signalLine");
    QTest::addColumn<QString>("crashedIn");
    // crashedIn names the function that addr2line must find among the dump's frames.
    QTest::newRow("invalid write") << QByteArray("segv") << int(SIGSEGV) << "signal: 11 SIGSEGV"
                                   << "CrashReport::crashIfRequested";
    QTest::newRow("abort") << QByteArray("abort") << int(SIGABRT) << "signal: 6 SIGABRT"
                           << "CrashReport::crashIfRequested";
    // The handler has no stack left on the thread itself: it runs on the thread's own
    // signal stack.
    QTest::newRow("stack overflow off the interface thread")
        << QByteArray("thread-overflow") << int(SIGSEGV) << "signal: 11 SIGSEGV" << "exhaustStack";
}

void CrashHandlerTest::crashLeavesDumpAndRecord()
{
    QFETCH(QByteArray, kind);
    QFETCH(int, signal);
    QFETCH(QString, signalLine);
    QFETCH(QString, crashedIn);

    AppProcess app;
    QProcessEnvironment env = app.environment();
    env.insert("GLOSSAMER_TEST_CRASH", QString::fromLatin1(kind));
    const QString statusFile = app.profileDir() + "/status";
    QProcess shell;
    shell.setProcessChannelMode(QProcess::ForwardedChannels);
    shell.setProcessEnvironment(env);
    // In the script "$0" is the app path and "$1" the status file. The shell records the app's
    // exit status, which for a death by signal is 128 plus its number (SIGSEGV 11 gives 139).
    shell.start("sh", {"-c", "ulimit -c 0; \"$0\"; echo $? > \"$1\"", GLOSSAMER_APP_PATH, statusFile});
    QVERIFY(shell.waitForFinished(30000));
    QFile status(statusFile);
    QVERIFY(status.open(QIODevice::ReadOnly));
    QCOMPARE(status.readAll().trimmed().toInt(), 128 + signal);

    const QString folder = findCrashFolder(app.profileDir());
    QVERIFY(!folder.isEmpty());
    const QStringList dumps = QDir(folder).entryList({"*.dmp"}, QDir::Files);
    QCOMPARE(dumps.size(), 1);
    // 36 characters of lowercase hex and dashes, the length of a UUID in text form.
    QVERIFY(QRegularExpression("^[0-9a-f-]{36}\\.dmp$").match(dumps.first()).hasMatch());
    const QString dumpPath = folder + "/" + dumps.first();
    QFile dumpFile(dumpPath);
    QVERIFY(dumpFile.open(QIODevice::ReadOnly));
    const QString dump = QString::fromUtf8(dumpFile.readAll());
    QVERIFY(dump.contains(signalLine + "\n"));
    // Each section must begin a line; the leading newline keeps a match in the middle of a line
    // from counting.
    for (const char* section : {"\naddress: 0x", "\nregisters:\n", "\nstack:\n", "\nmaps:\n"})
        QVERIFY2(dump.contains(section), section);

    // A frame in our own executable resolves offline to the function that crashed.
    const QString exe = QFileInfo(GLOSSAMER_APP_PATH).canonicalFilePath();
    // Matches frames printed as the executable's canonical path, a plus sign and a hex offset,
    // such as app+0x1a2b; escaping keeps dots in the path from acting as wildcards.
    const QRegularExpression frame(QRegularExpression::escape(exe) + "\\+(0x[0-9a-f]+)");
    QStringList offsets;
    // A return address may lie past the end of its function (a call that never returns
    // comes last): the byte before it is always inside the call.
    for (auto it = frame.globalMatch(dump); it.hasNext();)
        offsets << QString::number(it.next().captured(1).toULongLong(nullptr, 16) - 1, 16).prepend("0x");
    QVERIFY2(!offsets.isEmpty(), qPrintable(dump.left(3000)));
    QProcess addr2line;
    // -f prints function names and -C demangles them; one frame resolving to crashedIn is enough
    // to pass.
    addr2line.start("addr2line", QStringList{"-f", "-C", "-e", exe} + offsets);
    QVERIFY(addr2line.waitForFinished(30000));
    QVERIFY2(QString::fromUtf8(addr2line.readAllStandardOutput()).contains(crashedIn), qPrintable(offsets.join(' ')));

    // The record for the next start: the dump's path, then the actions as JSON.
    QFile record(folder + "/lastCrash.record");
    QVERIFY(record.open(QIODevice::ReadOnly));
    // When the file ends in a newline, split leaves an empty last element, so the test only
    // requires at least two lines.
    const QList<QByteArray> lines = record.readAll().split('\n');
    QVERIFY(lines.size() >= 2);
    QCOMPARE(QString::fromUtf8(lines.at(0)), dumpPath);
    QVERIFY(lines.at(1).startsWith('[') && lines.at(1).endsWith(']'));

    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // Masking to the read and write bits and comparing with owner-only requires owner read and
    // write and forbids every group and other bit; execute bits are ignored.
    QCOMPARE(QFile::permissions(dumpPath) & (ownerOnly | others), ownerOnly);
    QCOMPARE(QFile::permissions(record.fileName()) & (ownerOnly | others), ownerOnly);
}

void CrashHandlerTest::nextStartReportsOnce()
{
    AppProcess app;
    QProcessEnvironment env = app.environment();
    env.insert("GLOSSAMER_TEST_CRASH", "segv");
    QProcess crashing;
    crashing.setProcessChannelMode(QProcess::ForwardedChannels);
    crashing.setProcessEnvironment(env);
    // exec makes the app replace the shell, so the process ends by the app's own signal and
    // QProcess reports CrashExit.
    crashing.start("sh", {"-c", "ulimit -c 0; exec \"$0\"", GLOSSAMER_APP_PATH});
    QVERIFY(crashing.waitForFinished(30000));
    QCOMPARE(crashing.exitStatus(), QProcess::CrashExit);

    const QString folder = findCrashFolder(app.profileDir());
    const QStringList dumps = QDir(folder).entryList({"*.dmp"}, QDir::Files);
    QCOMPARE(dumps.size(), 1);
    QFile dumpFile(folder + "/" + dumps.first());
    QVERIFY(dumpFile.open(QIODevice::ReadOnly));
    const QByteArray dump = dumpFile.readAll();
    QFile recordFile(folder + "/lastCrash.record");
    QVERIFY(recordFile.open(QIODevice::ReadOnly));
    // value(1) is the history line, or an empty string if the record has only one line.
    const QString history = QString::fromUtf8(recordFile.readAll().split('\n').value(1));
    recordFile.close();

    app.start();
    QVERIFY(QTest::qWaitFor([this]() { return !crashRecords().isEmpty(); }, 20000));
    const QJsonArray crashes = crashRecords();
    QCOMPARE(crashes.size(), 1);
    const QJsonObject report = crashes.first().toObject();
    // The report's msg is the dump in base64; decoding it must give back the exact bytes on disk.
    QCOMPARE(QByteArray::fromBase64(report.value("msg").toString().toLatin1()), dump);
    // ext1 must begin with "Crash|", then the history exactly as the record held it, then another
    // separator.
    QVERIFY2(report.value("ext1").toString().startsWith("Crash|" + history + "|"),
             qPrintable(report.value("ext1").toString()));
    // Once reported, the record file is gone and the settings hold no lastCrash key; a missing
    // settings file skips the second check.
    QVERIFY(!QFile::exists(recordFile.fileName()));
    app.stop();
    QFile settings(app.settingsPath());
    if (settings.open(QIODevice::ReadOnly))
        QVERIFY(!settings.readAll().contains("lastCrash"));

    // A second start has nothing to report. A report goes out before the event loop
    // runs; the version check, after the first frame: once that has come, a report
    // would have too.
    const QString versionCheck = "/api/resourcemanageserver/checkVersion";
    // Counted before the second start, so only a version check from the new run ends the wait
    // below.
    const int checksBefore = m_env.control()->received(versionCheck).size();
    app.start();
    QVERIFY(!app.waitForWindow("^Glossamer$").isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return m_env.control()->received(versionCheck).size() > checksBefore; }, 60000));
    QCOMPARE(crashRecords().size(), 1);
    app.stop();
}

void CrashHandlerTest::writeRecord(const QString& dumpPath, const QString& history)
{
    // Writes the same two-line layout the handler leaves: the dump path in file-system encoding,
    // then the history, each ending in a newline.
    QDir().mkpath(CrashReport::crashFolder());
    QFile record(CrashReport::recordPath());
    QVERIFY(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    record.write(QFile::encodeName(dumpPath) + "\n" + history.toUtf8() + "\n");
}

void CrashHandlerTest::unsafeRecordsAreDroppedUnsent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("outside the folder") << "outside";
    QTest::newRow("symlink in the folder") << "symlink";
    QTest::newRow("oversized dump") << "oversized";
    QTest::newRow("not a dump name") << "name";
    QTest::newRow("relative path") << "relative";
    QTest::newRow("missing dump") << "missing";
}

void CrashHandlerTest::unsafeRecordsAreDroppedUnsent()
{
    QFETCH(QString, kind);
    const QString folder = CrashReport::crashFolder();
    QDir().mkpath(folder);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QTemporaryDir elsewhere;
    // A file with a valid dump name outside the crash folder; the "outside" case points at it
    // directly, and the symlink case links to it.
    const QString outside = elsewhere.path() + "/" + id + ".dmp";
    QFile secret(outside);
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("not a dump of ours");
    secret.close();

    QString target = folder + "/" + id + ".dmp";
    if (kind == "outside") {
        target = outside;
    } else if (kind == "symlink") {
        QVERIFY(QFile::link(outside, target));
    } else if (kind == "oversized") {
        QFile big(target);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused.
        QVERIFY(big.resize(CrashReport::kMaxDumpSize + 1));
    } else if (kind == "name") {
        target = folder + "/notes.txt";
        QFile other(target);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("x");
    } else if (kind == "relative") {
        target = id + ".dmp";
    }
    writeRecord(target, "[\"Global_x\"]");

    CrashReport::reportLastCrash();
    // An empty array means no crash record was sent before the marker, so the record was dropped.
    QCOMPARE(crashReportsBeforeMarker(), QJsonArray());
    QVERIFY(!QFile::exists(CrashReport::recordPath()));
    // The stored keys must also stay empty, so a dropped record leaves nothing for a later start.
    QVERIFY(QuickStorage::instance()->value("lastCrashDmp").isEmpty());
    QVERIFY(QuickStorage::instance()->value("lastCrashHistory").isEmpty());
    // Only files this test made inside the crash folder are removed; the outside file goes with
    // the temporary directory, and the relative and missing cases created nothing there.
    if (kind != "outside" && kind != "relative" && kind != "missing")
        QFile::remove(target);
}

void CrashHandlerTest::reportWithEmptyHistory()
{
    const QString folder = CrashReport::crashFolder();
    QDir().mkpath(folder);
    const QString dumpPath = folder + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".dmp";
    QFile dump(dumpPath);
    QVERIFY(dump.open(QIODevice::WriteOnly));
    dump.write("dump bytes \x01\x02");
    dump.close();
    writeRecord(dumpPath, "[]");

    CrashReport::reportLastCrash();
    QVERIFY(QTest::qWaitFor([this]() { return !crashRecords().isEmpty(); }, 10000));
    const QJsonObject report = crashRecords().first().toObject();
    // The bytes include 0x01 and 0x02, so the base64 round trip is checked with non-text bytes.
    QCOMPARE(QByteArray::fromBase64(report.value("msg").toString().toLatin1()), QByteArray("dump bytes \x01\x02"));
    // An empty history still goes out, as [] between the separators.
    QVERIFY(report.value("ext1").toString().startsWith("Crash|[]|"));
    // The dump itself stays: dumps are never deleted.
    QVERIFY(QFile::exists(dumpPath));

    // Reported once only.
    CrashReport::reportLastCrash();
    // Exactly one crash record precedes the marker: the first report, with nothing added by the
    // second call.
    QCOMPARE(crashReportsBeforeMarker().size(), 1);
}

void CrashHandlerTest::faultInsideHandlerEndsAtOnce()
{
    QTemporaryDir folder;
    // The handler is installed in this process with a callback that faults; fork gives the child a
    // copy of it.
    CrashHandler::install(folder.path(), &faultingCallback, nullptr);
    const QString dumpPath = CrashHandler::current()->dumpPath();
    // Only the child raises the signal, so the handler and the faulting callback run there while
    // the test process survives.
    const pid_t child = fork();
    if (child == 0) {
        raise(SIGSEGV);
        _exit(0);
    }
    // Uninstalling in the parent right after the fork leaves the child's copy in place.
    CrashHandler::uninstall();
    QVERIFY(child > 0);

    int status = 0;
    pid_t done = 0;
    QElapsedTimer timer;
    timer.start();
    // Polls every 20 ms for up to 10 seconds; a child still alive after that is killed and reaped
    // before the test fails.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && timer.elapsed() < 10000)
        QThread::msleep(20);
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        QFAIL("the handler hung after a fault inside it");
    }
    // The child must end by SIGSEGV: neither the _exit(0) path nor a normal exit counts.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGSEGV);
    // The dump was written before the callback faulted.
    QVERIFY(QFileInfo(dumpPath).size() > 0);
}

QTEST_MAIN(CrashHandlerTest)
#include "tst_crashhandler.moc"
