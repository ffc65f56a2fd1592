#include "ServiceTestEnv.h"
#include "FakeSecretStore.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ClientFence.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "ctrl/TextTransCtrl.h"
#include "ctrl/UserLoginCtrl.h"
#include "model/TextTransTableModel.h"
#include "platform/fake/FakePlatform.h"
#include "platform/Platform.h"
#include "service/RequestService.h"
#include "state/State.h"
#include "state/User.h"
#include "storage/TextTransStorage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The cloud history of the text page: pages from the service, clipped rows with their
// local copy, copying and deleting entries.
class TextTransHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pagesClipsAndCopies();
    void fetchFailureCopiesNothing();
    void pageNumberFollowsRowsHeld_data();
    void pageNumberFollowsRowsHeld();
    void emptyHistoryEndsAtOnce();
    void deleteWhileAnUploadLands();
    void nextAccountSeesNoRows_data();
    void nextAccountSeesNoRows();
    void lateHistoryPageOfPreviousAccount();

private:
    // Adds entries 0..count-1 for the signed-in user, oldest first; returns their ids.
    QStringList seed(int count, const QMap<int, QString>& longTexts = {});
    QList<int> requestedPages();
    QStringList ids() const;

    State* state() const { return State::instance(); }

    ServiceTestEnv m_env;
    RefService& m_ref = m_env.service();
    RefServiceControl* m_control = nullptr;
    QSharedPointer<FakeSecretStore> m_secrets;
    QSharedPointer<TextTransCtrl> m_ctrl;
    int m_users = 0;
};

void TextTransHistoryTest::initTestCase()
{
    QVERIFY(m_env.start());
    m_control = m_env.control();
    m_secrets = m_env.secrets();
    RequestService::setAttemptTimeoutForTesting(10000);
}

void TextTransHistoryTest::init()
{
    // Every case reads the history of an account of its own.
    QVERIFY(ServiceSession::signIn(*m_control, QStringLiteral("historian%1").arg(++m_users)));
    m_control->reset();
    state()->setTextTransHistory({}, false);
    state()->setRetcode(0);
    // A loaded language map: the mount then asks for history only.
    state()->setTextTransLangData({{"auto", QVariantMap()}, {"zh", QVariantMap{{"enName", "Chinese"}}},
                                   {"en", QVariantMap{{"enName", "English"}}}, {"ja", QVariantMap()}});
    QVERIFY(TextTransStorage::clear());
    m_ctrl.reset(new TextTransCtrl(nullptr));
}

void TextTransHistoryTest::cleanup()
{
    m_ctrl.reset();
}

void TextTransHistoryTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

QStringList TextTransHistoryTest::seed(int count, const QMap<int, QString>& longTexts)
{
    const User* user = User::instance();
    QStringList result;
    for (int i = 0; i < count; ++i) {
        const QString text = longTexts.value(i, QStringLiteral("text %1").arg(i));
        const QJsonObject reply = m_control->post(
            "/api/transtask/addTransHistory",
            QJsonObject{{"header", QJsonObject{{"session", user->session}, {"user_name", user->userName}}},
                        {"value", QJsonObject{{"src_lang", "zh"},
                                              {"tgt_lang", "en"},
                                              {"type", i == 1 ? "image" : "text"},
                                              {"src_text", text},
                                              {"tgt_text", QStringLiteral("result ") + text}}}});
        result.append(reply.value("value").toObject().value("id").toString());
    }
    return result;
}

QList<int> TextTransHistoryTest::requestedPages()
{
    QList<int> pages;
    for (const QJsonValue& request : m_control->received("/api/transtask/findTransHistoryByUserIdByPage")) {
        const QJsonObject body =
            QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object();
        const QJsonObject page = body.value("page").toObject();
        if (page.value("size").toInt() != 20)
            return {-1};
        pages.append(page.value("page").toInt());
    }
    return pages;
}

QStringList TextTransHistoryTest::ids() const
{
    QStringList result;
    for (const QVariant& row : state()->textTransHistory())
        result.append(row.toMap().value("id").toString());
    return result;
}

void TextTransHistoryTest::pagesClipsAndCopies()
{
    const QString longText = QString(200, QLatin1Char('a'));
    const QString longLast = QString(150, QLatin1Char('z'));
    // Entry 0 ends up on the second page, entry 24 heads the first.
    const QStringList seeded = seed(25, {{0, longLast}, {24, longText}});
    QSignalSpy changes(state(), &State::textTransHistoryChange);

    m_ctrl->mounted();
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, 10000);
    QCOMPARE(changes.at(0).at(0).toInt(), 0);
    QCOMPARE(state()->textTransHistory().size(), 20);
    const QVariantMap first = state()->textTransHistory().first().toMap();
    QCOMPARE(first.value("id").toString(), seeded.at(24));
    // The first page is never clipped.
    QCOMPARE(first.value("text").toString(), longText);
    QCOMPARE(first.value("result").toString(), "result " + longText);
    QCOMPARE(first.value("clip").toBool(), false);
    QCOMPARE(first.value("sourceLang").toString(), QString("chinese"));
    QCOMPARE(first.value("targetLang").toString(), QString("english"));

    m_ctrl->refreshTransHistory(false, false);
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 2, 10000);
    QCOMPARE(changes.at(1).at(0).toInt(), 19);
    QCOMPARE(requestedPages(), (QList<int>{0, 1}));
    QStringList expected;
    for (int i = 24; i >= 0; --i)
        expected.append(seeded.at(i));
    expected.append("$end");
    QCOMPARE(ids(), expected);
    QCOMPARE(state()->textTransHistory().at(23).toMap().value("type").toString(), QString("image"));

    const QVariantMap clipped = state()->textTransHistory().at(24).toMap();
    QCOMPARE(clipped.value("text").toString(), QString(128, QLatin1Char('z')) + "...");
    QCOMPARE(clipped.value("result").toString(), QString());
    QCOMPARE(clipped.value("clip").toBool(), true);
    QCOMPARE(clipped.value("cloud").toBool(), false);

    // The end row stops paging (counted below, once a later request is answered).
    m_ctrl->refreshTransHistory(false, false);

    QClipboard* clipboard = QGuiApplication::clipboard();
    m_ctrl->transHistoryMakeCopy(0, false);
    QCOMPARE(clipboard->text(), longText);
    // Clipped: the full texts come from the local copy, without a fetch.
    m_ctrl->transHistoryMakeCopy(24, true);
    QCOMPARE(clipboard->text(), "result " + longLast);
    m_ctrl->transHistoryMakeCopy(24, false);
    QCOMPARE(clipboard->text(), longLast);
    QCOMPARE(state()->retcode(), 0);
    QVERIFY(m_control->received("/api/transtask/fetchTransHistory").isEmpty());

    // Without the local copy the entry is fetched and the row made whole.
    QVERIFY(TextTransStorage::clear());
    clipboard->clear();
    m_ctrl->transHistoryMakeCopy(24, true);
    QCOMPARE(state()->retcode(), 1001);
    QTRY_COMPARE_WITH_TIMEOUT(state()->retcode(), 1000, 10000);
    QCOMPARE(clipboard->text(), "result " + longLast);
    const QVariantMap whole = state()->textTransHistory().at(24).toMap();
    QCOMPARE(whole.value("text").toString(), longLast);
    QCOMPARE(whole.value("result").toString(), "result " + longLast);
    QCOMPARE(whole.value("clip").toBool(), false);
    QCOMPARE(m_control->received("/api/transtask/fetchTransHistory").size(), 1);
    QCOMPARE(requestedPages().size(), 2);

    // Out of range: nothing.
    m_ctrl->transHistoryMakeCopy(26, false);
    m_ctrl->transHistoryMakeCopy(-1, false);
    QCOMPARE(clipboard->text(), "result " + longLast);
}

void TextTransHistoryTest::fetchFailureCopiesNothing()
{
    const QStringList seeded = seed(1);
    state()->setTextTransHistory({QVariantMap{{"id", seeded.at(0)}, {"text", "text 0..."}, {"result", ""},
                                              {"clip", true}, {"cloud", true}}},
                                 false);
    QGuiApplication::clipboard()->setText("before");
    m_control->envelopeStatus("/api/transtask/fetchTransHistory", 500, "Internal", "down", 3);
    m_ctrl->transHistoryMakeCopy(0, false);
    QCOMPARE(state()->retcode(), 1001);
    QTRY_COMPARE_WITH_TIMEOUT(state()->retcode(), 1000, 10000);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    QCOMPARE(state()->textTransHistory().at(0).toMap().value("clip").toBool(), true);
}

void TextTransHistoryTest::pageNumberFollowsRowsHeld_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("page");

    QTest::newRow("20 rows") << 20 << 1;
    // An upload's row at the head is one more than a page.
    QTest::newRow("21 rows") << 21 << 1;
    QTest::newRow("29 rows") << 29 << 1;
    QTest::newRow("30 rows round up") << 30 << 2;
    QTest::newRow("45 rows") << 45 << 2;
}

void TextTransHistoryTest::pageNumberFollowsRowsHeld()
{
    QFETCH(int, held);
    QFETCH(int, page);
    QVariantList rows;
    for (int i = 0; i < held; ++i)
        rows.append(QVariantMap{{"id", QStringLiteral("held%1").arg(i)}});
    state()->setTextTransHistory(rows, false);
    QSignalSpy changes(state(), &State::textTransHistoryChange);
    m_ctrl->refreshTransHistory(false, false);
    // A second request while the first is out is not sent.
    m_ctrl->refreshTransHistory(false, false);
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, 10000);
    QCOMPARE(requestedPages(), QList<int>{page});
    // An empty last page still ends the list.
    QCOMPARE(state()->textTransHistory().size(), held + 1);
    QCOMPARE(state()->textTransHistory().last().toMap().value("id").toString(), QString("$end"));
}

void TextTransHistoryTest::emptyHistoryEndsAtOnce()
{
    m_ctrl->mounted();
    QTRY_COMPARE_WITH_TIMEOUT(ids(), QStringList{"$end"}, 10000);
    m_ctrl->refreshTransHistory(false, false);
    // A reload the page asks for waits for more than five uploads. Either would have
    // gone before the forced reload, whose answer is awaited.
    m_ctrl->refreshTransHistory(true, false);
    QSignalSpy changes(state(), &State::textTransHistoryChange);
    m_ctrl->refreshTransHistory(true, true);
    QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), 10000);
    QCOMPARE(requestedPages(), (QList<int>{0, 0}));
}

void TextTransHistoryTest::deleteWhileAnUploadLands()
{
    const QStringList seeded = seed(3);
    m_ctrl->mounted();
    QTRY_COMPARE_WITH_TIMEOUT(ids(), (QStringList{seeded.at(2), seeded.at(1), seeded.at(0), "$end"}), 10000);
    QSignalSpy changes(state(), &State::textTransHistoryChange);

    m_ctrl->transHistoryMakeDelete(1);
    // An upload's row lands at the head before the service answers.
    state()->m_textTransHistory.prepend(QVariantMap{{"id", "uploaded"}});
    emit state()->textTransHistoryChange(0);

    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 2, 10000);
    QCOMPARE(ids(), (QStringList{"uploaded", seeded.at(2), seeded.at(0), "$end"}));
    QCOMPARE(changes.at(1).at(0).toInt(), 2);

    // The service no longer has it, and a failed delete leaves the list alone.
    const QJsonArray sent = m_control->received("/api/transtask/deleteTransHistory");
    QCOMPARE(sent.size(), 1);
    m_control->envelopeStatus("/api/transtask/deleteTransHistory", 500, "Internal", "down", 3);
    state()->setWindowHud({});
    m_ctrl->transHistoryMakeDelete(1);
    // The failure's tip shows in the main window once the attempts are spent.
    QTRY_VERIFY_WITH_TIMEOUT(!state()->windowHud().isEmpty(), 10000);
    QCOMPARE(ids(), (QStringList{"uploaded", seeded.at(2), seeded.at(0), "$end"}));
    m_ctrl->refreshTransHistory(true, true);
    QTRY_COMPARE_WITH_TIMEOUT(ids(), (QStringList{seeded.at(2), seeded.at(0), "$end"}), 10000);
}

void TextTransHistoryTest::nextAccountSeesNoRows_data()
{
    QTest::addColumn<bool>("expires");
    QTest::newRow("sign-out") << false;
    QTest::newRow("session expiry") << true;
}

// One account translates and leaves; the next one's first history page fails. Nothing of
// the first account may show: not the rows, not the model, not the local copies.
void TextTransHistoryTest::nextAccountSeesNoRows()
{
    QFETCH(bool, expires);
    const QStringList seeded = seed(2);
    TextTransTableModel model;
    m_ctrl->mounted();
    QTRY_COMPARE_WITH_TIMEOUT(ids(), (QStringList{seeded.at(1), seeded.at(0), "$end"}), 10000);
    QVERIFY(TextTransStorage::insert(seeded.at(0), "text 0", "result text 0", "zh", "en", QString()));
    m_ctrl->translation(QStringLiteral("你好"), QStringLiteral("zh"), QStringLiteral("en"), false, false);
    QTRY_COMPARE_WITH_TIMEOUT(state()->textTransStatus(), 0, 10000);
    QCOMPARE(model.rowCount(), 3);

    if (expires) {
        m_control->expireSession(User::instance()->session);
        m_ctrl->refreshTransHistory(true, true);
        QTRY_VERIFY_WITH_TIMEOUT(User::instance()->isSessionEmpty(), 10000);
    } else {
        QSharedPointer<UserLoginCtrl> login(new UserLoginCtrl());
        login->logout();
    }
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(TextTransStorage::query(seeded.at(0)).isEmpty());

    QVERIFY(ServiceSession::signIn(*m_control, QStringLiteral("historian%1").arg(++m_users)));
    const int asked = m_control->received("/api/transtask/findTransHistoryByUserIdByPage").size();
    m_control->envelopeStatus("/api/transtask/findTransHistoryByUserIdByPage", 500, "Internal", "down", 3);
    m_ctrl->mounted();
    QTRY_COMPARE_WITH_TIMEOUT(m_control->received("/api/transtask/findTransHistoryByUserIdByPage").size(),
                              asked + 3, 10000);
    // The last attempt's answer is handled before the answer to ours.
    QVERIFY(ClientFence::pass());
    QCOMPARE(ids(), QStringList());
    QCOMPARE(model.rowCount(), 0);

    // The next page the new account gets starts its list afresh: the bookkeeping of the
    // first account (ids seen, the end of the list) is gone too.
    const QStringList mine = seed(1);
    m_ctrl->refreshTransHistory(true, true);
    QTRY_COMPARE_WITH_TIMEOUT(ids(), (QStringList{mine.at(0), "$end"}), 10000);
}

// A page the previous account asked for that lands after the switch is dropped.
void TextTransHistoryTest::lateHistoryPageOfPreviousAccount()
{
    const QStringList seeded = seed(1);
    m_control->delay("/api/transtask/findTransHistoryByUserIdByPage", 400);
    m_ctrl->mounted();
    QTRY_COMPARE_WITH_TIMEOUT(m_control->received("/api/transtask/findTransHistoryByUserIdByPage").size(), 1,
                              10000);
    UserLoginCtrl::signOutLocally();
    QVERIFY(ServiceSession::signIn(*m_control, QStringLiteral("historian%1").arg(++m_users)));
    QVERIFY(ClientFence::passHeldBack(*m_control, 400));
    QCOMPARE(ids(), QStringList());
}

QTEST_MAIN(TextTransHistoryTest)
#include "tst_texttranshistory.moc"
