#include "WebLogin.h"

#include "Accounts.h"
#include "Router.h"
#include "Store.h"

#include <httplib.h>

#include <QRegularExpression>
#include <QUrlQuery>
#include <QUuid>

namespace {

QString htmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The body must bring its own title and close the head itself, since the wrapper opens the head
// and closes only the html element.
void sendPage(httplib::Response& response, int status, const QString& body)
{
    const QByteArray html = (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">") + body
                             + QStringLiteral("</html>"))
                                .toUtf8();
    response.status = status;
    response.set_content(html.constData(), static_cast<size_t>(html.size()), "text/html; charset=utf-8");
}

} // namespace

WebLogin::WebLogin(Store& store, Accounts& accounts)
    : m_store(store)
    , m_accounts(accounts)
{
}

// Gives the type with a suffix, e.g. "sn" becomes "sn_social"; the type is not checked here.
QString WebLogin::socialAccount(const QString& type)
{
    return type + QStringLiteral("_social");
}

void WebLogin::install(Router& router)
{
    // One handler serves both locale paths, so the page is the same whichever path is asked for.
    auto page = [this](Call& call, httplib::Response& response) {
        // The client's hash: a decimal number below 1,000,000.
        static const QRegularExpression hashForm(QStringLiteral("^[0-9]{1,6}$"));
        const QString type = call.query.value(QStringLiteral("type"));
        const QString hash = call.query.value(QStringLiteral("hash"));
        // Any failed check gives a 400 page, e.g. hash "1234567" (seven digits) or "12a", or from
        // other than "pc".
        if ((type != QLatin1String("sn") && type != QLatin1String("zo"))
            || call.query.value(QStringLiteral("from")) != QLatin1String("pc") || !hashForm.match(hash).hasMatch()) {
            sendPage(response, 400, QStringLiteral("<title>Sign-in</title></head><body><p>Invalid sign-in request.</p></body>"));
            return;
        }
        const QString name = socialAccount(type);
        QString error;
        // The account is created only when no user of that name exists, so later sign-ins of the
        // same type reuse it.
        if (m_store.queryOne(QStringLiteral("SELECT id FROM users WHERE name = ?"), {name}).isEmpty())
            m_accounts.addUser(name, QString(), QUuid::createUuid().toString(QUuid::Id128), true, &error);
        const QString code = m_accounts.issueLoginCode(name);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("token"), code);
        query.addQueryItem(QStringLiteral("type"), type);
        // Only an exact "1" is passed on as "1"; any other value, or none, becomes "0".
        query.addQueryItem(QStringLiteral("auto"),
                           call.query.value(QStringLiteral("auto")) == QLatin1String("1") ? QStringLiteral("1")
                                                                                          : QStringLiteral("0"));
        const QString link = QStringLiteral("glossamer://login?") + query.toString(QUrl::FullyEncoded);
        // The link is HTML-escaped because it is placed in two attributes, so that "&" between its
        // query items becomes "&amp;".
        const QString href = htmlEscaped(link);
        sendPage(response, 200,
                 QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=%1\"><title>Sign-in</title></head>"
                                "<body><p>Signed in. <a id=\"open\" href=\"%1\">Open Glossamer</a></p></body>")
                     .arg(href));
    };
    router.raw(QStringLiteral("GET"), QStringLiteral("/en-US/client-login"), page);
    router.raw(QStringLiteral("GET"), QStringLiteral("/zh-CN/client-login"), page);

    // Where the help menu's feedback and group links lead.
    router.raw(QStringLiteral("GET"), QStringLiteral("/feedback"), [](Call&, httplib::Response& response) {
        sendPage(response, 200,
                 QStringLiteral("<title>Feedback</title></head><body><h1>Feedback</h1>"
                                "<p>Tell us what works and what does not.</p></body>"));
    });
    router.raw(QStringLiteral("GET"), QStringLiteral("/feedback/zo-group"), [](Call&, httplib::Response& response) {
        sendPage(response, 200,
                 QStringLiteral("<title>User group</title></head><body><h1>User group</h1>"
                                "<p>Join the other users of Glossamer.</p></body>"));
    });
}
