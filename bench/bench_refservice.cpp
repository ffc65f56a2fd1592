// The reference service under peers that hold it up: bodies declared and not sent,
// uploads that drip, progress checks beside a large stored document, and office
// packages refused for their size. Each figure is measured on this build's service and,
// given --baseline PATH to another build of it, on that one in the same run, side by
// side. Prints figures; asserts nothing.
#include "FakeSecretStore.h"
#include "OfficePackage.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "state/User.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// One service of a given build, on a free port with a database of its own.
class Service
{
public:
    // Blocks until the service prints its ready line or 15 s pass; port() stays 0 when neither
    // happens, and main checks for that.
    explicit Service(const QString& program)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {"--port", "0", "--db", m_dir.filePath("refservice.db"), "--test-controls",
                                  "--exit-with-stdin"});
        // The ready line carries host and port; only the second capture, the port, is kept.
        static const QRegularExpression ready(QStringLiteral("refservice ready (\\S+):(\\d+)"));
        QByteArray output;
        const auto begin = Clock::now();
        // Output accumulates because the ready line may arrive split across reads; a second with
        // no output at all ends the wait early.
        while (m_port == 0 && msSince(begin) < 15000 && m_process.waitForReadyRead(1000)) {
            output += m_process.readAllStandardOutput();
            const auto match = ready.match(QString::fromUtf8(output));
            if (match.hasMatch())
                m_port = match.captured(2).toUShort();
        }
    }
    ~Service()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    quint16 port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    // Declared before m_process, so the directory exists when the constructor builds the database
    // path from it.
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connects over loopback to `port`; a refused connection gives -1.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray postHead(const QByteArray& path, qint64 length)
{
    // Connection: close makes the service end the connection after answering, and exchange() takes
    // that close as the end of the response.
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
           + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
}

// Sends a whole request on a new connection and reads the answer to its end (the
// service closes it): the HTTP status, 0 when none came within `ceilingMs`.
int exchange(quint16 port, const QByteArray& request, int ceilingMs, QByteArray* body = nullptr)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return 0;
    const auto begin = Clock::now();
    // Sends in a loop because a send may take only part of a large request; a failed send stops
    // sending, but any answer is still read.
    for (qint64 sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    QByteArray answer;
    char buffer[64 * 1024];
    for (;;) {
        // The clock started before sending, so time spent sending counts against the same ceiling.
        const int left = ceilingMs - int(msSince(begin));
        pollfd entry{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&entry, 1, left) <= 0)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        answer.append(buffer, int(n));
    }
    ::close(fd);
    if (body)
        *body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    // The status is the three digits after "HTTP/1.1 ", so "HTTP/1.1 413 ..." gives 413; no
    // answer, or any other start, gives 0.
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

QByteArray probe()
{
    // The two-byte body "{}" matches its declared length of 2.
    return postHead("/api/accesscontrol/fetchUser", 2) + "{}";
}

struct Figure
{
    double ms = 0;
    int status = 0;
};

void print(const char* what, const std::vector<Figure>& figures)
{
    // The label is padded to 58 columns so that each build's figure lines up under the column
    // heads printed by main.
    std::printf("%-58s", what);
    for (const Figure& f : figures)
        std::printf("  %10.1f ms (HTTP %3d)", f.ms, f.status);
    std::printf("\n");
    std::fflush(stdout);
}

// The slowest of five small POSTs while 300 connections have each declared a 1 MiB
// body and sent none of it.
Figure besideDeclaredBodies(const Service& service)
{
    std::vector<int> idle;
    for (int i = 0; i < 300; ++i) {
        const int fd = connectTo(service.port());
        const QByteArray head = postHead("/api/accesscontrol/fetchUser", 1 << 20);
        if (fd >= 0 && ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL) == head.size())
            idle.push_back(fd);
    }
    // Each connection kept in `idle` has sent a head promising 1 << 20 bytes and nothing more; the
    // half-second pause lets the service take them in before the probes.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Figure slowest;
    for (int i = 0; i < 5; ++i) {
        const auto begin = Clock::now();
        const int status = exchange(service.port(), probe(), 60000);
        // Using >= lets the first probe replace the zeroed default even at 0 ms.
        if (msSince(begin) >= slowest.ms)
            slowest = Figure{msSince(begin), status};
    }
    // The idle connections close only after all five probes, so each probe runs while they are
    // held open.
    for (int fd : idle)
        ::close(fd);
    return slowest;
}

// A 4 MB body sent at once while five uploads of 50 MB drip at 300 KiB/s.
Figure besideDrips(const Service& service)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> drips;
    for (int i = 0; i < 5; ++i)
        drips.emplace_back([&] {
            const int fd = connectTo(service.port());
            const QByteArray head = postHead("/api/accesscontrol/fetchUser", 50000000);
            ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
            const QByteArray piece(30 * 1024, 'A');
            while (!stop) {
                ::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ::close(fd);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // The 4000000 - 12 padding bytes plus the 12 bytes of {"value":" and "} make the body exactly
    // 4,000,000 bytes.
    const QByteArray body = "{\"value\":\"" + QByteArray(4000000 - 12, 'A') + "\"}";
    const auto begin = Clock::now();
    const int status = exchange(service.port(), postHead("/api/accesscontrol/fetchUser", body.size()) + body, 60000);
    const Figure figure{msSince(begin), status};
    // The drips stop only after the timed exchange, so it runs entirely beside them; each join
    // waits for its thread to close its socket.
    stop = true;
    for (std::thread& drip : drips)
        drip.join();
    return figure;
}

QByteArray imt(const QString& action, QJsonObject body)
{
    const User* user = User::instance();
    // The session fields are read from User::instance() when the request is built; main builds
    // each submission only after signing in.
    body.insert("header", QJsonObject{{"fn", "auto_translation_file"},
                                      {"action", action},
                                      {"session", user->session},
                                      {"client_key", user->clientKey},
                                      {"user", user->userName}});
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return postHead("/api/imt", json.size()) + json;
}

QByteArray submission(const QString& type, const QByteArray& content)
{
    // The document travels base64-encoded inside JSON, so the body is about a third larger than
    // the content.
    return imt("submit", QJsonObject{{"source", QJsonObject{{"lang", "en"},
                                                             {"type", type},
                                                             {"name", "bench." + type},
                                                             {"content_base64", QString::fromLatin1(content.toBase64())}}},
                                     {"target", QJsonObject{{"lang", "zh"}, {"type", type}}}});
}

// The median of 20 progress checks of a document whose stored result is ~10 MiB.
Figure progressCheck(const Service& service, const QByteArray& submit)
{
    QByteArray reply;
    exchange(service.port(), submit, 300000, &reply);
    // The submit reply's file_id names the document to check; an unparsable reply gives an empty
    // id.
    const QString id = QJsonDocument::fromJson(reply).object().value("file_id").toString();
    const QByteArray check = imt("check", QJsonObject{{"file_id", id}});
    std::vector<Figure> figures;
    for (int i = 0; i < 20; ++i) {
        const auto begin = Clock::now();
        const int status = exchange(service.port(), check, 60000);
        figures.push_back(Figure{msSince(begin), status});
    }
    // Sorted by time; of the 20 figures, index 10 is the upper of the two middle ones.
    std::sort(figures.begin(), figures.end(), [](const Figure& a, const Figure& b) { return a.ms < b.ms; });
    return figures[figures.size() / 2];
}

Figure submitTime(const Service& service, const QByteArray& submit)
{
    const auto begin = Clock::now();
    const int status = exchange(service.port(), submit, 300000);
    return Figure{msSince(begin), status};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Test mode points standard paths at test locations, so this client's state stays apart from
    // the user's own.
    QStandardPaths::setTestModeEnabled(true);
    TestSandbox sandbox;
    QStringList programs{RefService::programPath()};
    const QStringList arguments = app.arguments();
    const int baseline = arguments.indexOf("--baseline");
    // Index 0 is the program itself. With --baseline PATH that build is put first, so its column
    // comes before this build's.
    if (baseline > 0 && baseline + 1 < arguments.size())
        programs.prepend(arguments.at(baseline + 1));
    User::instance()->setSecretStore(QSharedPointer<FakeSecretStore>::create());

    std::printf("Preparing the documents...\n");
    QByteArray text;
    // Appends the 27-byte sentence until the text is within 64 bytes of 10 MiB; the last append
    // overshoots that mark by at most 26 bytes.
    while (text.size() < 10 * 1024 * 1024 - 64)
        text += "Hello world. Good morning! ";
    QMap<QString, QByteArray> entries;
    // 300,000 empty slide entries make the package refused for its entry count.
    for (int i = 1; i <= 300000; ++i)
        entries.insert(QStringLiteral("ppt/slides/slide%1.xml").arg(i), QByteArray());
    const QByteArray manyEntries = OfficePackage::build(entries);
    // Three parts of 30 << 20 space bytes each make the package refused for the size of its parts.
    const QByteArray largeParts = OfficePackage::build({{"word/document.xml", QByteArray(30 << 20, ' ')},
                                                        {"word/header1.xml", QByteArray(30 << 20, ' ')},
                                                        {"word/footer1.xml", QByteArray(30 << 20, ' ')}});

    std::printf("%-58s", "columns:");
    for (const QString& program : programs)
        std::printf("  %-25s", qPrintable(program == RefService::programPath() ? QString("this build")
                                                                                : QString("baseline")));
    std::printf("\n");
    std::vector<Figure> declared, drips, checks, entriesRefused, partsRefused;
    // Each build gets a fresh service and database for all its measurements, destroyed at the end
    // of the iteration, so neither build's figures carry state from the other.
    for (const QString& program : programs) {
        Service service(program);
        // A service that never announced its port, or a failed sign-in, ends the whole run with
        // status 1.
        if (service.port() == 0) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
            return 1;
        }
        RefServiceControl control(service.baseUrl());
        if (!ServiceSession::signIn(control, QStringLiteral("bench"))) {
            std::fprintf(stderr, "cannot sign in to %s\n", qPrintable(program));
            return 1;
        }
        declared.push_back(besideDeclaredBodies(service));
        drips.push_back(besideDrips(service));
        // The submissions are built here, after sign-in, because imt() copies the session at build
        // time.
        checks.push_back(progressCheck(service, submission("txt", text)));
        entriesRefused.push_back(submitTime(service, submission("pptx", manyEntries)));
        partsRefused.push_back(submitTime(service, submission("docx", largeParts)));
    }
    print("small POST beside 300 bodies declared, unsent (slowest):", declared);
    print("4 MB body beside 5 uploads dripping at 300 KiB/s:", drips);
    print("progress check, 10 MiB result stored (median of 20):", checks);
    print("submit of a 300,000-entry pptx (refused):", entriesRefused);
    print("submit of a docx with 3 x 30 MiB parts (refused):", partsRefused);
    return 0;
}
