#include <QtTest>

#include "app/SingleInstance.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// The channel that hands a second start's request (and sign-in links, with their
// token) to the running instance: where it lives and to whom it talks.
class InstanceChannelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void folder_data();
    void folder();
    void listenerOfAnotherUserGetsNothing();

private:
    std::unique_ptr<QTemporaryDir> m_scratch;
    QByteArray m_savedRuntime;
    QByteArray m_savedTmp;
};

void InstanceChannelTest::init()
{
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_savedTmp = qgetenv("TMPDIR");
    m_scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(m_scratch->isValid());
}

void InstanceChannelTest::cleanup()
{
    auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_RUNTIME_DIR", m_savedRuntime);
    restore("TMPDIR", m_savedTmp);
    m_scratch.reset();
}

// runtime: how $XDG_RUNTIME_DIR is set up ("private", "open", "unset");
// own: how our folder under the temporary folder already is ("none", "private",
// "open", "link", "foreign"); expected: which folder serves ("runtime", "own", none).
void InstanceChannelTest::folder_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("expected");

    QTest::newRow("runtime folder") << "private" << "none" << "runtime";
    QTest::newRow("no runtime folder: ours is made") << "unset" << "none" << "own";
    QTest::newRow("ours from an earlier run") << "unset" << "private" << "own";
    QTest::newRow("runtime folder open to others") << "open" << "none" << "own";
    QTest::newRow("ours open to others") << "unset" << "open" << "";
    QTest::newRow("ours is a link") << "unset" << "link" << "";
    QTest::newRow("ours belongs to another user") << "unset" << "foreign" << "";
}

void InstanceChannelTest::folder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, own);
    QFETCH(QString, expected);

    const QString runtimeDir = m_scratch->filePath("runtime");
    const QString tmpDir = m_scratch->filePath("tmp");
    QVERIFY(QDir().mkpath(runtimeDir) && QDir().mkpath(tmpDir));
    QVERIFY(::chmod(QFile::encodeName(runtimeDir), runtime == "open" ? 0755 : 0700) == 0);
    if (runtime == "unset")
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir));
    qputenv("TMPDIR", QFile::encodeName(tmpDir));

    const QString ownDir = tmpDir + QStringLiteral("/glossamer-%1").arg(::getuid());
    const QByteArray ownPath = QFile::encodeName(ownDir);
    if (own == "private" || own == "open" || own == "foreign") {
        QVERIFY(::mkdir(ownPath, own == "open" ? 0777 : 0700) == 0);
        QVERIFY(::chmod(ownPath, own == "open" ? 0777 : 0700) == 0);
    }
    if (own == "foreign") {
        if (::getuid() != 0)
            QSKIP("only root can give a folder to another user");
        QVERIFY(::chown(ownPath, 65534, 65534) == 0);
    }
    if (own == "link") {
        // Pointing at a private folder of ours does not make it ours to trust.
        const QString target = m_scratch->filePath("elsewhere");
        QVERIFY(::mkdir(QFile::encodeName(target), 0700) == 0);
        QVERIFY(QFile::link(target, ownDir));
    }

    QString why;
    const QString folder = SingleInstance::channelFolder(&why);
    const QString wanted = expected == "runtime" ? runtimeDir : expected == "own" ? ownDir : QString();
    QCOMPARE(folder, wanted);
    SingleInstance channel(QStringLiteral("folder"));
    if (wanted.isEmpty()) {
        QVERIFY2(!why.isEmpty(), "a refused folder comes with a reason");
        QVERIFY(channel.serverName().isEmpty());
        QVERIFY(!channel.listen());
        QVERIFY(!channel.activate(200));
        return;
    }
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(QFileInfo(channel.serverName()).absolutePath(), wanted);
    // A folder of ours that we made is closed to others.
    struct stat info;
    QVERIFY(::lstat(QFile::encodeName(wanted), &info) == 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);

    // The channel works there.
    QVERIFY(channel.listen());
    QSignalSpy activations(&channel, &SingleInstance::activationRequested);
    QVERIFY(SingleInstance(QStringLiteral("folder")).activate());
    QTRY_COMPARE_WITH_TIMEOUT(activations.count(), 1, 30000);
}

// A listener of another user at our channel's name (only root can set one up here)
// gets neither the link nor the wish to be shown; the start goes on on its own and
// does not take the channel either.
void InstanceChannelTest::listenerOfAnotherUserGetsNothing()
{
    if (::getuid() != 0)
        QSKIP("needs root to run a listener as another user");
    const QString runtimeDir = m_scratch->filePath("runtime");
    QVERIFY(QDir().mkpath(runtimeDir));
    QVERIFY(::chmod(QFile::encodeName(runtimeDir), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir));

    const QString key = QStringLiteral("foreign");
    const QByteArray path = QFile::encodeName(SingleInstance(key).serverName());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(path.size()) < sizeof address.sun_path);
    memcpy(address.sun_path, path.constData(), size_t(path.size()));

    int report[2];
    QVERIFY(::pipe(report) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Bound while still root (the folder is root's), listening as nobody: the
        // listener's credentials are taken when it starts listening.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(fd, 8) != 0)
            ::_exit(2);
        char ready = 'r';
        if (::write(report[1], &ready, 1) != 1)
            ::_exit(3);
        // Every connection that comes: report what it sent, until the parent ends us.
        for (;;) {
            const int peer = ::accept(fd, nullptr, nullptr);
            if (peer < 0)
                ::_exit(4);
            char buffer[512];
            ssize_t got;
            while ((got = ::read(peer, buffer, sizeof buffer)) > 0) {
                if (::write(report[1], buffer, size_t(got)) != got)
                    ::_exit(5);
            }
            ::close(peer);
        }
    }
    ::close(report[1]);
    const auto reap = qScopeGuard([&] {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(report[0]);
    });
    char ready = 0;
    QVERIFY2(::read(report[0], &ready, 1) == 1 && ready == 'r', "the other user's listener did not start");

    SingleInstance second(key);
    QVERIFY(!second.forward(QStringLiteral("glossamer://login?token=secret"), 5000));
    QVERIFY(!second.activate(5000));
    QVERIFY2(!second.listen(), "a live channel is never taken over, whoever holds it");

    // The listener has had every connection closed on it; it heard nothing.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QByteArray heard;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(report[0], buffer, sizeof buffer)) > 0)
        heard.append(buffer, int(got));
    QCOMPARE(heard, QByteArray());
}

QTEST_GUILESS_MAIN(InstanceChannelTest)
#include "tst_instancechannel.moc"
