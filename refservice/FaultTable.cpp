/*
 * Builds faults from JSON control requests and keeps them in one queue that is searched by path.
 * fromJson fills defaults for absent keys and add queues the fault. take hands out the first fault
 * queued for a path, counts down its uses and drops it when they run out.
 */
#include "FaultTable.h"

#include <QJsonArray>
#include <QJsonDocument>

Fault Fault::fromJson(const QJsonObject& object)
{
    Fault fault;
    fault.path = object.value(QStringLiteral("path")).toString();
    // Absent count means one use; a negative count is never counted down by take, and a count of 0
    // is dropped by add.
    fault.count = object.value(QStringLiteral("count")).toInt(1);
    fault.delayMs = object.value(QStringLiteral("delay_ms")).toInt(0);
    fault.httpStatus = object.value(QStringLiteral("http_status")).toInt(200);
    if (object.contains(QStringLiteral("content_type")))
        fault.contentType = object.value(QStringLiteral("content_type")).toString();
    fault.location = object.value(QStringLiteral("location")).toString();
    if (object.contains(QStringLiteral("reply"))) {
        const QJsonValue reply = object.value(QStringLiteral("reply"));
        // A reply that is not an object is written as an array; any other JSON value becomes an
        // empty array.
        fault.body = reply.isObject() ? QJsonDocument(reply.toObject()).toJson(QJsonDocument::Compact)
                                      : QJsonDocument(reply.toArray()).toJson(QJsonDocument::Compact);
        fault.replaces = true;
    }
    // Checked after reply, so a body given together with a reply wins.
    if (object.contains(QStringLiteral("body"))) {
        fault.body = object.value(QStringLiteral("body")).toString().toUtf8();
        fault.replaces = true;
    }
    // A status other than 200 or a redirect location replaces the answer even without a body.
    if (fault.httpStatus != 200 || !fault.location.isEmpty())
        fault.replaces = true;
    return fault;
}

void FaultTable::add(const Fault& fault)
{
    if (fault.count != 0)
        m_faults.append(fault);
}

bool FaultTable::take(const QString& path, Fault* fault)
{
    // Faults for other paths are skipped, so each path keeps its own order. The caller gets a copy
    // taken before the count drops: with count 2 the first take returns 2 and leaves 1, the second
    // returns 1 and removes it.
    for (int i = 0; i < m_faults.size(); ++i) {
        Fault& queued = m_faults[i];
        if (queued.path != path)
            continue;
        *fault = queued;
        if (queued.count > 0 && --queued.count == 0)
            m_faults.removeAt(i);
        return true;
    }
    return false;
}

void FaultTable::clear()
{
    m_faults.clear();
}
