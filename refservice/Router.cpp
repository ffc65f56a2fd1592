#include "Router.h"

#include "Store.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QStringList>
#include <QUuid>
#include <cerrno>
#include <chrono>
#include <cstdlib>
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

// Fields whose values sign somebody in: passwords (their digests), sessions, API tokens
// and mailed or sign-in codes.
bool isSecret(const QString& key)
{
    static const QStringList keys{"password", "old_password", "new_password", "session", "token", "verify_code",
                                  "code"};
    return keys.contains(key);
}

// The value with every secret string inside it replaced by mask(secret); true when
// anything was replaced.
template <typename Mask>
bool maskSecrets(QJsonValue& value, bool secret, const Mask& mask)
{
    if (value.isString()) {
        if (!secret || value.toString().isEmpty())
            return false;
        value = mask(value.toString());
        return true;
    }
    bool changed = false;
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            QJsonValue item = it.value();
            if (maskSecrets(item, secret || isSecret(it.key()), mask)) {
                it.value() = item;
                changed = true;
            }
        }
        if (changed)
            value = object;
    } else if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i) {
            QJsonValue item = array.at(i);
            if (maskSecrets(item, secret, mask)) {
                array.replace(i, item);
                changed = true;
            }
        }
        if (changed)
            value = array;
    }
    return changed;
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
    : m_testControls(testControls)
{
    // A table of received requests left in the service's file by an older version goes.
    store.execScript(QStringLiteral("DROP TABLE IF EXISTS main.received;"));
    m_maskKey = randomHex(32).toLatin1();
    control(QStringLiteral("GET"), QStringLiteral("/test/timing"), [this](Call&, httplib::Response& response) {
        sendJson(response, QJsonObject{{"requests", static_cast<double>(m_handledRequests)},
                                       {"handling_us", static_cast<double>(m_handlingMicros)}});
    });
    // {"text"}: the form the read-back shows that secret in.
    control(QStringLiteral("POST"), QStringLiteral("/test/masked"), [this](Call& call, httplib::Response& response) {
        sendJson(response, QJsonObject{{"masked", masked(call.json.value(QStringLiteral("text")).toString())}});
    });
}

QString Router::masked(const QString& secret) const
{
    const QByteArray mac = QMessageAuthenticationCode::hash(secret.toUtf8(), m_maskKey, QCryptographicHash::Sha256);
    return QStringLiteral("masked:") + QString::fromLatin1(mac.toHex().left(16));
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
            sendJson(response, envelopeJson(EnvelopeReply::refuse(QStringLiteral("Invalid request"),
                                                                  QStringLiteral("Invalid request: the body is not a JSON object"))));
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

void Router::install(httplib::Server& server, qint64 maxBodyBytes)
{
    // Refusals before a route or session is looked at; the connection closes, as the
    // rest of the request is never read.
    const auto refuse = [](httplib::Response& response, int httpStatus, const QString& error, const QString& message) {
        const QByteArray text =
            QJsonDocument(envelopeJson(EnvelopeReply::refuse(error, message))).toJson(QJsonDocument::Compact);
        response.status = httpStatus;
        response.set_header("Connection", "close");
        response.set_content(text.constData(), static_cast<size_t>(text.size()), "application/json; charset=utf-8");
    };
    const auto tooLarge = [refuse](httplib::Response& response) {
        refuse(response, 413, QStringLiteral("The request is too large"),
               QStringLiteral("The request is too large for the service"));
    };
    const auto busy = [refuse](httplib::Response& response) {
        refuse(response, 503, QStringLiteral("The service is busy"),
               QStringLiteral("The service is busy: please try again later"));
    };
    // A body larger than any request of the interface is refused on its declared length,
    // before a byte of it is read. Only POST paths take a body: on any other method the
    // library would read one whole only to answer that there is no such path.
    server.set_payload_max_length(static_cast<size_t>(maxBodyBytes));
    server.set_pre_routing_handler([maxBodyBytes, tooLarge, refuse](const httplib::Request& request,
                                                                     httplib::Response& response) {
        const std::string length = request.get_header_value("Content-Length");
        const bool hasBody = (!length.empty() && length != "0") || request.has_header("Transfer-Encoding");
        if (hasBody && request.method != "POST" && request.method != "GET") {
            refuse(response, 404, QStringLiteral("Unknown path"), QStringLiteral("Unknown path"));
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!length.empty()) {
            char* end = nullptr;
            errno = 0;
            const unsigned long long declared = std::strtoull(length.c_str(), &end, 10);
            if (errno == ERANGE || declared > static_cast<unsigned long long>(maxBodyBytes)) {
                tooLarge(response);
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    auto handler = [this](const httplib::Request& request, const QByteArray& body, httplib::Response& response) {
        const auto begin = std::chrono::steady_clock::now();
        dispatch(request, body, response);
        if (request.path.rfind("/test/", 0) == 0)
            return;
        const qint64 micros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin).count();
        m_handlingMicros += micros;
        ++m_handledRequests;
        response.set_header("Server-Timing", "app;dur=" + std::to_string(micros / 1000.0));
    };
    server.Get(".*", [handler](const httplib::Request& request, httplib::Response& response) {
        handler(request, QByteArray(), response);
    });
    // Read through a content reader: the library's own reading caps form bodies at 8 KiB,
    // and a crash report is a form carrying a whole dump. The body is read straight into
    // the one buffer the handlers share, and charged to the budget as it comes.
    server.Post(".*", [this, handler, maxBodyBytes, tooLarge, busy](const httplib::Request& request,
                                                                    httplib::Response& response,
                                                                    const httplib::ContentReader& reader) {
        // A body sent in chunks declares no length: it may grow to the most a body takes.
        const qint64 declared = std::strtoll(request.get_header_value("Content-Length").c_str(), nullptr, 10);
        BodyBudget::Hold hold(m_budget, declared > 0 ? declared : maxBodyBytes);
        QByteArray body;
        // A body that could not be read whole (too large, no room, or the peer went
        // away) keeps the library's error status: no route runs on part of it.
        bool over = false;
        bool starved = false;
        if (!reader([&](const char* data, size_t length) {
                const qint64 size = body.size() + static_cast<qint64>(length);
                over = size > maxBodyBytes;
                starved = !over && !hold.grow(size);
                if (over || starved)
                    return false;
                // Room for the declared length once bytes come: large buffers are mapped
                // as they are written, so what is reserved and not sent costs nothing.
                if (body.isEmpty() && declared > 0)
                    body.reserve(static_cast<int>(declared));
                body.append(data, static_cast<int>(length));
                return true;
            })) {
            if (over)
                tooLarge(response);
            else if (starved)
                busy(response);
            return;
        }
        handler(request, body, response);
    });
}

QByteArray Router::recordedBody(const Call& call) const
{
    if (call.json.isEmpty())
        return call.body;
    QJsonValue json(call.json);
    if (!maskSecrets(json, false, [this](const QString& secret) { return masked(secret); }))
        return call.body;
    return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
}

void Router::record(const Call& call)
{
    if (!m_testControls)
        return;
    QJsonObject query;
    for (auto it = call.query.cbegin(); it != call.query.cend(); ++it)
        query.insert(it.key(), it.value());
    Received received{QString::fromStdString(call.http.method), call.path,
                      QString::fromUtf8(QJsonDocument(query).toJson(QJsonDocument::Compact)),
                      QString::fromStdString(call.http.get_header_value("Content-Type")), recordedBody(call)};
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    m_receivedBytes += received.body.size();
    m_received.push_back(std::move(received));
    // Only the latest requests, and only so many bytes of them.
    while (!m_received.empty()
           && (m_received.size() > size_t(RecordedRequests) || m_receivedBytes > RecordedBytes)) {
        m_receivedBytes -= m_received.front().body.size();
        m_received.pop_front();
    }
}

QList<QVariantMap> Router::received(const QString& path)
{
    QList<QVariantMap> rows;
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    for (const Received& received : m_received) {
        if (path.isEmpty() || received.path == path)
            rows.append(QVariantMap{{QStringLiteral("method"), received.method},
                                    {QStringLiteral("path"), received.path},
                                    {QStringLiteral("query"), received.query},
                                    {QStringLiteral("content_type"), received.contentType},
                                    {QStringLiteral("body"), received.body}});
    }
    return rows;
}

void Router::clearReceived()
{
    std::lock_guard<std::mutex> lock(m_receivedMutex);
    m_received.clear();
    m_receivedBytes = 0;
}

void Router::dispatch(const httplib::Request& request, const QByteArray& body, httplib::Response& response)
{
    Call call{request, QString::fromStdString(request.path), {}, body, {}};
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

    // Masking and keeping the body take the record's own lock only.
    record(call);
    Fault fault;
    bool faulty;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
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

    std::unique_lock<std::mutex> lock(m_mutex);
    call.lock = &lock;
    auto route = m_routes.constFind(key);
    if (route == m_routes.cend()) {
        sendJson(response, envelopeJson(EnvelopeReply::refuse(QStringLiteral("Unknown path"))));
        return;
    }
    (*route)(call, response);
}
