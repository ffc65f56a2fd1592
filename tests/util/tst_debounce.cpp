#include "util/Debounce.h"

#include "TimerFence.h"

#include <QtTest>

#include <memory>

class DebounceTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void burstRunsOnlyTheLastAction()
    {
        constexpr int interval = 300;
        constexpr int gap = 100;
        // The calls must come closer together than the interval: a machine that stalls
        // between two of them lets the earlier action run, and the burst is tried again.
        for (int attempt = 1;; ++attempt) {
            Debounce debounce(interval);
            QStringList ran;
            QElapsedTimer sinceLast;
            qint64 delay = -1;
            qint64 longestGap = 0;
            for (const QString& name : { "first", "second", "third" }) {
                if (sinceLast.isValid())
                    longestGap = qMax(longestGap, sinceLast.elapsed());
                sinceLast.start();
                debounce.call([&, name] { ran << name; delay = sinceLast.elapsed(); });
                QVERIFY(!debounce.isIdle());
                if (name != QLatin1String("third"))
                    QTest::qWait(gap);
            }
            // A coarse timer may fire 5% early.
            if (longestGap >= interval * 95 / 100) {
                qInfo("attempt %d: %lld ms between two calls, past the interval", attempt, longestGap);
                if (attempt < 5)
                    continue;
                QSKIP("the machine stalled past the interval in every attempt");
            }
            QTRY_COMPARE_WITH_TIMEOUT(ran, QStringList { "third" }, 10000);
            QVERIFY(debounce.isIdle());
            // Coarse timers may fire a little early; far earlier means the interval
            // was not restarted.
            QVERIFY2(delay >= interval * 9 / 10, qPrintable(QString::number(delay)));
            // Nothing more runs: a repeat of the action would fall due within the
            // interval after it ran.
            QVERIFY(TimerFence::pass(interval));
            QCOMPARE(ran, QStringList { "third" });
            return;
        }
    }

    void clearCancels()
    {
        Debounce debounce(50);
        int runs = 0;
        debounce.call([&] { ++runs; });
        debounce.clear();
        QVERIFY(debounce.isIdle());
        debounce.clear();
        QVERIFY(TimerFence::pass(50));
        QCOMPARE(runs, 0);
    }

    void destructionCancels()
    {
        int runs = 0;
        {
            Debounce debounce(50);
            debounce.call([&] { ++runs; });
        }
        QVERIFY(TimerFence::pass(50));
        QCOMPARE(runs, 0);
    }

    void actionMayCallAgain()
    {
        Debounce debounce(20);
        int runs = 0;
        bool idleInside = false;
        std::function<void()> action = [&] {
            idleInside = debounce.isIdle();
            if (++runs < 3)
                debounce.call(action);
        };
        debounce.call(action);
        QTRY_COMPARE_WITH_TIMEOUT(runs, 3, 10000);
        QVERIFY(idleInside);
        QVERIFY(TimerFence::pass(20));
        QCOMPARE(runs, 3);
        QVERIFY(debounce.isIdle());
    }

    void actionMayDestroyTheDebounce()
    {
        auto debounce = std::make_unique<Debounce>(20);
        bool ran = false;
        debounce->call([&] { debounce.reset(); ran = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ran, 10000);
        QVERIFY(!debounce);
        // The timer that ran the action is deleted later: that must not touch the
        // destroyed debounce either.
        QTest::qWait(0);
    }
};

QTEST_GUILESS_MAIN(DebounceTest)
#include "tst_debounce.moc"
