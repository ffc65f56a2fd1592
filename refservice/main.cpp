// The local reference service: refservice --port N --db FILE [--host ADDR]
//   [--test-controls] [--cert FILE --key FILE] [--exit-with-stdin]
// Prints one line "refservice ready <url>" once it accepts connections. Port 0 picks a
// free port; the ready line names the one taken.
#include "AccountSecurity.h"
#include "Accounts.h"
#include "Bases.h"
#include "Billing.h"
#include "Documents.h"
#include "GuardedServer.h"
#include "Monitor.h"
#include "Resources.h"
#include "Router.h"
#include "Store.h"
#include "TestControls.h"
#include "Suggestions.h"
#include "Translation.h"
#include "WebLogin.h"
#include "Workgroups.h"

#include <httplib.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

int main(int argc, char* argv[])
{
    // Large request bodies, and the copies made of them, come from and go straight back
    // to the system instead of staying in the heap once their requests are done.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // One descriptor per connection: as many as the system lets this process have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    std::string host = "127.0.0.1";
    int port = 18480;
    std::string db = ":memory:";
    std::string cert;
    std::string key;
    bool testControls = false;
    // A test that starts the service holds its standard input open; when the test dies,
    // the pipe closes and the service goes with it instead of lingering.
    bool exitWithStdin = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue)
            port = std::atoi(argv[++i]);
        else if (arg == "--db" && hasValue)
            db = argv[++i];
        else if (arg == "--host" && hasValue)
            host = argv[++i];
        else if (arg == "--cert" && hasValue)
            cert = argv[++i];
        else if (arg == "--key" && hasValue)
            key = argv[++i];
        else if (arg == "--test-controls")
            testControls = true;
        else if (arg == "--exit-with-stdin")
            exitWithStdin = true;
        else {
            std::fprintf(stderr, "usage: refservice --port N --db FILE [--host ADDR] [--test-controls] "
                                 "[--cert FILE --key FILE] [--exit-with-stdin]\n");
            return 2;
        }
    }

    Store store;
    QString error;
    if (!store.open(QString::fromStdString(db), &error)) {
        std::fprintf(stderr, "refservice: cannot open %s: %s\n", db.c_str(), error.toUtf8().constData());
        return 1;
    }

    Router router(store, testControls);
    Accounts accounts(store);
    accounts.install(router);
    AccountSecurity security(store, accounts);
    security.install(router);
    Billing billing(store, accounts);
    billing.install(router);
    Workgroups workgroups(store, accounts, billing);
    workgroups.install(router);
    WebLogin webLogin(store, accounts);
    webLogin.install(router);
    Monitor monitor(store);
    monitor.install(router);
    Translation translation(store, accounts);
    translation.install(router);
    Suggestions suggestions;
    suggestions.install(translation);
    Resources resources(cert.empty() ? QStringLiteral("http") : QStringLiteral("https"));
    resources.install(router);
    Documents documents(store, accounts, translation);
    documents.install(router);
    Bases bases(store, accounts);
    bases.install(router);
    translation.setTermLookup([&bases](const QString& userId, const QString& from, const QString& to) {
        return bases.termPairs(userId, from, to);
    });
    suggestions.setUserExamples([&bases, &accounts](Call& call, const QString& text, const QString& from,
                                                    const QString& to, int limit) {
        const QString userId = accounts.userForSession(call).value(QStringLiteral("id")).toString();
        return userId.isEmpty() ? QJsonArray() : bases.sentenceExamples(userId, text, from, to, limit);
    });
    TestControls controls(store, accounts);
    controls.install(router);

    std::unique_ptr<httplib::Server> server;
    const bool tls = !cert.empty();
    if (tls) {
        auto ssl = std::make_unique<GuardedServer<httplib::SSLServer>>(cert.c_str(), key.c_str());
        if (!ssl->is_valid()) {
            std::fprintf(stderr, "refservice: cannot load certificate %s / key %s\n", cert.c_str(), key.c_str());
            return 1;
        }
        server = std::move(ssl);
    } else {
        server = std::make_unique<GuardedServer<httplib::Server>>();
    }
    router.install(*server, Documents::MaxRequestBytes);
    // Headers and body leave in separate writes; without this each answer on a kept-alive
    // connection waits for the client's delayed acknowledgement.
    server->set_tcp_nodelay(true);

    if (port == 0) {
        port = server->bind_to_any_port(host);
        if (port < 0) {
            std::fprintf(stderr, "refservice: cannot bind %s\n", host.c_str());
            return 1;
        }
    } else if (!server->bind_to_port(host, port)) {
        std::fprintf(stderr, "refservice: cannot bind %s:%d\n", host.c_str(), port);
        return 1;
    }
    if (exitWithStdin) {
        std::thread([] {
            char buffer[256];
            while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
            }
            std::_Exit(0);
        }).detach();
    }
    std::printf("refservice ready %s://%s:%d\n", tls ? "https" : "http", host.c_str(), port);
    std::fflush(stdout);
    return server->listen_after_bind() ? 0 : 1;
}
