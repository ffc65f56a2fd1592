/*
 * Checks FileTransService against the reference service that ServiceTestEnv starts, signed in once
 * for the whole run. Before each case, init resets the control and deletes the stored language
 * cache, so every case sees only its own requests and starts without a cache unless it writes one
 * through storeCache. Requests go through ServiceTestEnv::await, which hands the service a
 * callback and returns the map that callback was given. What went on the wire is read back by
 * bodies from the control's record of posts to /api/imt.
 */
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "platform/Platform.h"
#include "service/FileTransService.h"
#include "service/RequestService.h"
#include "state/User.h"
#include "storage/SimpleStorage.h"
#include "util/JsonUtil.h"
#include "util/TimeUtil.h"

#include <QJsonDocument>
#include <QThread>
#include <QtTest>

// The document requests: their bodies on the translation path, the target-type rule,
// the one-day language cache and the cancelling of an older language request.
class FileTransServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void targetType_data();
    void targetType();
    void requestBodies();
    void cacheByAge_data();
    void cacheByAge();
    void forceSkipsTheCacheButRewritesIt();
    void newerLanguageRequestSilencesTheOlder();

private:
    QList<QJsonObject> bodies(const QString& fn);
    // Returns the second in which the age was written.
    quint32 storeCache(int languages, quint32 ageSecs);
    void languagesAfter(int delayMs);

    ServiceTestEnv m_env;
    // Taken from m_env once it has started; null until initTestCase has run.
    RefServiceControl* m_control = nullptr;
};

void FileTransServiceTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    // Each attempt may take 10 s, far more than the 200 ms for which these cases hold answers, so
    // a held answer arrives instead of a time-out.
    RequestService::setAttemptTimeoutForTesting(10000);
    QVERIFY(ServiceSession::signIn(*m_control, "filer"));
}

void FileTransServiceTest::init()
{
    // Resetting the control empties its record, so bodies counts only this case's requests;
    // removing the cache key makes supportLang start with nothing stored.
    m_control->reset();
    SimpleStorage::instance()->remove(FileTransService::CacheKey);
}

void FileTransServiceTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

// Keeps each body posted to /api/imt whose header names fn, in the order the control recorded
// them; the filter separates the file requests from the language requests on the same path.
QList<QJsonObject> FileTransServiceTest::bodies(const QString& fn)
{
    QList<QJsonObject> out;
    for (const QJsonValue& request : m_control->received("/api/imt")) {
        // The record holds the raw body as a string; text that is not a JSON object parses to an
        // empty object, whose missing header never matches.
        const QJsonObject body = QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object();
        if (body.value("header").toObject().value("fn").toString() == fn)
            out.append(body);
    }
    return out;
}

quint32 FileTransServiceTest::storeCache(int languages, quint32 ageSecs)
{
    QVariantMap cache;
    // Languages are named l0, l1 and so on, which the reference service's answer lacks, so an "l0"
    // in a reply shows that it came from this cache.
    for (int i = 0; i < languages; ++i)
        cache.insert(QStringLiteral("l%1").arg(i), QVariantMap{{"name", "x"}, {"enName", "X"}});
    // The age is read in whole seconds a few milliseconds later: start early in a second,
    // so that the read falls in the same one and the one-day boundary holds exactly.
    while (TimeUtil::currentMSecs() % 1000 > 500)
        QThread::msleep(5);
    const quint32 now = TimeUtil::currentSecs();
    // The stored second is the write second minus the age: with now at 1000 and an age of 86400 it
    // lies a day back, while quint32(-100) wraps the subtraction to now + 100, a time in the
    // future.
    cache.insert("$time", now - ageSecs);
    // QFAIL expands to a bare return, which a function returning quint32 cannot use; calling qFail
    // marks the case failed and the helper still returns.
    if (!SimpleStorage::instance()->setValue(FileTransService::CacheKey, QVariant(JsonUtil::mapToStr(cache))))
        QTest::qFail("the cache could not be stored", __FILE__, __LINE__);
    // Callers compare this second with the one in which the service read the cache.
    return now;
}

void FileTransServiceTest::targetType_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    // Lower-case "pdf" becomes "docx" while "PDF" in capitals is left as it is, so the match is
    // case-sensitive; the three image types become "txt" and other types pass through unchanged.
    QTest::newRow("pdf") << "pdf" << "docx";
    QTest::newRow("upper-case PDF stays") << "PDF" << "PDF";
    QTest::newRow("png") << "png" << "txt";
    QTest::newRow("jpg") << "jpg" << "txt";
    QTest::newRow("jpeg") << "jpeg" << "txt";
    QTest::newRow("docx") << "docx" << "docx";
    QTest::newRow("md") << "md" << "md";
}

void FileTransServiceTest::targetType()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QCOMPARE(FileTransService::targetType(source), target);
}

void FileTransServiceTest::requestBodies()
{
    QSharedPointer<FileTransService> service(new FileTransService());
    const QVariantMap submitted = ServiceTestEnv::await([&](RequestCallback cb) {
        // The content is "hello" in base64, "aGVsbG8=", which the submit body must carry
        // unchanged.
        service->translate(QString::fromLatin1(QByteArray("hello").toBase64()), "scan.pdf", "pdf", "en", "zh", cb);
    });
    QVERIFY(submitted.value("$ok").toBool());
    // The id the reference service gives the submission; the check, remove and load calls below
    // refer to it.
    const QString id = submitted.value("file_id").toString();
    QVERIFY(!id.isEmpty());
    QCOMPARE(submitted.value("file_name").toString(), QString("scan.pdf"));
    QVERIFY(ServiceTestEnv::await([&](RequestCallback cb) { service->checkProcess(id, cb); }).value("$ok").toBool());
    const QVariantMap listed = ServiceTestEnv::await([&](RequestCallback cb) { service->getList(cb); });
    QCOMPARE(listed.value("file_list").toList().size(), 1);
    QVERIFY(ServiceTestEnv::await([&](RequestCallback cb) { service->removeHis(id, cb); }).value("$ok").toBool());
    // Failures are forwarded as they come: a load of the removed document.
    const QVariantMap load = ServiceTestEnv::await([&](RequestCallback cb) { service->loadHis(id, cb); });
    QCOMPARE(load.value("$ok").toBool(), false);

    // Only the file requests: their header's fn is "auto_translation_file", while the language
    // requests use "support_lang".
    const QList<QJsonObject> sent = bodies("auto_translation_file");
    QStringList actions;
    for (const QJsonObject& body : sent) {
        const QJsonObject header = body.value("header").toObject();
        actions << header.value("action").toString();
        // The service shows a session only masked.
        QCOMPARE(header.value("session").toString(), m_control->masked(User::instance()->session));
        QCOMPARE(header.value("client_key").toString(), User::instance()->clientKey);
        QCOMPARE(header.value("user").toString(), User::instance()->userName);
    }
    // The load is refused by the service and tried three times.
    QCOMPARE(actions, (QStringList{"submit", "check", "list", "remove", "load", "load", "load"}));
    // The first body is the submit; its target type "docx" is what targetType gives for "pdf".
    const QJsonObject submit = sent.at(0);
    QCOMPARE(submit.value("source").toObject(),
             (QJsonObject{{"lang", "en"}, {"type", "pdf"}, {"name", "scan.pdf"}, {"content_base64", "aGVsbG8="}}));
    QCOMPARE(submit.value("target").toObject(), (QJsonObject{{"lang", "zh"}, {"type", "docx"}}));
    // Check, remove and the first load, at these positions in actions, each carry the submitted
    // id.
    for (int i : {1, 3, 4})
        QCOMPARE(sent.at(i).value("file_id").toString(), id);
    // The list request carries no field besides its header.
    QCOMPARE(sent.at(2).keys(), QStringList{"header"});
}

void FileTransServiceTest::cacheByAge_data()
{
    QTest::addColumn<int>("languages");
    QTest::addColumn<quint32>("age");
    QTest::addColumn<bool>("fromCache");
    QTest::addColumn<bool>("cacheKept");
    // A cache exactly 86400 s old is still served, and one second more sends a request; a write
    // time in the future counts as unusable too. cacheKept tells whether the stored text survives
    // until a request's reply: the over-age and future caches are gone at once, while two
    // languages plus $time, three members, are not served but stay.
    QTest::newRow("a day old") << 4 << quint32(86400) << true << true;
    QTest::newRow("a second older") << 4 << quint32(86401) << false << false;
    QTest::newRow("written in the future") << 4 << quint32(-100) << false << false;
    QTest::newRow("three members with the time") << 2 << quint32(10) << false << true;
}

void FileTransServiceTest::cacheByAge()
{
    QFETCH(int, languages);
    QFETCH(quint32, age);
    QFETCH(bool, fromCache);
    QFETCH(bool, cacheKept);
    // The age is counted in whole seconds: a machine that stalls into the next second
    // between writing the cache and reading it makes it a second older, and the
    // request is made again.
    QString stored;
    bool sawCacheKept = false;
    bool keptBeforeReply = false;
    QVariantMap langs;
    // Each attempt writes a fresh cache and makes a fresh service; after five attempts the case is
    // skipped.
    for (int attempt = 1;; ++attempt) {
        const quint32 written = storeCache(languages, age);
        stored = SimpleStorage::instance()->value(FileTransService::CacheKey).toString();
        QSharedPointer<FileTransService> service(new FileTransService());
        quint32 read = 0;
        // The lambda returns before any reply is delivered, so read and keptBeforeReply record the
        // state right after supportLang was called.
        langs = ServiceTestEnv::await([&](RequestCallback cb) {
            service->supportLang(
                [&, cb](bool ok, const QVariantMap& map) {
                    // Looked at before the reply rewrites the cache.
                    sawCacheKept = SimpleStorage::instance()->value(FileTransService::CacheKey).toString() == stored;
                    cb(ok, map);
                },
                false);
            read = TimeUtil::currentSecs();
            // A cache that is dropped is gone before any reply arrives.
            keptBeforeReply = SimpleStorage::instance()->value(FileTransService::CacheKey).toString() == stored;
        });
        // Only when reading and writing fall in the same second is the age the service computes
        // exactly the row's age.
        if (read == written)
            break;
        qInfo("attempt %d: the cache was read %u s after it was written", attempt, read - written);
        // The next attempt must find no request and no cache left from this one, or the counts
        // below would include them.
        m_control->reset();
        SimpleStorage::instance()->remove(FileTransService::CacheKey);
        if (attempt == 5)
            QSKIP("the machine stalled into the next second in every attempt");
    }
    // Only a request leaves time between the call and the reply; a cache hit is covered by
    // sawCacheKept below.
    if (!fromCache)
        QCOMPARE(keptBeforeReply, cacheKept);
    QVERIFY(langs.value("$ok").toBool());
    // The write time is kept out of the languages delivered.
    QVERIFY(!langs.contains("$time"));
    QCOMPARE(langs.contains("l0"), fromCache);
    // A cache hit sends nothing; every other row sends exactly one language request.
    QCOMPARE(bodies("support_lang").size(), fromCache ? 0 : 1);
    if (fromCache) {
        QVERIFY(sawCacheKept);
    } else {
        const QJsonObject body = bodies("support_lang").first();
        QCOMPARE(body.value("type").toString(), QString("auto_translation_file"));
        QCOMPARE(body.value("sort_by").toString(), QString("pinyin"));
        // Unlike the file requests, the language request's header carries no action.
        QVERIFY(!body.value("header").toObject().contains("action"));
        QVERIFY(langs.contains("zh") && langs.contains("en"));
    }
}

void FileTransServiceTest::forceSkipsTheCacheButRewritesIt()
{
    // A ten-second-old cache of five languages, which supportLang without force would serve.
    storeCache(5, 10);
    QSharedPointer<FileTransService> service(new FileTransService());
    const QVariantMap langs =
        ServiceTestEnv::await([&](RequestCallback cb) { service->supportLang(cb, true); });
    QVERIFY(langs.value("$ok").toBool());
    QVERIFY(!langs.contains("l0"));
    QCOMPARE(bodies("support_lang").size(), 1);
    const QVariantMap cached =
        JsonUtil::mapFromStr(SimpleStorage::instance()->value(FileTransService::CacheKey).toString());
    // The reply is stored with a new write time, and the reference languages replace the ones
    // written here.
    QVERIFY(cached.contains("$time"));
    QVERIFY(cached.contains("ru") && !cached.contains("l0"));
}

void FileTransServiceTest::newerLanguageRequestSilencesTheOlder()
{
    // Holding answers on /api/imt for 200 ms keeps the first language request pending when the
    // second one is made on the same service.
    m_control->delay("/api/imt", 200);
    QSharedPointer<FileTransService> service(new FileTransService());
    int first = 0;
    // Raised only if the first callback is ever called, whether with success or failure.
    service->supportLang([&](bool, const QVariantMap&) { ++first; }, true);
    const QVariantMap second = ServiceTestEnv::await([&](RequestCallback cb) { service->supportLang(cb, true); });
    QVERIFY(second.value("$ok").toBool());
    // By the time a request held for 200 ms has its answer, the first request's answer would have
    // come too.
    languagesAfter(200);
    QCOMPARE(first, 0);

    // Releasing the service cancels its pending language request too.
    int third = 0;
    service->supportLang([&](bool, const QVariantMap&) { ++third; }, true);
    // Drops the last reference, so the service is destroyed while its third request is pending.
    service.reset();
    languagesAfter(0);
    QCOMPARE(third, 0);
}

// A language request on a service of its own, held by the service for delayMs, sent now
// and awaited: an earlier request's answer, held no longer, has come before its answer.
void FileTransServiceTest::languagesAfter(int delayMs)
{
    if (delayMs > 0)
        m_control->delay("/api/imt", delayMs);
    // A service of its own, so this request does not cancel one that the caller made on its
    // service.
    QSharedPointer<FileTransService> marker(new FileTransService());
    QVERIFY(ServiceTestEnv::await([&](RequestCallback cb) { marker->supportLang(cb, true); }).value("$ok").toBool());
}

QTEST_MAIN(FileTransServiceTest)
#include "tst_filetransservice.moc"
