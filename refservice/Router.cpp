#include "Router.h"

#include "Store.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QUuid>
#include <chrono>
#include <thread>

namespace {

QString routeKey(const QString& method, const QString& path)
{
    return method + QLatin1Char(' ') + path;
}

bool isLoopback(const std::string& address)
{
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

QString requestId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

QJsonObject envelopeJson(const EnvelopeReply& reply)
{
    QJsonObject object;
    object.insert(QStringLiteral("status"), reply.status);
    object.insert(QStringLiteral("value"), reply.value);
    object.insert(QStringLiteral("error"), reply.error);
    object.insert(QStringLiteral("message"), reply.message);
    object.insert(QStringLiteral("header"), QJsonObject{{QStringLiteral("request_id"), requestId()}});
    return object;
}

} // namespace

Router::Router(Store& store, bool testControls)
    : m_store(store)
    , m_testControls(testControls)
{
    m_store.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS received (id INTEGER PRIMARY KEY AUTOINCREMENT, method TEXT, "
        "path TEXT, query TEXT, content_type TEXT, body BLOB, time INTEGER);"));
    control(QStringLiteral("GET"), QStringLiteral("/test/timing"), [this](Call&, httplib::Response& response) {
        sendJson(response, QJsonObject{{"requests", static_cast<double>(m_handledRequests)},
                                       {"handling_us", static_cast<double>(m_handlingMicros)}});
    });
}

void Router::sendJson(httplib::Response& response, const QJsonObject& object)
{
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    response.status = 200;
    response.set_content(text.constData(), static_cast<size_t>(text.size()), "application/json; charset=utf-8");
}

void Router::envelope(const QString& path, EnvelopeHandler handler)
{
    raw(QStringLiteral("POST"), path, [handler](Call& call, httplib::Response& response) {
        if (call.json.isEmpty() && !call.body.trimmed().startsWith('{')) {
            sendJson(response, envelopeJson(EnvelopeReply::fail(400, QStringLiteral("BadRequest"),
                                                                QStringLiteral("Body is not a JSON object"))));
            return;
        }
        sendJson(response, envelopeJson(handler(call)));
    });
}

void Router::json(const QString& path, JsonHandler handler)
{
    raw(QStringLiteral("POST"), path, [handler](Call& call, httplib::Response& response) {
        sendJson(response, handler(call));
    });
}

void Router::raw(const QString& method, const QString& path, RawHandler handler)
{
    m_routes.insert(routeKey(method, path), std::move(handler));
}

void Router::control(const QString& method, const QString& path, RawHandler handler)
{
    if (m_testControls)
        m_controls.insert(routeKey(method, path), std::move(handler));
}

void Router::install(httplib::Server& server)
{
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        const auto begin = std::chrono::steady_clock::now();
        dispatch(request, response);
        if (request.path.rfind("/test/", 0) == 0)
            return;
        const qint64 micros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin).count();
        m_handlingMicros += micros;
        ++m_handledRequests;
        response.set_header("Server-Timing", "app;dur=" + std::to_string(micros / 1000.0));
    };
    server.Get(".*", handler);
    // Read through a content reader: the library's own reading caps form bodies at 8 KiB,
    // and a crash report is a form carrying a whole dump.
    server.Post(".*", [handler](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& reader) {
        httplib::Request withBody = request;
        // A body that could not be read whole (too large, or the peer went away) keeps
        // the library's error status: no route runs on part of it.
        if (!reader([&withBody](const char* data, size_t length) {
                withBody.body.append(data, length);
                return true;
            }))
            return;
        handler(withBody, response);
    });
}

void Router::record(const Call& call)
{
    QJsonObject query;
    for (auto it = call.query.cbegin(); it != call.query.cend(); ++it)
        query.insert(it.key(), it.value());
    m_store.exec(QStringLiteral("INSERT INTO received (method, path, query, content_type, body, time) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {QString::fromStdString(call.http.method), call.path,
                  QString::fromUtf8(QJsonDocument(query).toJson(QJsonDocument::Compact)),
                  QString::fromStdString(call.http.get_header_value("Content-Type")), call.body,
                  QDateTime::currentMSecsSinceEpoch()});
}

void Router::dispatch(const httplib::Request& request, httplib::Response& response)
{
    Call call{request, QString::fromStdString(request.path), {}, QByteArray::fromStdString(request.body), {}};
    const auto mark = request.target.find('?');
    if (mark != std::string::npos)
        call.query = parseForm(QByteArray::fromStdString(request.target.substr(mark + 1)));
    const QJsonDocument document = QJsonDocument::fromJson(call.body);
    if (document.isObject())
        call.json = document.object();
    const QString key = routeKey(QString::fromStdString(request.method), call.path);

    if (call.path.startsWith(QLatin1String("/test/"))) {
        auto control = m_controls.constFind(key);
        if (control == m_controls.cend() || !isLoopback(request.remote_addr)) {
            response.status = 404;
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        (*control)(call, response);
        return;
    }

    Fault fault;
    bool faulty;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        record(call);
        faulty = m_faults.take(call.path, &fault);
    }
    if (faulty && fault.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
    if (faulty && fault.replaces) {
        response.status = fault.httpStatus;
        if (!fault.location.isEmpty())
            response.set_header("Location", fault.location.toStdString());
        response.set_content(fault.body.toStdString(), fault.contentType.toStdString());
        return;
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    auto route = m_routes.constFind(key);
    if (route == m_routes.cend()) {
        sendJson(response, envelopeJson(EnvelopeReply::fail(404, QStringLiteral("NotFound"),
                                                            QStringLiteral("Unknown path"))));
        return;
    }
    (*route)(call, response);
}
