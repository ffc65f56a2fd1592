#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QUrl>

#include <mutex>

namespace httplib { struct Request; }

// One request as a handler sees it.
struct Call
{
    const httplib::Request& http;
    QString path;
    QMap<QString, QString> query; // decoded query items
    QByteArray body;
    QJsonObject json; // the body when it is a JSON object

    // The router's lock while the handler runs (none for test controls' own callers).
    std::unique_lock<std::mutex>* lock = nullptr;

    QJsonValue value() const { return json.value(QStringLiteral("value")); }
    QJsonObject header() const { return json.value(QStringLiteral("header")).toObject(); }

    // Runs long work that touches nothing shared (no store, no member) without holding
    // every other request up.
    template <typename Work>
    void unlocked(Work work)
    {
        if (!lock) {
            work();
            return;
        }
        struct Relock
        {
            std::unique_lock<std::mutex>* lock;
            ~Relock() { lock->lock(); }
        };
        lock->unlock();
        Relock relock{lock};
        work();
    }
};

// The outcome of an envelope path; sent as HTTP 200 with the outcome in "status".
struct EnvelopeReply
{
    int status = 200;
    QJsonValue value = QJsonValue::Null;
    QString error;
    QString message;

    static EnvelopeReply ok(const QJsonValue& value = QJsonValue::Null)
    {
        EnvelopeReply reply;
        reply.value = value;
        return reply;
    }
    // A refusal that asking again cannot change: status 401, whose "error" the client
    // shows as the title of its warning, so both texts are written for the user.
    static EnvelopeReply refuse(const QString& error, const QString& message = QString())
    {
        EnvelopeReply reply;
        reply.status = 401;
        reply.error = error;
        reply.message = message.isEmpty() ? error : message;
        return reply;
    }
    static EnvelopeReply sessionOut()
    {
        return refuse(QStringLiteral("Session-Out"), QStringLiteral("Session expired"));
    }
};

// `bytes` random bytes from the system's generator, as hex (bytes: a multiple of 4).
inline QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toHex());
}

inline QString sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A page of a listing in the reply's shape. The history listing names its totals in
// camel case, the base listings with underscores.
inline QJsonObject pageObject(const QJsonArray& content, int number, int size, qint64 total, bool camelCase)
{
    const qint64 totalPages = (total + size - 1) / size;
    return QJsonObject{{QStringLiteral("content"), content},
                       {QStringLiteral("number"), number},
                       {QStringLiteral("size"), size},
                       {camelCase ? QStringLiteral("totalElements") : QStringLiteral("total_elements"), total},
                       {camelCase ? QStringLiteral("totalPages") : QStringLiteral("total_pages"), totalPages},
                       {QStringLiteral("first"), number == 0},
                       {QStringLiteral("last"), qint64(number) + 1 >= totalPages}};
}

// Splits "a=1&b=2" the way a form or query is encoded ("+" is a space).
inline QMap<QString, QString> parseForm(const QByteArray& text)
{
    QMap<QString, QString> items;
    for (const QByteArray& part : text.split('&')) {
        if (part.isEmpty())
            continue;
        const int eq = part.indexOf('=');
        QByteArray key = eq < 0 ? part : part.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        key.replace('+', ' ');
        value.replace('+', ' ');
        items.insert(QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value));
    }
    return items;
}
