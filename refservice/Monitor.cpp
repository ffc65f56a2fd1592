/*
 * Keeps the telemetry sent to three collection paths in a table of the store. The constructor
 * makes the table. install registers raw routes that each turn their request into a JSON array of
 * records and pass it to one shared keep step. That step stores the path, query, records,
 * acceptance and time of every request, accepted or not. It answers with code 0 when the query's
 * id is the project id and 1 otherwise.
 */
#include "Monitor.h"

#include "Router.h"
#include "Store.h"
#include "util/AppDefaults.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Each query pair becomes a string member of the object, keyed as received.
QJsonObject toObject(const QMap<QString, QString>& items)
{
    QJsonObject object;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// "msg[i]=..&ext1[i]=..&level[i]=..&count=n" into one object per record. Only the
// records the body holds are made, whatever "count" claims.
QJsonArray batchRecords(const QMap<QString, QString>& form)
{
    // At most nine digits keep the index within int range when it is converted.
    static const QRegularExpression field(QStringLiteral("^(?:msg|ext1|level)\\[(\\d{1,9})\\]$"));
    // A missing or non-numeric count reads as 0, which keeps no record at all.
    const int count = form.value(QStringLiteral("count")).toInt();
    QSet<int> present;
    for (auto it = form.cbegin(); it != form.cend(); ++it) {
        const QRegularExpressionMatch match = field.match(it.key());
        // An index is kept once, however many of its fields appear, and only below count: with
        // count=2 and keys msg[0], level[0] and msg[5], only index 0 survives, giving one record.
        if (match.hasMatch() && match.captured(1).toInt() < count)
            present.insert(match.captured(1).toInt());
    }
    QList<int> indexes = present.values();
    // The set has no order; sorting keeps records in index order.
    std::sort(indexes.begin(), indexes.end());
    QJsonArray records;
    for (const int i : qAsConst(indexes)) {
        const QString index = QStringLiteral("[%1]").arg(i);
        records.append(QJsonObject{{"msg", form.value(QStringLiteral("msg") + index)},
                                   {"ext1", form.value(QStringLiteral("ext1") + index)},
                                   {"level", form.value(QStringLiteral("level") + index).toInt()}});
    }
    return records;
}

} // namespace

Monitor::Monitor(Store& store)
    : m_store(store)
{
    // IF NOT EXISTS lets a second construction leave an existing table and its rows in place.
    m_store.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS telemetry (id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT, "
        "query TEXT, records TEXT, accepted INTEGER, time INTEGER);"));
}

void Monitor::install(Router& router)
{
    auto keep = [this](Call& call, httplib::Response& response, const QJsonArray& records) {
        // Rejected requests are still stored, flagged by accepted = 0.
        const bool accepted = call.query.value(QStringLiteral("id")) == QLatin1String(AppDefaults::TelemetryProjectId);
        m_store.exec(QStringLiteral("INSERT INTO telemetry (path, query, records, accepted, time) VALUES (?, ?, ?, ?, ?)"),
                     {call.path, QString::fromUtf8(QJsonDocument(toObject(call.query)).toJson(QJsonDocument::Compact)),
                      QString::fromUtf8(QJsonDocument(records).toJson(QJsonDocument::Compact)), accepted ? 1 : 0,
                      QDateTime::currentMSecsSinceEpoch()});
        // The HTTP status is 200 either way; only "code" tells acceptance.
        Router::sendJson(response, QJsonObject{{"code", accepted ? 0 : 1}});
    };
    router.raw(QStringLiteral("GET"), QStringLiteral("/collect/pv"), [keep](Call& call, httplib::Response& response) {
        // A page view carries no records and is stored as "[]".
        keep(call, response, QJsonArray());
    });
    router.raw(QStringLiteral("POST"), QStringLiteral("/collect"), [keep](Call& call, httplib::Response& response) {
        keep(call, response, batchRecords(parseForm(call.body)));
    });
    router.raw(QStringLiteral("GET"), QStringLiteral("/collect/events"), [keep](Call& call, httplib::Response& response) {
        // JSON as the query's value, which the query parsing has decoded.
        const QByteArray payload = call.query.value(QStringLiteral("payload")).toUtf8();
        // A payload that is missing, not valid JSON, or not an array gives an empty array.
        keep(call, response, QJsonDocument::fromJson(payload).array());
    });
}
