#include "util/Debounce.h"

#include <QtTest>

#include <memory>

class DebounceTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void burstRunsOnlyTheLastAction()
    {
        Debounce debounce(300);
        QStringList ran;
        QElapsedTimer sinceLast;
        qint64 delay = -1;
        for (const QString& name : { "first", "second", "third" }) {
            debounce.call([&, name] { ran << name; delay = sinceLast.elapsed(); });
            sinceLast.start();
            QVERIFY(!debounce.isIdle());
            QTest::qWait(100);
        }
        QTRY_COMPARE_WITH_TIMEOUT(ran, QStringList { "third" }, 5000);
        QVERIFY(debounce.isIdle());
        // Coarse timers may fire a little early; far earlier means the interval
        // was not restarted.
        QVERIFY2(delay >= 270, qPrintable(QString::number(delay)));
        QTest::qWait(400);
        QCOMPARE(ran, QStringList { "third" });
    }

    void clearCancels()
    {
        Debounce debounce(50);
        int runs = 0;
        debounce.call([&] { ++runs; });
        debounce.clear();
        QVERIFY(debounce.isIdle());
        debounce.clear();
        QTest::qWait(200);
        QCOMPARE(runs, 0);
    }

    void destructionCancels()
    {
        int runs = 0;
        {
            Debounce debounce(50);
            debounce.call([&] { ++runs; });
        }
        QTest::qWait(200);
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
        QTRY_COMPARE_WITH_TIMEOUT(runs, 3, 5000);
        QVERIFY(idleInside);
        QTest::qWait(100);
        QCOMPARE(runs, 3);
        QVERIFY(debounce.isIdle());
    }

    void actionMayDestroyTheDebounce()
    {
        auto debounce = std::make_unique<Debounce>(20);
        bool ran = false;
        debounce->call([&] { debounce.reset(); ran = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ran, 5000);
        QVERIFY(!debounce);
        QTest::qWait(50);
    }
};

QTEST_GUILESS_MAIN(DebounceTest)
#include "tst_debounce.moc"
