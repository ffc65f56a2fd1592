/*
 * Exercises the selection-translation settings held by GlobalCtrl: the on/off switch and its
 * permission notice, two more switches, the trigger placement values, and the open and quick hot
 * keys with their conflict questions. Actions reach GlobalCtrl by name through Dispatch or by
 * direct calls. FakePlatform stands in for the desktop; it can withhold permission, mark
 * combinations as taken, record what is grabbed and simulate presses. Each case is checked in
 * three places: State properties, the raw QuickStorage values, and the fake's grabbed
 * combinations. Questions and notices are entries in State's window hud, answered by tag through
 * Hud's sure and cancel taps; init and cleanup reset all of this between cases.
 */
#include "TestSandbox.h"
#include "ctrl/CopyTransCtrl.h"
#include "ctrl/Dispatch.h"
#include "ctrl/GlobalCtrl.h"
#include "platform/fake/FakePlatform.h"
#include "platform/HotkeyGrabber.h"
#include "platform/GlobalHotkeys.h"
#include "state/Hud.h"
#include "state/State.h"
#include "storage/QuickStorage.h"
#include "storage/SimpleStorage.h"
#include "util/TimeUtil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

namespace {

// Key codes as the fake platform takes them. Joined with kCtrlSuper, kKeyO and kKeyG give the
// default combinations Ctrl+Super+O and Ctrl+Super+G; kKeyK is the key the cases choose.
constexpr int kKeyO = 31;
constexpr int kKeyG = 5;
constexpr int kKeyK = 40;
constexpr int kCtrlSuper = HotkeyGrabber::Control | HotkeyGrabber::Super;

// Every case wraps this in QVERIFY, so any false return from Dispatch fails the case.
bool run(const QString& action, const QVariantList& args = {})
{
    return Dispatch::instance()->run(Dispatch::Ctrl_Global, action, args);
}

// Gives null when no CopyTrans controller exists, which is how the cases check that switching off
// ends the controller.
CopyTransCtrl* copyTransCtrl()
{
    return static_cast<CopyTransCtrl*>(Dispatch::instance()->controller(Dispatch::Ctrl_CopyTrans).data());
}

// Reads the raw stored string. A removed key compares equal to an empty QString, which is how the
// cases confirm that a default or an off state was not written.
QString stored(const QString& key)
{
    return QuickStorage::instance()->value(key);
}

} // namespace

// GlobalCtrl's side of selection translation: the switches with their permission
// question, the trigger placement settings and the two hot keys.
class CopyTransSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void switchOnAndOffWhenTrusted();
    void switchOnWithoutRecordTellsWhy();
    void signInDoesNotListenWithoutPermission();
    void otherSwitchesAndPlacement();
    void hotkeysFromSettings_data();
    void hotkeysFromSettings();
    void oldQuickDefaultDroppedOnce();
    void conflictQuietPeriod_data();
    void conflictQuietPeriod();
    void conflictAnswers();
    void conflictFromSettingsWindowIsSilent();
    void hotkeyPresses();

private:
    // Unchecked cast; only valid after initTestCase has installed the FakePlatform.
    FakePlatform* fake() const { return static_cast<FakePlatform*>(Platform::instance()); }
    State* state() const { return State::instance(); }
    // Each notice or question is a map carrying tag, type, window, message and button texts.
    QVariantList questions() const { return state()->windowHud(); }
    // Tag of the newest entry, the value that Hud's button taps and accessQuestionTag work with.
    int lastTag() const { return questions().last().toMap().value("tag").toInt(); }

    TestSandbox m_sandbox;
};

void CopyTransSettingsTest::initTestCase()
{
    // Nothing else can run if the sandbox did not set up.
    QVERIFY(m_sandbox.isValid());
    QStandardPaths::setTestModeEnabled(true);
    // Must come before any case, since fake() casts whatever Platform::instance returns.
    Platform::install(new FakePlatform());
}

void CopyTransSettingsTest::init()
{
    fake()->setTrusted(true);
    // Clearing the recorded calls lets callCount count only calls made in the current case.
    fake()->clearCalls();
    // Frees the three combinations that some cases mark as taken, so the defaults register without
    // a conflict question.
    fake()->setCombinationTaken(kKeyO, kCtrlSuper, false);
    fake()->setCombinationTaken(kKeyG, kCtrlSuper, false);
    fake()->setCombinationTaken(kKeyK, HotkeyGrabber::Shift, false);
    state()->setWindowHud({});
    QuickStorage* settings = QuickStorage::instance();
    // Removing these makes each case begin like a first sign-in, where the defaults apply.
    for (const char* key : {"copy_trans", "hotKey_copyTransOpen", "hotKey_copyTransQuick", "copyTransPosi",
                            "copyTransPosiOff", "hotKeyQuickDefaultChecked"})
        settings->remove(QLatin1String(key));
    // The start of the conflict quiet period lives in SimpleStorage, apart from the QuickStorage
    // settings.
    SimpleStorage::instance()->remove("hotkeyBlockTime");
    // Writing the member directly emits no change signal and stores nothing.
    state()->m_copyTransBySelect = false;
}

void CopyTransSettingsTest::cleanup()
{
    // Ends any controller left running by a case.
    GlobalCtrl::instance()->openCopyTransBySelect(false);
    // Answer whatever is still open so that the next case starts without a question.
    for (const QVariant& entry : questions())
        Hud::instance()->cancelBtnTap(entry.toMap().value("tag").toInt());
    state()->setWindowHud({});
}

void CopyTransSettingsTest::switchOnAndOffWhenTrusted()
{
    // One change signal is expected per switch.
    QSignalSpy switched(state(), &State::copyTransBySelectChange);
    QVERIFY(run("switchCopyTransBySelect"));
    QVERIFY(state()->copyTransBySelect());
    QCOMPARE(switched.count(), 1);
    // On is stored as "1"; off removes the key instead of storing "0".
    QCOMPARE(stored("copy_trans"), QString("1"));
    QVERIFY(copyTransCtrl());
    QVERIFY(copyTransCtrl()->isListening());
    QVERIFY(copyTransCtrl()->isSelectTransOn());

    // Off closes the detail window first, then the trigger, and ends the controller.
    state()->setShowCopyTransTrigger(true);
    state()->setShowCopyTransDetail(true);
    // Records which of the two hide signals arrives first.
    QStringList order;
    connect(state(), &State::showCopyTransDetailChange, this, [&] { order << "detail"; });
    connect(state(), &State::showCopyTransTriggerChange, this, [&] { order << "trigger"; });
    QVERIFY(run("switchCopyTransBySelect"));
    // Disconnects the lambdas, which capture the local list by reference, before the list goes out
    // of scope.
    disconnect(state(), nullptr, this, nullptr);
    QCOMPARE(order, QStringList({"detail", "trigger"}));
    QVERIFY(!state()->copyTransBySelect());
    QCOMPARE(stored("copy_trans"), QString());
    QVERIFY(!copyTransCtrl());
}

void CopyTransSettingsTest::switchOnWithoutRecordTellsWhy()
{
    // Without permission the switch stays off, creates no controller and stores nothing.
    fake()->setTrusted(false);
    QVERIFY(run("switchCopyTransBySelect"));
    QVERIFY(!state()->copyTransBySelect());
    QVERIFY(!copyTransCtrl());
    QCOMPARE(stored("copy_trans"), QString());
    // A notice with one button that names what is missing, not a question.
    QCOMPARE(questions().size(), 1);
    const QVariantMap notice = questions().first().toMap();
    QCOMPARE(notice.value("type").toString(), QString("warning"));
    QCOMPARE(notice.value("window").toString(), QString("main"));
    QVERIFY(notice.value("message").toString().contains("RECORD"));
    QVERIFY(notice.value("message").toString().contains("XWayland"));
    QVERIFY(notice.value("cancelBtnText").toString().isEmpty());
    const int tag = lastTag();
    // GlobalCtrl keeps the tag of the open notice and resets it to -1 once the notice is answered
    // in either way.
    QCOMPARE(GlobalCtrl::instance()->accessQuestionTag(), tag);

    // Switching again while it shows adds nothing.
    QVERIFY(run("switchCopyTransBySelect"));
    QCOMPARE(questions().size(), 1);

    // Closed, no settings pane was opened, and coming back to the main window
    // neither asks nor switches anything.
    Hud::instance()->sureBtnTap(tag);
    QCOMPARE(GlobalCtrl::instance()->accessQuestionTag(), -1);
    QCOMPARE(fake()->callCount("openAccessibilitySettings"), 0);
    state()->setWindowHud({});
    // windowActiveChange takes the window name and whether it became active.
    QVERIFY(run("windowActiveChange", {"main", true}));
    QVERIFY(questions().isEmpty());
    QVERIFY(!state()->copyTransBySelect());

    // A later attempt tells again; closing it another way also ends it.
    QVERIFY(run("switchCopyTransBySelect"));
    QCOMPARE(questions().size(), 1);
    Hud::instance()->cancelBtnTap(lastTag());
    QCOMPARE(GlobalCtrl::instance()->accessQuestionTag(), -1);
    QVERIFY(!state()->copyTransBySelect());
}

void CopyTransSettingsTest::signInDoesNotListenWithoutPermission()
{
    // Storage and state as a previous sign-in with the switch on would leave them.
    QuickStorage::instance()->setValue("copy_trans", "1");
    state()->m_copyTransBySelect = true;
    fake()->setTrusted(false);
    // A sign-in without permission clears only the state flag, leaves storage alone and raises no
    // notice.
    GlobalCtrl::instance()->initAfterLogin();
    QVERIFY(!state()->copyTransBySelect());
    QVERIFY(!copyTransCtrl());
    QVERIFY(questions().isEmpty());
    // The choice is kept for a sign-in with the permission.
    QCOMPARE(stored("copy_trans"), QString("1"));

    // Both the flag and permission are set again, so this sign-in starts listening.
    fake()->setTrusted(true);
    state()->m_copyTransBySelect = true;
    GlobalCtrl::instance()->initAfterLogin();
    QVERIFY(state()->copyTransBySelect());
    QVERIFY(copyTransCtrl() && copyTransCtrl()->isListening());
}

void CopyTransSettingsTest::otherSwitchesAndPlacement()
{
    // Set directly to true so that the first switch turns it off.
    state()->m_copyTransAutoDetail = true;
    QSignalSpy detail(state(), &State::copyTransAutoDetailChange);
    QVERIFY(run("switchCopyTransAutoDetail"));
    QVERIFY(!state()->copyTransAutoDetail());
    // This switch is the reverse of copy_trans: off is stored as "0" and on removes the key.
    QCOMPARE(stored("copy_trans_auto_detail"), QString("0"));
    QVERIFY(run("switchCopyTransAutoDetail"));
    QVERIFY(state()->copyTransAutoDetail());
    QCOMPARE(stored("copy_trans_auto_detail"), QString());
    QCOMPARE(detail.count(), 2);

    state()->m_copyTransAutoMergeBreak = true;
    QVERIFY(run("switchCopyTransAutoMergeBreak"));
    QVERIFY(!state()->copyTransAutoMergeBreak());
    QCOMPARE(stored("copy_trans_auto_merge_break"), QString("0"));
    QVERIFY(run("switchCopyTransAutoMergeBreak"));
    QCOMPARE(stored("copy_trans_auto_merge_break"), QString());

    QVERIFY(run("setCopyTransTriggerPosi", {"lefbottom"}));
    // An empty position is ignored and the earlier "lefbottom" stays.
    QVERIFY(run("setCopyTransTriggerPosi", {""}));
    QCOMPARE(state()->copyTransData().value("posi").toString(), QString("lefbottom"));
    QCOMPARE(stored("copyTransPosi"), QString("lefbottom"));
    QVERIFY(run("setCopyTransTriggerPosiOff", {12, 4}));
    QCOMPARE(state()->copyTransData().value("posiXoff").toInt(), 12);
    QCOMPARE(state()->copyTransData().value("posiYoff").toInt(), 4);
    // The offsets are stored joined by an underscore: 12 and 4 give "12_4".
    QCOMPARE(stored("copyTransPosiOff"), QString("12_4"));

    // What is stored comes back at the next sign-in.
    state()->m_copyTransData.insert("posi", "righttop");
    state()->m_copyTransData.insert("posiXoff", 8);
    GlobalCtrl::instance()->initAfterLogin();
    QCOMPARE(state()->copyTransData().value("posi").toString(), QString("lefbottom"));
    QCOMPARE(state()->copyTransData().value("posiXoff").toInt(), 12);
}

void CopyTransSettingsTest::hotkeysFromSettings_data()
{
    // Each row gives the records stored before sign-in, the expected display texts, what remains
    // stored afterwards, and what is grabbed. The quick key is G in every row, so only its
    // modifiers need a column.
    QTest::addColumn<QString>("openRecord");
    QTest::addColumn<QString>("quickRecord");
    QTest::addColumn<QString>("openText");
    QTest::addColumn<QString>("quickText");
    QTest::addColumn<QString>("openStored");
    QTest::addColumn<QString>("quickStored");
    QTest::addColumn<int>("openKey");
    QTest::addColumn<int>("openModifiers");
    QTest::addColumn<int>("quickModifiers");
    const int ctrlShift = HotkeyGrabber::Control | HotkeyGrabber::Shift;
    // The defaults take Ctrl+Super, which applications leave to the desktop; a default
    // is not stored, so a later default still reaches those who chose nothing.
    QTest::newRow("first sign-in") << "" << "" << "Ctrl+Super+O" << "Ctrl+Super+G" << "" << ""
                                   << kKeyO << kCtrlSuper << kCtrlSuper;
    // A record needs four or five fields. A three-field record is not used but is left in storage
    // untouched.
    QTest::newRow("three fields fall back") << "" << "G|1|0" << "Ctrl+Super+O" << "Ctrl+Super+G" << ""
                                            << "G|1|0" << kKeyO << kCtrlSuper << kCtrlSuper;
    QTest::newRow("six fields fall back") << "O|1|0|1|0|0" << "" << "Ctrl+Super+O" << "Ctrl+Super+G"
                                          << "O|1|0|1|0|0" << "" << kKeyO << kCtrlSuper << kCtrlSuper;
    // Earlier versions stored Ctrl+G unasked at the first sign-in: it goes, once.
    QTest::newRow("old default Ctrl+G dropped") << "" << "G|1|0|0" << "Ctrl+Super+O" << "Ctrl+Super+G" << ""
                                                << "" << kKeyO << kCtrlSuper << kCtrlSuper;
    // A key chosen earlier keeps working, whatever it is.
    QTest::newRow("chosen quick key kept") << "" << "G|1|1|0" << "Ctrl+Super+O" << "Ctrl+Shift+G" << ""
                                           << "G|1|1|0" << kKeyO << kCtrlSuper << ctrlShift;
    QTest::newRow("Ctrl+G for the other key kept")
        << "G|1|0|0" << "" << "Ctrl+G" << "Ctrl+Super+G" << "G|1|0|0" << "" << kKeyG
        << int(HotkeyGrabber::Control) << kCtrlSuper;
    // The display upper-cases the key ("Ctrl+Shift+K"), while the record keeps the lower-case "k".
    QTest::newRow("lower-case key kept as stored")
        << "k|1|1|0" << "" << "Ctrl+Shift+K" << "Ctrl+Super+G" << "k|1|1|0" << "" << kKeyK << ctrlShift
        << kCtrlSuper;
    QTest::newRow("alt in a fifth field") << "k|1|0|0|1" << "G|0|1|0|0" << "Ctrl+Alt+K" << "Shift+G"
                                          << "k|1|0|0|1" << "G|0|1|0|0" << kKeyK
                                          << int(HotkeyGrabber::Control | HotkeyGrabber::Alt)
                                          << int(HotkeyGrabber::Shift);
}

void CopyTransSettingsTest::hotkeysFromSettings()
{
    QFETCH(QString, openRecord);
    QFETCH(QString, quickRecord);
    QFETCH(QString, openText);
    QFETCH(QString, quickText);
    QFETCH(QString, openStored);
    QFETCH(QString, quickStored);
    QFETCH(int, openKey);
    QFETCH(int, openModifiers);
    QFETCH(int, quickModifiers);
    QuickStorage::instance()->setValue("hotKey_copyTransOpen", openRecord);
    QuickStorage::instance()->setValue("hotKey_copyTransQuick", quickRecord);
    QSignalSpy openChanged(state(), &State::shortcutCopyTransOpenChange);
    GlobalCtrl::instance()->initAfterLogin();
    // Exactly one change signal for the open shortcut per sign-in.
    QCOMPARE(openChanged.count(), 1);
    QCOMPARE(state()->shortcutCopyTransOpen(), openText);
    QCOMPARE(state()->shortcutCopyTransQuick(), quickText);
    QCOMPARE(stored("hotKey_copyTransOpen"), openStored);
    QCOMPARE(stored("hotKey_copyTransQuick"), quickStored);
    const auto grabbed = fake()->grabbedCombinations();
    QVERIFY(grabbed.contains({openKey, openModifiers}));
    QVERIFY(grabbed.contains({kKeyG, quickModifiers}));
    // One combination per hot key. A record that fell back grabs only its default, never both.
    QCOMPARE(grabbed.size(), 2);
    // init freed every combination, so no conflict question appears.
    QVERIFY(questions().isEmpty());
}

// The clean-up of the old unasked Ctrl+G runs once: a user who then picks Ctrl+G
// on purpose keeps it.
void CopyTransSettingsTest::oldQuickDefaultDroppedOnce()
{
    // loadHotkey by itself performs the drop; no sign-in is needed.
    QuickStorage::instance()->setValue("hotKey_copyTransQuick", "G|1|0|0");
    GlobalCtrl::instance()->loadHotkey("copyTransQuick");
    QCOMPARE(state()->shortcutCopyTransQuick(), QString("Ctrl+Super+G"));
    QCOMPARE(stored("hotKey_copyTransQuick"), QString());
    // The dropped Ctrl+G is not grabbed either.
    QVERIFY(!fake()->grabbedCombinations().contains({kKeyG, int(HotkeyGrabber::Control)}));

    // Arguments after the name are the key, then the ctrl and shift flags, then a third flag, then
    // alt. Here only ctrl is set, giving the record "G|1|0|0".
    QVERIFY(run("installHotkey", {"copyTransQuick", "G", true, false, false, false}));
    QCOMPARE(stored("hotKey_copyTransQuick"), QString("G|1|0|0"));
    // Loading again keeps the same record, which is what shows the drop runs only once.
    GlobalCtrl::instance()->loadHotkey("copyTransQuick");
    QCOMPARE(state()->shortcutCopyTransQuick(), QString("Ctrl+G"));
    QCOMPARE(stored("hotKey_copyTransQuick"), QString("G|1|0|0"));
    QVERIFY(fake()->grabbedCombinations().contains({kKeyG, int(HotkeyGrabber::Control)}));
}

void CopyTransSettingsTest::conflictQuietPeriod_data()
{
    // ignoredAgo is how many seconds before now the stored block time lies, or -1 for none stored.
    // 259200 is 3×24×3600: a block exactly that old still silences the question, and one second
    // older lets it ask.
    QTest::addColumn<qint64>("ignoredAgo");
    QTest::addColumn<bool>("asks");
    QTest::newRow("never ignored") << qint64(-1) << true;
    QTest::newRow("ignored three days and a second ago") << qint64(259201) << true;
    QTest::newRow("ignored exactly three days ago") << qint64(259200) << false;
    QTest::newRow("ignored an hour ago") << qint64(3600) << false;
}

void CopyTransSettingsTest::conflictQuietPeriod()
{
    QFETCH(qint64, ignoredAgo);
    QFETCH(bool, asks);
    // Shift+K is registered first so that a key is in force. Its record is then removed, so the
    // next load falls back to Ctrl+Super+G, which is marked taken.
    QuickStorage::instance()->setValue("hotKey_copyTransQuick", "K|0|1|0");
    GlobalCtrl::instance()->loadHotkey("copyTransQuick");
    const QVariantMap inForce = GlobalCtrl::instance()->hotkey()->registeredInfo(GlobalHotkeys::CopyTransQuick);
    QCOMPARE(state()->shortcutCopyTransQuick(), QString("Shift+K"));
    QuickStorage::instance()->remove("hotKey_copyTransQuick");
    fake()->setCombinationTaken(kKeyG, kCtrlSuper, true);
    // Read back in whole seconds a moment later: the boundary holds exactly only when
    // the second has not turned meanwhile. Started early in a second; tried again when
    // the machine stalled past its end.
    for (int attempt = 1;; ++attempt) {
        // Waiting for the first half of a second makes it likely that the write and the check land
        // in the same second.
        while (TimeUtil::currentMSecs() % 1000 > 500)
            QThread::msleep(5);
        const quint32 at = TimeUtil::currentSecs();
        if (ignoredAgo >= 0)
            SimpleStorage::instance()->setValue("hotkeyBlockTime", QVariant::fromValue<quint32>(at - ignoredAgo));
        GlobalCtrl::instance()->loadHotkey("copyTransQuick");
        // The never-ignored row does not depend on timing, so its first attempt always counts.
        if (ignoredAgo < 0 || TimeUtil::currentSecs() == at)
            break;
        if (attempt == 5)
            QSKIP("the machine stalled past the end of a second at every attempt");
        // Clears any question from the stalled attempt so the retry is counted alone.
        state()->setWindowHud({});
    }
    QCOMPARE(questions().size(), asks ? 1 : 0);
    // The key in force stays, and so does what is shown and stored.
    QCOMPARE(GlobalCtrl::instance()->hotkey()->registeredInfo(GlobalHotkeys::CopyTransQuick), inForce);
    QCOMPARE(state()->shortcutCopyTransQuick(), QString("Shift+K"));
    QCOMPARE(stored("hotKey_copyTransQuick"), QString());
}

void CopyTransSettingsTest::conflictAnswers()
{
    // Taking the default open combination makes loading it raise one question.
    fake()->setCombinationTaken(kKeyO, kCtrlSuper, true);
    GlobalCtrl::instance()->loadHotkey("copyTransOpen");
    QCOMPARE(questions().size(), 1);
    // Setting both members directly makes the sure tap's effect visible: it opens the settings
    // window on the copyTrans tab.
    state()->m_showSettingWindow = false;
    state()->m_settingCurTab = "general";
    Hud::instance()->sureBtnTap(lastTag());
    QCOMPARE(state()->settingCurTab(), QString("copyTrans"));
    QVERIFY(state()->showSettingWindow());

    state()->setWindowHud({});
    // Read before the cancel tap, so a block time stored in whole seconds is at least this value.
    const quint32 before = TimeUtil::currentSecs();
    GlobalCtrl::instance()->loadHotkey("copyTransOpen");
    Hud::instance()->cancelBtnTap(lastTag());
    QVERIFY(SimpleStorage::instance()->value("hotkeyBlockTime").toUInt() >= before);
    // Quiet from now on.
    state()->setWindowHud({});
    // Inside the quiet period just started, the same conflict asks nothing.
    GlobalCtrl::instance()->loadHotkey("copyTransOpen");
    QVERIFY(questions().isEmpty());
}

void CopyTransSettingsTest::conflictFromSettingsWindowIsSilent()
{
    GlobalCtrl::instance()->loadHotkey("copyTransQuick");
    QCOMPARE(state()->shortcutCopyTransQuick(), QString("Ctrl+Super+G"));
    QSignalSpy shown(state(), &State::shortcutCopyTransQuickChange);
    // Marking Shift+K taken makes the next install from the settings window fail.
    fake()->setCombinationTaken(kKeyK, HotkeyGrabber::Shift, true);
    QVERIFY(run("installHotkey", {"copyTransQuick", "K", false, true, false, false}));
    QVERIFY(questions().isEmpty());
    // A failed install stores nothing and falls back to the key registered before.
    QCOMPARE(stored("hotKey_copyTransQuick"), QString());
    // The earlier key is in force again, as shown.
    QCOMPARE(shown.count(), 0);
    QCOMPARE(state()->shortcutCopyTransQuick(), QString("Ctrl+Super+G"));
    QVERIFY(fake()->grabbedCombinations().contains({kKeyG, kCtrlSuper}));
    QVERIFY(!fake()->grabbedCombinations().contains({kKeyK, int(HotkeyGrabber::Shift)}));

    // Alt travels as a sixth argument and a fifth stored field; without it, none.
    QVERIFY(run("installHotkey", {"copyTransQuick", "j", true, false, false, true}));
    QCOMPARE(stored("hotKey_copyTransQuick"), QString("j|1|0|0|1"));
    QCOMPARE(state()->shortcutCopyTransQuick(), QString("Ctrl+Alt+J"));
    // Five arguments, with alt left out, give a four-field record.
    QVERIFY(run("installHotkey", {"copyTransQuick", "k", true, true, false}));
    QCOMPARE(stored("hotKey_copyTransQuick"), QString("k|1|1|0"));
    QCOMPARE(state()->shortcutCopyTransQuick(), QString("Ctrl+Shift+K"));
    // The new combination is grabbed exactly once, and the Ctrl+Super+G one is released.
    QCOMPARE(fake()->grabbedCombinations().count({kKeyK, int(HotkeyGrabber::Control | HotkeyGrabber::Shift)}), 1);
    QVERIFY(!fake()->grabbedCombinations().contains({kKeyG, kCtrlSuper}));
}

void CopyTransSettingsTest::hotkeyPresses()
{
    // Both defaults register without conflict, because init freed them.
    GlobalCtrl::instance()->loadHotkey("copyTransOpen");
    GlobalCtrl::instance()->loadHotkey("copyTransQuick");
    fake()->pressHotkey(kKeyO, kCtrlSuper);
    QVERIFY(state()->copyTransBySelect());
    // A second press of the open key switches off again and ends the controller.
    fake()->pressHotkey(kKeyO, kCtrlSuper);
    QVERIFY(!state()->copyTransBySelect());
    QVERIFY(!copyTransCtrl());

    // The quick key works with selection translation off.
    QGuiApplication::clipboard()->setText("kept", QClipboard::Clipboard);
    fake()->setSelectionText("good morning");
    fake()->pressHotkey(kKeyG, kCtrlSuper);
    QVERIFY(copyTransCtrl());
    QVERIFY(copyTransCtrl()->isQuickSearch());
    // The detail appears asynchronously; the case polls for up to 1000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(state()->showCopyTransDetail(), 1000);
    QCOMPARE(state()->copyTransData().value("source").toString(), QString("good morning"));
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), QString("kept"));
}

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(CopyTransSettingsTest)
#include "tst_copytranssettings.moc"
