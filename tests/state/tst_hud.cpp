/*
 * Tests the dialog queue that Hud keeps in State's windowHud list. Each Hud call appends one
 * record map with a new increasing tag and emits windowHudChange. A dialog is answered by emitting
 * State's windowHudSureTap or windowHudCancelTap with that tag. The cases check the record's keys
 * for every call form, that an answer runs at most one callback and then removes the record, that
 * a callback opening a new dialog appends before the old record goes, and that unknown or repeated
 * tags change nothing. init empties the list but never resets the tag counter, so tag values
 * depend on case order.
 */
#include <QtTest>

#include "state/Hud.h"
#include "state/State.h"
#include "storage/QuickStorage.h"

class HudTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void tagsStartAtOneAndCount();
    void recordsCarryTheirForm_data();
    void recordsCarryTheirForm();
    void answerRunsOneCallbackThenRemovesRecord();
    void secondAnswerOnlyTriesToRemove();
    void callbackOpeningDialogAddsFirst();
    void unknownTagChangesNothing();
    void reentrantAnswerRunsOnce();

private:
    // The process-wide State singleton. Hud writes its records here, and the tests answer dialogs
    // through this object's signals.
    State* m_state = nullptr;
};

void HudTest::initTestCase()
{
    // Test mode keeps QStandardPaths locations apart from the user's real ones, so storage touched
    // by the singletons does not mix with a real profile.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName("tst_hud");
    m_state = State::instance();
}

void HudTest::init()
{
    // This goes through the setter, which emits windowHudChange even on an empty list, so every
    // QSignalSpy is created after this runs.
    m_state->setWindowHud({});
}

// Runs first: the run's first dialog has tag 1.
void HudTest::tagsStartAtOneAndCount()
{
    // The three call forms share one counter: warn, info and liteError get 1, 2 and 3 in turn.
    QCOMPARE(Hud::warn("t", "m", "main"), 1);
    QCOMPARE(Hud::info("t", "m", "main"), 2);
    QCOMPARE(Hud::liteError("t", "m", nullptr, "term"), 3);
}

void HudTest::recordsCarryTheirForm_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sure");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<bool>("lite");

    // form selects the switch branch below. Rows 0 and 2 pass no button texts and expect Hud's
    // default texts from the table. Lite forms expect both texts empty.
    QTest::newRow("ask") << 0 << "ask" << "确定" << "取消" << false;
    QTest::newRow("ask with texts") << 1 << "ask" << "Yes" << "No" << false;
    QTest::newRow("warn") << 2 << "warning" << "好的" << "" << false;
    QTest::newRow("info with button") << 3 << "info" << "Go" << "" << false;
    QTest::newRow("lite warn") << 4 << "warning" << "" << "" << true;
    QTest::newRow("lite info") << 5 << "info" << "" << "" << true;
    QTest::newRow("dialog") << 6 << "error" << "A" << "B" << false;
}

void HudTest::recordsCarryTheirForm()
{
    QFETCH(int, form);
    QFETCH(QString, type);
    QFETCH(QString, sure);
    QFETCH(QString, cancel);
    QFETCH(bool, lite);

    QSignalSpy changed(m_state, &State::windowHudChange);
    int tag = 0;
    // Each branch creates exactly one record with title T, message M and window termSent. Only
    // form 6 calls dialog directly, giving the type and both texts itself.
    switch (form) {
    case 0: tag = Hud::ask("T", "M", nullptr, nullptr, "termSent"); break;
    case 1: tag = Hud::ask("T", "M", "Yes", "No", nullptr, nullptr, "termSent"); break;
    case 2: tag = Hud::warn("T", "M", "termSent"); break;
    case 3: tag = Hud::info("T", "M", "Go", nullptr, "termSent"); break;
    case 4: tag = Hud::liteWarn("T", "M", nullptr, "termSent"); break;
    case 5: tag = Hud::liteInfo("T", "M", nullptr, "termSent"); break;
    case 6: tag = Hud::instance()->dialog("error", "T", "M", "A", "B", nullptr, nullptr, "termSent"); break;
    }
    // Creating a record emits the change signal once.
    QCOMPARE(changed.count(), 1);
    const QVariantMap record = m_state->windowHud().last().toMap();
    // Exactly eight keys, so a new key in Hud's record breaks this count.
    QCOMPARE(record.keys().size(), 8);
    QCOMPARE(record.value("title").toString(), QString("T"));
    QCOMPARE(record.value("message").toString(), QString("M"));
    QCOMPARE(record.value("type").toString(), type);
    QCOMPARE(record.value("sureBtnText").toString(), sure);
    QCOMPARE(record.value("cancelBtnText").toString(), cancel);
    QCOMPARE(record.value("window").toString(), QString("termSent"));
    QCOMPARE(record.value("tag").toInt(), tag);
    QCOMPARE(record.value("lite").toBool(), lite);
    // The tag stays pending until it is answered, even when both callbacks are null.
    QVERIFY(Hud::instance()->isPending(tag));
}

void HudTest::answerRunsOneCallbackThenRemovesRecord()
{
    QStringList ran;
    // -1 means the sure callback never ran. It must still read -1 after the cancel answer.
    int recordsWhileRunning = -1;
    const int tag = Hud::ask(
        "T", "M",
        [&] {
            ran << "sure";
            recordsWhileRunning = m_state->windowHud().size();
        },
        [&] { ran << "cancel"; }, "main");
    // A second dialog, so one record remains after the first is removed.
    Hud::ask("other", "", nullptr, nullptr, "main");

    // Hud handles the tap within this emit, so the effects can be checked right after it.
    emit m_state->windowHudCancelTap(tag);
    QCOMPARE(ran, QStringList{"cancel"});
    QCOMPARE(m_state->windowHud().size(), 1);
    QVERIFY(!Hud::instance()->isPending(tag));
    QCOMPARE(recordsWhileRunning, -1);

    // When this sure callback runs, the list holds "other" and this record, which gives the 2
    // checked below.
    const int second = Hud::warn("T", "M", [&] {
        ran << "sure";
        recordsWhileRunning = m_state->windowHud().size();
    }, "main");
    emit m_state->windowHudSureTap(second);
    QCOMPARE(ran, (QStringList{"cancel", "sure"}));
    // The record was still there while the callback ran.
    QCOMPARE(recordsWhileRunning, 2);
    // Only "other" is left once the answered record is removed.
    QCOMPARE(m_state->windowHud().size(), 1);
}

void HudTest::secondAnswerOnlyTriesToRemove()
{
    int runs = 0;
    const int tag = Hud::warn("T", "M", [&] { ++runs; }, "main");
    emit m_state->windowHudSureTap(tag);
    // A repeated sure and a later cancel find no pending tag and run nothing.
    emit m_state->windowHudSureTap(tag);
    emit m_state->windowHudCancelTap(tag);
    QCOMPARE(runs, 1);
    QVERIFY(m_state->windowHud().isEmpty());
}

void HudTest::callbackOpeningDialogAddsFirst()
{
    int followUp = 0;
    QStringList order;
    // Logs the list size at every change signal, which shows the order of append and removal.
    connect(m_state, &State::windowHudChange, this, [&] {
        order << QString::number(m_state->windowHud().size());
    });
    const int tag = Hud::warn("T", "M", [&] { followUp = Hud::info("next", "", "main"); }, "main");
    // Drops the "1" logged when the first warn was appended.
    order.clear();
    emit m_state->windowHudSureTap(tag);
    // Disconnects before the locals captured by the lambda go out of scope.
    disconnect(m_state, &State::windowHudChange, this, nullptr);
    // "2" is the follow-up appended inside the callback while the answered record is still
    // present. "1" is the answered record being removed afterwards.
    QCOMPARE(order, (QStringList{"2", "1"}));
    QCOMPARE(m_state->windowHud().first().toMap().value("tag").toInt(), followUp);
}

void HudTest::unknownTagChangesNothing()
{
    Hud::warn("T", "M", "main");
    QSignalSpy changed(m_state, &State::windowHudChange);
    // Neither tag matches a record, so no change signal is emitted and the warn record stays.
    emit m_state->windowHudSureTap(-1);
    emit m_state->windowHudCancelTap(99999);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_state->windowHud().size(), 1);
}

void HudTest::reentrantAnswerRunsOnce()
{
    int runs = 0;
    int tag = 0;
    // tag is captured by reference and assigned once warn returns, so the callback re-emits the
    // real tag.
    tag = Hud::warn("T", "M", [&] {
        ++runs;
        // A nested answer for the same tag while its callback is still running. It must not run
        // the callback a second time.
        emit m_state->windowHudSureTap(tag);
    }, "main");
    emit m_state->windowHudSureTap(tag);
    QCOMPARE(runs, 1);
    QVERIFY(m_state->windowHud().isEmpty());
}

QTEST_GUILESS_MAIN(HudTest)
#include "tst_hud.moc"
