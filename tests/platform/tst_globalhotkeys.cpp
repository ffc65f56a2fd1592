/*
 * Tests the global hot key service in two layers: the name-to-code key table and the registration
 * rules run against the fake platform, and real key grabs run on an X server with xdotool pressing
 * the keys. A second xcb connection (OtherClient) plays a competing application, holding or
 * probing grabs to see what the service really holds. The X tests learn when earlier key presses
 * have been handled by pressing a marker combination last and waiting for its trigger. Each test
 * gets a fresh sandbox from init(), and cleanup() removes the installed platform before the
 * sandbox goes.
 */
#include "platform/fake/FakePlatform.h"
#include "platform/HotkeyGrabber.h"
#include "platform/GlobalHotkeys.h"

#include "TestSandbox.h"

#include <QtTest>
#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <memory>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {
// The codes the key table gives for "O" and "g", as the registeredInfo checks below expect them.
constexpr int KeyO = 31;
constexpr int KeyG = 5;

// Another X client, holding grabs of its own.
class OtherClient
{
public:
    // xcb_connect with a null display name uses DISPLAY, so this is a separate client on the same
    // server; grabs are made on the root window of the first screen.
    OtherClient()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    // Builds a fresh key symbol table on each call, so it reflects the current keyboard map;
    // returns 0 when no key produces the symbol, and takes only the first keycode when several do.
    xcb_keycode_t keycode(xcb_keysym_t keysym)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }
    // Grabs every lock variant of the combination; the number that succeeded.
    int grabAllVariants(xcb_keysym_t keysym, quint16 modifiers, bool keep = true)
    {
        // The lock combinations a grab must cover: none, Mod2 (where NumLock usually sits),
        // CapsLock's Lock, and both.
        const quint16 variants[] = { 0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK,
                                     XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK };
        int granted = 0;
        for (quint16 variant : variants)
            granted += grab(keysym, modifiers | variant) ? 1 : 0;
        // With keep false the grabs are undone at once, so the result is a probe: 4 means nobody
        // else holds any variant, 0 means every variant is held elsewhere.
        if (!keep) {
            for (quint16 variant : variants)
                xcb_ungrab_key(m_connection, keycode(keysym), m_root, modifiers | variant);
            xcb_flush(m_connection);
        }
        return granted;
    }
    // xcb_request_check waits for the server's answer, so a combination already grabbed by another
    // client comes back as an error and gives false.
    bool grab(xcb_keysym_t keysym, quint16 modifiers)
    {
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, keycode(keysym),
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

    // Makes Mod3 NumLock's modifier until the object goes; false when the server refuses.
    bool moveNumLockToMod3()
    {
        // The modifier map has 8 rows of keycodes_per_modifier keycodes, in the order Shift, Lock,
        // Control, Mod1 to Mod5, so row 5 is Mod3.
        xcb_get_modifier_mapping_reply_t* mapping = xcb_get_modifier_mapping_reply(
            m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
        const xcb_keycode_t numLock = keycode(XK_Num_Lock);
        if (!mapping || !numLock) {
            std::free(mapping);
            return false;
        }
        const int per = mapping->keycodes_per_modifier;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping);
        // Saved before any change so the destructor can put the map back.
        m_savedPer = per;
        m_savedMap = QVector<xcb_keycode_t>(codes, codes + 8 * per);
        std::free(mapping);
        // Out of its modifier (a key may have only one), into a free slot of Mod3.
        QVector<xcb_keycode_t> changed = m_savedMap;
        // Clears NumLock out of every row, since the server rejects a key bound to two modifiers.
        std::replace(changed.begin(), changed.end(), numLock, xcb_keycode_t(0));
        // Takes the first empty slot of the Mod3 row; with 2 keycodes per modifier that is index
        // 10, else 11.
        for (int i = 0; i < per; ++i) {
            if (changed.at(5 * per + i) == 0) {
                changed[5 * per + i] = numLock;
                return setModifierMapping(per, changed);
            }
        }
        // Nothing was changed, so the destructor must not write the saved map back.
        m_savedPer = 0;
        return false;
    }
    // Disconnecting also makes the server drop every grab this connection holds, which is how a
    // test frees a combination by letting the object go.
    ~OtherClient()
    {
        if (m_savedPer)
            setModifierMapping(m_savedPer, m_savedMap);
        xcb_disconnect(m_connection);
    }

private:
    // The server answers with a status rather than an error when it will not apply the map, so
    // only a Success status counts.
    bool setModifierMapping(int per, const QVector<xcb_keycode_t>& map)
    {
        xcb_set_modifier_mapping_reply_t* reply = xcb_set_modifier_mapping_reply(
            m_connection, xcb_set_modifier_mapping(m_connection, static_cast<uint8_t>(per), map.constData()),
            nullptr);
        const bool done = reply && reply->status == XCB_MAPPING_STATUS_SUCCESS;
        std::free(reply);
        return done;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    int m_savedPer = 0;
    QVector<xcb_keycode_t> m_savedMap;
};
}

// Global hot keys: the key table and the registration rules over the fake, real key
// grabs and presses under X11 with xdotool as the keyboard.
class GlobalHotkeysTest : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init() for each test function and dropped in cleanup().
    std::unique_ptr<TestSandbox> m_sandbox;

    // X tests run only on the xcb platform; main() picks offscreen when there is no DISPLAY, so
    // they skip there.
    bool x11() const { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // Presses keys through xdotool while the event loop runs.
    static void type(const QStringList& arguments)
    {
        // QTest::qWaitFor keeps the event loop running, so hot key events arrive while xdotool
        // types; the test fails if xdotool has not finished within 10 seconds.
        QProcess process;
        bool finished = false;
        QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         [&finished] { finished = true; });
        process.start("xdotool", arguments);
        QVERIFY(QTest::qWaitFor([&finished] { return finished; }, 10000));
    }

    // Presses the keys, then the marker's combination (ctrl+shift+m, registered for the
    // marker's type), and returns the types triggered before the marker's: the server
    // hands us key events in order, so once the marker has triggered, every key pressed
    // before it has been handled. Empty with a failure when the marker never comes.
    static QList<GlobalHotkeys::HotkeyType> typeBeforeMarker(QSignalSpy& triggers, const QStringList& keys,
                                                             GlobalHotkeys::HotkeyType marker)
    {
        // Drops triggers from earlier presses so only this batch is scanned.
        triggers.clear();
        type(keys + QStringList { "key", "ctrl+shift+m" });
        QList<GlobalHotkeys::HotkeyType> before;
        // Rescans the whole spy on each poll; with triggers Quick then Open and marker Open, it
        // returns true with before holding just Quick.
        auto markerSeen = [&] {
            before.clear();
            for (const QList<QVariant>& trigger : qAsConst(triggers)) {
                const auto type = trigger.at(0).value<GlobalHotkeys::HotkeyType>();
                if (type == marker)
                    return true;
                before << type;
            }
            return false;
        };
        // Callers must have registered the marker's type for ctrl+shift+m, otherwise this always
        // times out.
        if (!QTest::qWaitFor(markerSeen, 10000)) {
            QTest::qFail("the marker key never triggered", __FILE__, __LINE__);
            return {};
        }
        return before;
    }

private slots:
    void init()
    {
        m_sandbox = std::make_unique<TestSandbox>();
    }
    void cleanup()
    {
        // Uninstalled before the sandbox goes, so no test leaves its fake platform behind for the
        // next.
        Platform::install(nullptr);
        m_sandbox.reset();
    }

    // Names are matched without regard to case ("O" and "o" both give 31); f17, escape and the
    // empty name all give 18, the result for an unknown name.
    void keyTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("O") << "O" << 31;
        QTest::newRow("o") << "o" << 31;
        QTest::newRow("a, code 0") << "a" << 0;
        QTest::newRow("b skips 10") << "b" << 11;
        QTest::newRow("6 before 5") << "6" << 22;
        QTest::newRow("5") << "5" << 23;
        QTest::newRow("grave") << "grave" << 50;
        QTest::newRow("KeypadEnter") << "KeypadEnter" << 76;
        QTest::newRow("keypad8") << "keypad8" << 91;
        QTest::newRow("F1") << "F1" << 122;
        QTest::newRow("f20") << "f20" << 90;
        QTest::newRow("return") << "Return" << 36;
        QTest::newRow("tab") << "tab" << 48;
        QTest::newRow("space") << "space" << 49;
        QTest::newRow("f17 unknown") << "f17" << 18;
        QTest::newRow("escape unknown") << "escape" << 18;
        QTest::newRow("empty") << "" << 18;
        // A bare "f" must not be taken as the start of an F-key name, nor as unknown.
        QTest::newRow("no prefix match") << "f" << 3;
    }
    void keyTable()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QCOMPARE(GlobalHotkeys::keyCodeForName(name), code);
    }

    void registrationRules()
    {
        auto* platform = new FakePlatform();
        Platform::install(platform);
        GlobalHotkeys hotkey;
        QSignalSpy triggers(&hotkey, &GlobalHotkeys::hotkeyTrigger);

        // Arguments after the name are ctrl, shift, cmd and an optional alt; type 0 gets id 1 here
        // and id 2 on the next line.
        QVERIFY(hotkey.registerHotkey(0, "O", true, false, true));
        QVERIFY(hotkey.registerHotkey(0, "g", false, true, false));
        // Re-registering replaces the key and hands out a new id.
        QCOMPARE(hotkey.registeredInfo(0),
                 (QVariantMap { { "key", KeyG }, { "cmd", false }, { "ctrl", false },
                                { "shift", true }, { "alt", false }, { "id", 2 } }));
        // The old combination no longer triggers, so replacing a key also releases its grab.
        platform->pressHotkey(KeyO, HotkeyGrabber::Control | HotkeyGrabber::Super);
        QCOMPARE(triggers.count(), 0);
        platform->pressHotkey(KeyG, HotkeyGrabber::Shift);
        QCOMPARE(triggers.count(), 1);
        QCOMPARE(triggers.at(0).at(0).value<GlobalHotkeys::HotkeyType>(), GlobalHotkeys::CopyTransOpen);
        QCOMPARE(platform->grabbedCombinations(), (QList<QPair<int, int>> { { KeyG, HotkeyGrabber::Shift } }));

        // Type 1 first gets a key, then asks for one that another application holds.
        QVERIFY(hotkey.registerHotkey(1, "space", false, false, false));
        // Kept to check that the failed change below leaves id and modifiers as they were.
        const QVariantMap spaceInfo = hotkey.registeredInfo(1);
        // The fake now reports Ctrl+O as held by another application.
        platform->setCombinationTaken(KeyO, HotkeyGrabber::Control, true);
        QVERIFY(!hotkey.registerHotkey(1, "o", true, false, false));
        QCOMPARE(hotkey.lastStatus(), HotkeyGrabber::StatusTaken);
        // The earlier key is in force again, under its own id.
        QCOMPARE(hotkey.registeredInfo(1), spaceInfo);
        QCOMPARE(platform->grabbedCombinations(),
                 (QList<QPair<int, int>> { { KeyG, HotkeyGrabber::Shift }, { 49, 0 } }));
        platform->pressHotkey(49, 0);
        QCOMPARE(triggers.count(), 2);
        QCOMPARE(triggers.at(1).at(0).value<GlobalHotkeys::HotkeyType>(), GlobalHotkeys::CopyTransQuick);
        // The failed attempt still used up id 4.
        QVERIFY(hotkey.registerHotkey(1, "f5", false, false, false, true));
        QCOMPARE(hotkey.registeredInfo(1).value("id").toInt(), 5);
        QVERIFY(hotkey.registeredInfo(1).value("alt").toBool());
        platform->pressHotkey(49, 0);
        // The F5 grab holds only with Alt, so the bare key and the old space key both go unheard.
        platform->pressHotkey(96, 0);
        QCOMPARE(triggers.count(), 2);
        platform->pressHotkey(96, HotkeyGrabber::Alt);
        QCOMPARE(triggers.count(), 3);

        // One combination cannot serve two types.
        QVERIFY(!hotkey.registerHotkey(0, "F5", false, false, false, true));
        QCOMPARE(hotkey.lastStatus(), HotkeyGrabber::StatusTaken);
        QCOMPARE(hotkey.registeredInfo(0).value("key").toInt(), KeyG);
        // Asking again for the combination a type already holds succeeds.
        QVERIFY(hotkey.registerHotkey(0, "g", false, true, false));

        // A type without a key that fails to get one stays without.
        platform->setCombinationTaken(KeyO, HotkeyGrabber::Super, true);
        QVERIFY(!hotkey.registerHotkey(2, "o", false, false, true));
        QVERIFY(hotkey.registeredInfo(2).isEmpty());
        // Only the grabs of types 0 and 1 remain; the failed attempt left none behind.
        QCOMPARE(platform->grabbedCombinations().size(), 2);
    }

    void destructionReleasesGrabs()
    {
        auto* platform = new FakePlatform();
        Platform::install(platform);
        {
            GlobalHotkeys hotkey;
            QVERIFY(hotkey.registerHotkey(0, "o", true, false, true));
            QVERIFY(hotkey.registerHotkey(1, "g", true, false, false));
            QCOMPARE(platform->grabbedCombinations().size(), 2);
        }
        // Destroying the service releases each of its grabs.
        QVERIFY(platform->grabbedCombinations().isEmpty());
    }

    void unknownPressesDropped()
    {
        Platform::install(new FakePlatform());
        GlobalHotkeys hotkey;
        QSignalSpy triggers(&hotkey, &GlobalHotkeys::hotkeyTrigger);
        QVERIFY(hotkey.registerHotkey(0, "o", true, false, false));
        // A press with any other signature is ignored, as is a registered signature with an id
        // nobody holds.
        hotkey.handleHotkeyPressed(0x41424344, 1);
        hotkey.handleHotkeyPressed(GlobalHotkeys::Signature, 7);
        QCOMPARE(triggers.count(), 0);
        // Id 1 is the single registration above, so this press triggers.
        hotkey.handleHotkeyPressed(GlobalHotkeys::Signature, 1);
        QCOMPARE(triggers.count(), 1);
    }

    void x11PressesWithLockKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("cmd");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QString>("press");
        QTest::newRow("ctrl+g") << "G" << true << false << false << false << "ctrl+g";
        // The cmd flag is pressed as super under X11.
        QTest::newRow("command is super") << "O" << true << false << true << false << "ctrl+super+o";
        QTest::newRow("ctrl+alt") << "T" << true << false << false << true << "ctrl+alt+t";
        QTest::newRow("alt+shift+digit") << "7" << false << true << false << true << "alt+shift+7";
        QTest::newRow("shift+f5") << "F5" << false << true << false << false << "shift+F5";
        // xdotool presses the key that produces KP_Home, the same physical key as keypad 7 with
        // NumLock off.
        QTest::newRow("bare keypad key") << "keypad7" << false << false << false << false << "KP_Home";
    }
    void x11PressesWithLockKeys()
    {
        if (!x11() || QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("needs an X display and xdotool");
        QFETCH(QString, key);
        QFETCH(bool, ctrl);
        QFETCH(bool, shift);
        QFETCH(bool, cmd);
        QFETCH(bool, alt);
        QFETCH(QString, press);
        GlobalHotkeys hotkey;
        QSignalSpy triggers(&hotkey, &GlobalHotkeys::hotkeyTrigger);
        QVERIFY(hotkey.registerHotkey(1, key, ctrl, shift, cmd, alt));
        // Type 0 on ctrl+shift+m is the marker typeBeforeMarker presses last; it triggers
        // CopyTransOpen.
        QVERIFY(hotkey.registerHotkey(0, "m", true, true, false));

        using Types = QList<GlobalHotkeys::HotkeyType>;
        const Types once { GlobalHotkeys::CopyTransQuick };
        const auto marker = GlobalHotkeys::CopyTransOpen;
        QCOMPARE(typeBeforeMarker(triggers, { "key", press }, marker), once);
        // Each lock is toggled on before the press and off after, leaving the keyboard as found;
        // every lock state must yield exactly one trigger.
        QCOMPARE(typeBeforeMarker(triggers, { "key", "Num_Lock", press, "Num_Lock" }, marker), once);
        QCOMPARE(typeBeforeMarker(triggers, { "key", "Caps_Lock", press, "Caps_Lock" }, marker), once);
        QCOMPARE(typeBeforeMarker(triggers, { "key", "Num_Lock", "Caps_Lock", press, "Caps_Lock", "Num_Lock" }, marker),
                 once);
    }

    void x11OtherModifiersDoNotFire()
    {
        if (!x11() || QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("needs an X display and xdotool");
        GlobalHotkeys hotkey;
        QSignalSpy triggers(&hotkey, &GlobalHotkeys::hotkeyTrigger);
        QVERIFY(hotkey.registerHotkey(0, "g", true, false, false));
        QVERIFY(hotkey.registerHotkey(1, "m", true, true, false));
        // Bare g, shift+g and alt+g differ from ctrl+g only in modifiers and must not trigger;
        // type 1 here is the ctrl+shift+m marker.
        QCOMPARE(typeBeforeMarker(triggers, { "key", "g", "shift+g", "alt+g" }, GlobalHotkeys::CopyTransQuick),
                 QList<GlobalHotkeys::HotkeyType>());
    }

    void x11AutoRepeatIgnored()
    {
        if (!x11() || QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("needs an X display and xdotool");
        GlobalHotkeys hotkey;
        QSignalSpy triggers(&hotkey, &GlobalHotkeys::hotkeyTrigger);
        QVERIFY(hotkey.registerHotkey(0, "g", true, false, false));
        QVERIFY(hotkey.registerHotkey(1, "m", true, true, false));
        using Types = QList<GlobalHotkeys::HotkeyType>;
        const auto marker = GlobalHotkeys::CopyTransQuick;
        // Held long past the repeat delay.
        QCOMPARE(typeBeforeMarker(triggers, { "keydown", "ctrl+g", "sleep", "1", "keyup", "ctrl+g" }, marker),
                 Types { GlobalHotkeys::CopyTransOpen });
        QCOMPARE(typeBeforeMarker(triggers, { "key", "ctrl+g" }, marker), Types { GlobalHotkeys::CopyTransOpen });
    }

    void x11TakenCombinationLeavesNothingGrabbed()
    {
        if (!x11())
            QSKIP("needs an X display");
        GlobalHotkeys hotkey;
        {
            // Another client holds only the NumLock variant.
            OtherClient other;
            // The NumLock variant alone is enough to make the registration fail.
            QVERIFY(other.grab(XK_k, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_2));
            QVERIFY(!hotkey.registerHotkey(1, "k", true, true, false));
            QCOMPARE(hotkey.lastStatus(), HotkeyGrabber::StatusTaken);
            // The refusal leaves type 1 without any key.
            QVERIFY(hotkey.registeredInfo(1).isEmpty());
        }
        // With the other client gone, a third takes all four variants: we hold none.
        OtherClient third;
        // The first client is gone and its grab with it, so all four variants being free shows the
        // failed registration kept none of the variants it did get.
        QCOMPARE(third.grabAllVariants(XK_k, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, false), 4);
    }

    void x11RefusedChangeKeepsEarlierKey()
    {
        if (!x11() || QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("needs an X display and xdotool");
        OtherClient holder;
        // The holder takes every variant of Ctrl+Alt+K before the service asks for it.
        QCOMPARE(holder.grabAllVariants(XK_k, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1), 4);
        GlobalHotkeys hotkey;
        QSignalSpy triggers(&hotkey, &GlobalHotkeys::hotkeyTrigger);
        QVERIFY(hotkey.registerHotkey(1, "g", true, false, true));
        const QVariantMap inForce = hotkey.registeredInfo(1);

        QVERIFY(!hotkey.registerHotkey(1, "k", true, false, false, true));
        QCOMPARE(hotkey.lastStatus(), HotkeyGrabber::StatusTaken);
        QCOMPARE(hotkey.registeredInfo(1), inForce);
        // Still ours: pressed it reaches us, and a third client cannot take it.
        type({ "key", "ctrl+super+g" });
        QTRY_COMPARE_WITH_TIMEOUT(triggers.count(), 1, 10000);
        OtherClient third;
        // A third client gets none of the four Ctrl+Super+G variants, so the service still holds
        // them all.
        QCOMPARE(third.grabAllVariants(XK_g, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4, false), 0);
        // The refused combination stays the holder's: the next trigger is the marker
        // pressed after it.
        QVERIFY(hotkey.registerHotkey(0, "o", true, false, true));
        // Ctrl+Alt+K goes to the holder, so the next trigger the service sees is the Ctrl+Super+O
        // one.
        type({ "key", "ctrl+alt+k", "ctrl+super+o" });
        QTRY_COMPARE_WITH_TIMEOUT(triggers.count(), 2, 10000);
        QCOMPARE(triggers.at(1).at(0).value<GlobalHotkeys::HotkeyType>(), GlobalHotkeys::CopyTransOpen);
    }

    void x11DestructionReleasesGrabs()
    {
        if (!x11())
            QSKIP("needs an X display");
        OtherClient other;
        {
            GlobalHotkeys hotkey;
            QVERIFY(hotkey.registerHotkey(0, "o", true, false, true));
            // While the service lives, every variant is held.
            QCOMPARE(other.grabAllVariants(XK_o, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4, false), 0);
        }
        // A round trip to the server, so the ungrab requests from the destructor have been handled
        // before the probe.
        QGuiApplication::sync();
        QCOMPARE(other.grabAllVariants(XK_o, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4, false), 4);
    }

    void x11ReleaseAfterModifierMapChange()
    {
        if (!x11())
            QSKIP("needs an X display");
        OtherClient other;
        OtherClient mapper;
        {
            GlobalHotkeys hotkey;
            QVERIFY(hotkey.registerHotkey(0, "j", true, false, false));
            // NumLock changes its modifier while the grabs stand.
            QVERIFY(mapper.moveNumLockToMod3());
        }
        // mapper is destroyed before other, so the original map is back before other disconnects.
        QGuiApplication::sync();
        // All four variants taken at grab time are released, NumLock's among them.
        QCOMPARE(other.grabAllVariants(XK_j, XCB_MOD_MASK_CONTROL, false), 4);
    }
};

int main(int argc, char* argv[])
{
    // Without a display the X tests skip and the fake-platform tests still run offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
    // The application object must exist before the test runs, since the service and x11() use it.
    QGuiApplication app(argc, argv);
    GlobalHotkeysTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_globalhotkeys.moc"
