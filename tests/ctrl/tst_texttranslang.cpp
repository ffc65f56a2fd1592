/*
 * Tests how TextTransCtrl and GlobalCtrl fill State's translation-language map and its
 * suggestion-language map against the reference service, using the cache kept in SimpleStorage
 * under TextTransService::CacheKey. Before each test, init empties that cache and restores the
 * three-language default map, the zh→ja pair and a false auto-update flag. Requests are counted by
 * decoding each body that reached "/api/imt" and matching header.fn "support_lang" together with
 * the type field. storeCache writes a cache with the marker "xx" in it, so a test can tell a
 * cached map from a fetched one. ClientFence::pass comes before any check that nothing arrived.
 */
#include "ServiceTestEnv.h"
#include "FakeSecretStore.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ClientFence.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "ctrl/GlobalCtrl.h"
#include "ctrl/TextTransCtrl.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "service/TextTransService.h"
#include "state/State.h"
#include "state/User.h"
#include "storage/SimpleStorage.h"
#include "util/JsonUtil.h"
#include "util/TimeUtil.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The text page's language maps: the one-day cache of the translation map, the
// suggestion map that is never cached, and the start-up preload.
class TextTransLangTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void loadedMapIsKept();
    void cacheByAge_data();
    void cacheByAge();
    void failureLeavesTheMaps();
    void preloadWithoutCacheWritesNoTranslationMap();
    void preloadWithFreshCache();

private:
    int requests(const QString& type);
    // A cache holding the given number of languages (a marker "xx" among them),
    // stored ageSecs ago.
    void storeCache(int languages, quint32 ageSecs);
    State* state() const { return State::instance(); }

    ServiceTestEnv m_env;
    // Bound from m_env during construction; this works only because m_env is declared first, and
    // members are initialised in declaration order.
    RefService& m_ref = m_env.service();
    RefServiceControl* m_control = nullptr;
    QSharedPointer<FakeSecretStore> m_secrets;
    // The map State held right after sign-in. init restores it before each test, and tests compare
    // against it to show that nothing was written.
    QVariantMap m_defaultLangs;
};

void TextTransLangTest::initTestCase()
{
    // Starts the reference service once for all tests. Every test shares this signed-in session
    // and control.
    QVERIFY(m_env.start());
    m_control = m_env.control();
    m_secrets = m_env.secrets();
    RequestService::setAttemptTimeoutForTesting(10000);
    QVERIFY(ServiceSession::signIn(*m_control, "linguist"));
    // Captured before any test changes it. Its three entries are why a fetched map is recognised
    // by having more than three.
    m_defaultLangs = state()->textTransLangData();
    QCOMPARE(m_defaultLangs.size(), 3);
}

void TextTransLangTest::init()
{
    m_control->reset();
    // Each test starts with no cache unless it calls storeCache itself.
    SimpleStorage::instance()->remove(TextTransService::CacheKey);
    state()->setTextTransLangData(m_defaultLangs);
    state()->setTextTransSugLangData({});
    state()->setTextTransSourceLang("zh");
    state()->setTextTransTargetLang("ja");
    // Cleared so that cacheByAge can see supportLang turn the flag on.
    state()->m_textTransSourceLangAutoUpdate = false;
}

void TextTransLangTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

int TextTransLangTest::requests(const QString& type)
{
    int count = 0;
    // Each received entry holds the request body as a JSON string, so it is parsed a second time
    // to reach header.fn and type.
    for (const QJsonValue& request : m_control->received("/api/imt")) {
        const QJsonObject body =
            QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object();
        if (body.value("header").toObject().value("fn").toString() == "support_lang"
            && body.value("type").toString() == type)
            ++count;
    }
    return count;
}

void TextTransLangTest::storeCache(int languages, quint32 ageSecs)
{
    QVariantMap cache;
    for (int i = 0; i < languages; ++i) {
        // The first code is "xx" and the rest are "l1", "l2" and so on. For example, languages = 3
        // stores xx, l1 and l2.
        const QString code = i == 0 ? QStringLiteral("xx") : QStringLiteral("l%1").arg(i);
        cache.insert(code, QVariantMap{{"name", code}, {"enName", "Lang " + code}, {"target", QVariantList{"en"}}});
    }
    // The age is held as a "$time" entry beside the languages. cacheByAge still expects the State
    // map to hold exactly `languages` entries.
    cache.insert("$time", TimeUtil::currentSecs() - ageSecs);
    QVERIFY(SimpleStorage::instance()->setValue(TextTransService::CacheKey, QVariant(JsonUtil::mapToStr(cache))));
}

void TextTransLangTest::loadedMapIsKept()
{
    // This map has four entries, one more than the default, which is enough for supportLang(false)
    // to keep it and ask for nothing.
    QVariantMap four = m_defaultLangs;
    four.insert("de", QVariantMap{{"name", "German"}, {"enName", "German"}});
    state()->setTextTransLangData(four);
    QSharedPointer<TextTransCtrl> ctrl(new TextTransCtrl(nullptr));
    ctrl->supportLang(false);
    // The suggestion list would be asked for alongside: nothing at all leaves.
    QCOMPARE(state()->textTransLangData(), four);
    // Lets any request that was sent arrive before the two counts are checked for zero.
    QVERIFY(ClientFence::pass());
    QCOMPARE(requests("auto_translation"), 0);
    QCOMPARE(requests("dynamic_suggestion"), 0);
    QCOMPARE(state()->textTransTargetLang(), QString("ja"));
}

void TextTransLangTest::cacheByAge_data()
{
    QTest::addColumn<int>("languages");
    QTest::addColumn<uint>("ageSecs");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("fromCache");

    // The rows show the rule: a cache younger than a day (86400 s) with three languages is used
    // even when forced. At 86401 s, or with only two languages, the map is fetched instead.
    QTest::newRow("an hour old, forced") << 3 << 3600u << true << true;
    QTest::newRow("an hour old, first load") << 3 << 3600u << false << true;
    QTest::newRow("just under a day old") << 3 << 86300u << true << true;
    QTest::newRow("a day and a second old") << 3 << 86401u << true << false;
    QTest::newRow("two languages are too few") << 2 << 60u << false << false;
}

void TextTransLangTest::cacheByAge()
{
    QFETCH(int, languages);
    QFETCH(uint, ageSecs);
    QFETCH(bool, force);
    QFETCH(bool, fromCache);
    storeCache(languages, ageSecs);

    QSharedPointer<TextTransCtrl> ctrl(new TextTransCtrl(nullptr));
    // Created after the controller and before supportLang, so only that call's history change is
    // counted, and its argument must be 0.
    QSignalSpy history(state(), &State::textTransHistoryChange);
    ctrl->supportLang(force);
    if (fromCache) {
        // A fresh cache answers before the call returns.
        QCOMPARE(state()->textTransLangData().size(), languages);
        QVERIFY(state()->textTransLangData().contains("xx"));
    } else {
        // The cached map has three entries as well, so "more than three" together with "no xx"
        // shows that the map came from the service.
        QTRY_VERIFY_WITH_TIMEOUT(state()->textTransLangData().size() > 3, 10000);
        QVERIFY(!state()->textTransLangData().contains("xx"));
        // The fetched map is cached again with the time of its arrival.
        const QVariantMap cache = JsonUtil::mapFromStr(SimpleStorage::instance()->value(TextTransService::CacheKey).toString());
        // The rewritten "$time" must fall within 5 seconds of now.
        QVERIFY(TimeUtil::currentSecs() - cache.value("$time").toUInt() <= 5);
        QVERIFY(!cache.contains("xx"));
    }
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.at(0).at(0).toInt(), 0);
    // The pair switches to auto→en and auto-update turns on whether the map came from the cache or
    // the service.
    QCOMPARE(state()->textTransSourceLang(), QString("auto"));
    QCOMPARE(state()->textTransTargetLang(), QString("en"));
    QVERIFY(state()->m_textTransSourceLangAutoUpdate);
    QCOMPARE(requests("auto_translation"), fromCache ? 0 : 1);

    // The suggestion map always comes from the service.
    QTRY_VERIFY_WITH_TIMEOUT(!state()->textTransSugLangData().isEmpty(), 10000);
    QCOMPARE(requests("dynamic_suggestion"), 1);
}

void TextTransLangTest::failureLeavesTheMaps()
{
    // The reference service answers "/api/imt" with InternalError. The test waits for six received
    // requests, the count given here, before checking that the maps and the target language are
    // unchanged.
    m_control->retCode("/api/imt", "InternalError", "down", 6);
    QSharedPointer<TextTransCtrl> ctrl(new TextTransCtrl(nullptr));
    ctrl->supportLang(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_control->received("/api/imt").size(), 6, 10000);
    // The last answers are handled before the answer to ours.
    QVERIFY(ClientFence::pass());
    QCOMPARE(state()->textTransLangData(), m_defaultLangs);
    QVERIFY(state()->textTransSugLangData().isEmpty());
    QCOMPARE(state()->textTransTargetLang(), QString("ja"));
}

void TextTransLangTest::preloadWithoutCacheWritesNoTranslationMap()
{
    // With no cache, the preload fetches only the suggestion map. It neither writes the
    // translation map nor stores a cache.
    GlobalCtrl::instance()->supportTextLang(true);
    // The suggestion request belongs to no controller and lands.
    QTRY_VERIFY_WITH_TIMEOUT(!state()->textTransSugLangData().isEmpty(), 10000);
    // Anything else the preload sent has been answered and handled before ours.
    QVERIFY(ClientFence::pass());
    QCOMPARE(state()->textTransLangData(), m_defaultLangs);
    QCOMPARE(state()->textTransTargetLang(), QString("ja"));
    QVERIFY(SimpleStorage::instance()->value(TextTransService::CacheKey).toString().isEmpty());

    // The page's first mount then fetches the map.
    QSharedPointer<TextTransCtrl> ctrl(new TextTransCtrl(nullptr));
    // A map holding only the three defaults does not stop the fetch. loadedMapIsKept's four-entry
    // map does.
    ctrl->supportLang(false);
    QTRY_VERIFY_WITH_TIMEOUT(state()->textTransLangData().size() > 3, 10000);
}

void TextTransLangTest::preloadWithFreshCache()
{
    // A 100-second-old, four-language cache is applied by the preload before supportTextLang
    // returns, because the checks that follow do not wait.
    storeCache(4, 100);
    GlobalCtrl::instance()->supportTextLang(true);
    QCOMPARE(state()->textTransLangData().size(), 4);
    QCOMPARE(state()->textTransTargetLang(), QString("en"));
    QTRY_VERIFY_WITH_TIMEOUT(!state()->textTransSugLangData().isEmpty(), 10000);
    QCOMPARE(requests("auto_translation"), 0);
}

// Generates main for this test object. The .moc include is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_MAIN(TextTransLangTest)
#include "tst_texttranslang.moc"
