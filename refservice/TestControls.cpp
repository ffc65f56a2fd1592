/*
 * Registers the test endpoints on the Router. They add and clear faults, reset the request record
 * and the telemetry table, drive Accounts (expiring sessions, adding users, issuing or reading
 * login and verify codes, checking a session token), and read back recorded requests and telemetry
 * uploads as JSON. Every handler replies through Router::sendJson. The handlers capture this or
 * the router pointer, so both objects must outlive the server that calls them.
 */
#include "TestControls.h"

#include "Accounts.h"
#include "Router.h"
#include "Store.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QJsonValue parsed(const QVariant& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toString().toUtf8());
    // Turns stored JSON text back into a value: an array stays an array, and anything else,
    // including unparsable or empty text, becomes an object, which is empty on failure.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace

TestControls::TestControls(Store& store, Accounts& accounts)
    : m_store(store)
    , m_accounts(accounts)
{
}

void TestControls::install(Router& router)
{
    const QString post = QStringLiteral("POST");
    const QString get = QStringLiteral("GET");
    // The pointer is captured by value, so the lambdas can still reach the router after install
    // returns.
    Router* r = &router;

    router.control(post, QStringLiteral("/test/fault"), [r](Call& call, httplib::Response& response) {
        r->faults().add(Fault::fromJson(call.json));
        Router::sendJson(response, QJsonObject{{"ok", true}});
    });
    // Clears faults, the request record and every telemetry row; users and sessions are left
    // untouched.
    router.control(post, QStringLiteral("/test/reset"), [this, r](Call&, httplib::Response& response) {
        r->faults().clear();
        r->clearReceived();
        m_store.execScript(QStringLiteral("DELETE FROM telemetry;"));
        Router::sendJson(response, QJsonObject{{"ok", true}});
    });
    router.control(post, QStringLiteral("/test/expireSession"), [this](Call& call, httplib::Response& response) {
        // Both strings are passed as received, and either may be empty; the reply carries whatever
        // count Accounts returns.
        const int n = m_accounts.expireSessions(call.json.value(QStringLiteral("session")).toString(),
                                                call.json.value(QStringLiteral("user_name")).toString());
        Router::sendJson(response, QJsonObject{{"expired", n}});
    });
    router.control(post, QStringLiteral("/test/addUser"), [this](Call& call, httplib::Response& response) {
        QString error;
        // enabled defaults to true when it is absent or not a boolean. A failure shows only in the
        // "error" text of the reply.
        const QString id = m_accounts.addUser(call.json.value(QStringLiteral("name")).toString(),
                                              call.json.value(QStringLiteral("email")).toString(),
                                              call.json.value(QStringLiteral("password")).toString(),
                                              call.json.value(QStringLiteral("enabled")).toBool(true), &error);
        Router::sendJson(response, QJsonObject{{"user_id", id}, {"error", error}});
    });
    router.control(post, QStringLiteral("/test/loginCode"), [this](Call& call, httplib::Response& response) {
        Router::sendJson(response, QJsonObject{{"code", m_accounts.issueLoginCode(
                                                            call.json.value(QStringLiteral("user_name")).toString())}});
    });
    router.control(get, QStringLiteral("/test/verifyCode"), [this](Call& call, httplib::Response& response) {
        Router::sendJson(response, QJsonObject{{"code", m_accounts.latestVerifyCode(call.query.value(QStringLiteral("email")))}});
    });
    router.control(get, QStringLiteral("/test/session"), [this](Call& call, httplib::Response& response) {
        const QVariantMap user = m_accounts.userForToken(call.query.value(QStringLiteral("session")));
        Router::sendJson(response, QJsonObject{{"valid", !user.isEmpty()}, {"user_id", user.value("id").toString()}});
    });
    router.control(get, QStringLiteral("/test/received"), [r](Call& call, httplib::Response& response) {
        QJsonArray list;
        // The optional "path" query parameter is passed on as a filter, and each body is decoded
        // as UTF-8 text.
        for (const QVariantMap& row : r->received(call.query.value(QStringLiteral("path"))))
            list.append(QJsonObject{{"method", row.value("method").toString()},
                                    {"path", row.value("path").toString()},
                                    {"query", parsed(row.value("query"))},
                                    {"content_type", row.value("content_type").toString()},
                                    {"body", QString::fromUtf8(row.value("body").toByteArray())}});
        Router::sendJson(response, QJsonObject{{"requests", list}});
    });
    router.control(get, QStringLiteral("/test/telemetry"), [this](Call&, httplib::Response& response) {
        QJsonArray list;
        // Uploads are listed in id order, and a nonzero "accepted" column is reported as true.
        for (const QVariantMap& row : m_store.query(QStringLiteral("SELECT * FROM telemetry ORDER BY id")))
            list.append(QJsonObject{{"path", row.value("path").toString()},
                                    {"query", parsed(row.value("query"))},
                                    {"records", parsed(row.value("records"))},
                                    {"accepted", row.value("accepted").toInt() != 0}});
        Router::sendJson(response, QJsonObject{{"uploads", list}});
    });
}
