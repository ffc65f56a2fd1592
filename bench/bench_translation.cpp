// Client-side cost of a text translation against the local reference service, and the
// cost of merging a long result. Prints figures; asserts nothing.
//
// A round trip is the two requests of one translation (analysis, then translation).
// The service reports the time it spent on each request; that share is taken out, so
// what remains is the client's work plus loopback transfer. Each is measured first with
// Qt's sockets as they come (the baseline) and then with TCP_NODELAY set by the request
// layer.
#include "BenchFigures.h"
#include "FakeSecretStore.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "ctrl/TextTransCtrl.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/LowDelay.h"
#include "service/TextTransService.h"
#include "state/State.h"
#include "state/User.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

// CPU time of this process, all its threads (Qt's network thread included).
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double serviceMicros(RefServiceControl& control)
{
    return control.get(QStringLiteral("/test/timing")).value(QStringLiteral("handling_us")).toDouble();
}

// Runs `rounds` translations through `start`, which must call `done` once per round.
void roundTrips(const char* label, RefServiceControl& control, int rounds,
                const std::function<void(const std::function<void()>& done)>& start)
{
    for (int i = 0; i < 20; ++i) { // warm-up: connections, caches
        QEventLoop loop;
        start([&loop] { loop.quit(); });
        loop.exec();
    }
    std::vector<double> totals;
    totals.reserve(rounds);
    const double serviceBefore = serviceMicros(control);
    const double cpuBefore = cpuMs();
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        QEventLoop loop;
        timer.start();
        start([&loop] { loop.quit(); });
        loop.exec();
        totals.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double cpu = (cpuMs() - cpuBefore) / rounds;
    const double serviceMs = (serviceMicros(control) - serviceBefore) / 1000.0 / rounds;
    const BenchFigures total = BenchFigures::of(totals);
    std::printf("%-52s total mean %.3f ms (median %.3f) | service %.3f ms | client-side %.3f ms "
                "(target < 3 ms) | client CPU %.3f ms\n",
                label, total.mean, total.median, serviceMs, total.mean - serviceMs, cpu);
}

void benchMerge()
{
    // 200 sentences of 25 characters, blank-separated: a 5,000-character text.
    QVariantList pieces;
    QVariantList segments;
    for (int i = 0; i < 200; ++i) {
        if (i > 0)
            pieces.append(QStringLiteral(" "));
        pieces.append(i);
        segments.append(QStringLiteral("Sentence %1 translated.").arg(i, 3, 10, QLatin1Char('0')).leftJustified(24, 'x'));
    }
    int length = 0;
    for (const QVariant& piece : pieces)
        length += piece.userType() == QMetaType::Int ? segments.at(piece.toInt()).toString().size() : 1;

    const int runs = 2000;
    std::vector<double> withIndexes;
    std::vector<double> textOnly;
    QElapsedTimer timer;
    qint64 sink = 0;
    for (int i = 0; i < runs; ++i) {
        QVariantList indexes;
        timer.start();
        sink += TextTransCtrl::mergeTranslation(pieces, segments, true, &indexes).size();
        withIndexes.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        sink += TextTransCtrl::mergeTranslation(pieces, segments, true).size();
        textOnly.push_back(timer.nsecsElapsed() / 1e6);
    }
    const BenchFigures a = BenchFigures::of(withIndexes);
    const BenchFigures b = BenchFigures::of(textOnly);
    std::printf("mergeTranslation, %d chars, 200 sentences: with positions mean %.4f ms (median %.4f), "
                "text only mean %.4f ms (median %.4f) (target < 1 ms) [%lld]\n",
                length, a.mean, a.median, b.mean, b.median, static_cast<long long>(sink % 10));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    TestSandbox sandbox;
    Platform::install(new FakePlatform());

    benchMerge();
    // Off until the baseline is measured: a socket keeps TCP_NODELAY once it has it.
    LowDelay::setEnabled(false);

    RefService ref;
    if (!ref.start()) {
        std::fprintf(stderr, "bench_translation: the reference service did not start\n");
        return 1;
    }
    qputenv("GLOSSAMER_API_BASE", ref.baseUrl().toUtf8());
    qputenv("GLOSSAMER_MONITOR_BASE", ref.baseUrl().toUtf8());
    RefServiceControl control(ref.baseUrl());
    User::instance()->setSecretStore(QSharedPointer<FakeSecretStore>::create());
    if (!ServiceSession::signIn(control, QStringLiteral("bench"))) {
        std::fprintf(stderr, "bench_translation: sign-in failed\n");
        return 1;
    }

    auto service = QSharedPointer<TextTransService>::create();
    {
        QEventLoop loop;
        service->supportLang([&loop](bool ok, const QVariantMap& langs) {
            if (ok)
                State::instance()->setTextTransLangData(langs);
            loop.quit();
        }, true);
        loop.exec();
    }

    const QString text = QStringLiteral("Hello world. I love you! Good morning, today is very good.\nThanks.");
    QSharedPointer<TextTransCtrl> ctrl(new TextTransCtrl(nullptr));
    State* state = State::instance();
    int round = 0;
    for (const bool lowDelay : {false, true}) {
        LowDelay::setEnabled(lowDelay);
        const int rounds = lowDelay ? 300 : 100;
        const QString suffix = lowDelay ? QStringLiteral(" [TCP_NODELAY]") : QStringLiteral(" [baseline: Qt alone]");
        roundTrips(qPrintable("TextTransService::translate" + suffix), control, rounds,
                   [&](const std::function<void()>& done) {
                       service->translate(text, QStringLiteral("en"), QStringLiteral("zh"),
                                          [done](bool, const QVariantMap&) { done(); }, false, true, 1);
                   });
        roundTrips(qPrintable("TextTransCtrl translation (explicit)" + suffix), control, rounds,
                   [&](const std::function<void()>& done) {
                       auto connection = std::make_shared<QMetaObject::Connection>();
                       *connection = QObject::connect(state, &State::textTransResultIndexesChange, [connection, done] {
                           QObject::disconnect(*connection);
                           done();
                       });
                       // A different text each round, as typing would give.
                       ctrl->translation(text + QString::number(++round), QStringLiteral("en"),
                                         QStringLiteral("zh"), false, false);
                   });
    }
    {
        // What the request layer adds per request body: one pass over this process's sockets.
        const QUrl target(ref.baseUrl());
        const int calls = 1000;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i)
            LowDelay::apply(target.host(), static_cast<quint16>(target.port()));
        std::printf("LowDelay::apply: %.1f us per call\n", timer.nsecsElapsed() / 1e3 / calls);
    }
    ctrl.reset();
    service.reset();
    Platform::install(nullptr);
    return 0;
}
