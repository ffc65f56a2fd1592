/*
 * Collects telemetry in three queues (info, events, errors), each guarded by its own mutex and
 * flushed by debounces. Info and events also have a 45 s bound timer, started by the first record
 * of a burst. Info and errors go out as form-encoded POST batches to "/collect"; events go as a
 * JSON array in a GET. Page views and crashes are sent at once without queuing. Every upload
 * carries the user id, a session digest, the project id and the version, and every answer is
 * discarded.
 */
#include "util/OrbekService.h"

#include "service/Request.h"
#include "state/State.h"
#include "state/User.h"
#include "util/AppConfig.h"
#include "util/Debounce.h"
#include "util/JsonUtil.h"
#include "util/OrbekData.h"
#include "util/TimeUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QUrl>

namespace {

// Each upload may take up to 60 s before it counts as failed.
constexpr int UploadTimeoutMs = 60000;

// Uploads are fire-and-forget: success and failure are both dropped.
void ignoreAnswer(bool, const QVariantMap&) {}

} // namespace

OrbekService* OrbekService::instance()
{
    // Made on the first call; a function-local static is initialised only once, even across
    // threads.
    static OrbekService* s_instance = new OrbekService();
    return s_instance;
}

// The environment text (product name, CPU architecture and client key joined by "|") is built and
// percent-encoded once here, so a client key set later never reaches it.
OrbekService::OrbekService()
    : QObject(nullptr)
    , m_request(new Request())
    , m_errorDebounce(new Debounce(300))
    , m_infoDebounce(new Debounce(5000))
    , m_infoBound(new Debounce(45000))
    , m_eventDebounce(new Debounce(5000))
    , m_eventBound(new Debounce(45000))
    , m_environment(percentEncode(QSysInfo::prettyProductName() + QLatin1Char('|')
                                  + QSysInfo::buildCpuArchitecture() + QLatin1Char('|')
                                  + User::instance()->clientKey))
{
}

OrbekService::~OrbekService()
{
    qDeleteAll(m_infoQueue);
    qDeleteAll(m_eventQueue);
    qDeleteAll(m_errorQueue);
    delete m_errorDebounce;
    delete m_infoDebounce;
    delete m_infoBound;
    delete m_eventDebounce;
    delete m_eventBound;
    delete m_request;
}

QString OrbekService::percentEncode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Only the SHA-256 digest of the session goes into uploads; an empty session is sent as an empty
// string.
QString OrbekService::sessionDigest()
{
    const QString session = User::instance()->session;
    return session.isEmpty() ? QString() : JsonUtil::sha256Hex(session);
}

QString OrbekService::endpoint(const char* path)
{
    return AppConfig::monitorBase() + QLatin1String(path);
}

// Parameters are taken by value, so the caller's map is unchanged, and the fixed fields overwrite
// any same-named keys.
void OrbekService::uploadGet(const QString& url, QVariantMap parameters, UploadCallback callback)
{
    parameters.insert(QStringLiteral("uin"), User::instance()->userId);
    parameters.insert(QStringLiteral("sessionId"), sessionDigest());
    parameters.insert(QStringLiteral("id"), AppConfig::telemetryProjectId());
    parameters.insert(QStringLiteral("version"), State::instance()->version());
    m_request->asyncGet(
        url, &parameters, UploadTimeoutMs,
        [callback](const QVariantMap& answer, Request::ReplyPtr) { callback(true, answer); },
        [callback](Request::RequestErrorType, int, Request::ReplyPtr) { callback(false, QVariantMap()); });
}

void OrbekService::uploadPost(const QString& url, const QString& body, UploadCallback callback)
{
    // Each query value is percent-encoded here except m_environment, which is already encoded.
    const QString address = QStringLiteral("%1?uin=%2&sessionId=%3&id=%4&version=%5&ext3=%6")
                                .arg(url, percentEncode(User::instance()->userId), percentEncode(sessionDigest()),
                                     percentEncode(AppConfig::telemetryProjectId()),
                                     percentEncode(State::instance()->version()), m_environment);
    m_request->asyncPost(
        address, body.toUtf8(), QStringLiteral("application/x-www-form-urlencoded"), UploadTimeoutMs,
        [callback](const QVariantMap& answer, Request::ReplyPtr) { callback(true, answer); },
        [callback](Request::RequestErrorType, int, Request::ReplyPtr) { callback(false, QVariantMap()); });
}

void OrbekService::reportPv(const QString& from)
{
    uploadGet(endpoint("/collect/pv"), QVariantMap{{QStringLiteral("from"), from}}, ignoreAnswer);
}

// The time stamped is when the record is queued, not when it is sent.
void OrbekService::enqueue(QList<OrbekData*>& queue, QMutex& mutex, int level, const QString& name,
                           const QString& ext1)
{
    QMutexLocker locker(&mutex);
    queue.append(new OrbekData(level, name, ext1, TimeUtil::currentSecs()));
}

void OrbekService::error(const QString& context, const QString& message)
{
    // Errors flush 300 ms after the last of a burst, and they have no bound timer.
    enqueue(m_errorQueue, m_errorMutex, OrbekData::Error, context, message);
    m_errorDebounce->call([this]() { flushErrors(); });
}

void OrbekService::info(const QString& name, const QString& text)
{
    enqueue(m_infoQueue, m_infoMutex, OrbekData::Info, name, text);
    // The debounce restarts on each call. With records every 2 s the 5 s debounce never fires, but
    // the bound, started only when idle, flushes 45 s after the first record.
    m_infoDebounce->call([this]() { flushInfo(); });
    // A steady stream still goes out within the upper bound of its first record.
    if (m_infoBound->isIdle())
        m_infoBound->call([this]() { flushInfo(); });
}

void OrbekService::reportEvent(const QString& name, const QString& ext1)
{
    enqueue(m_eventQueue, m_eventMutex, OrbekData::Event, name, ext1);
    m_eventDebounce->call([this]() { flushEvents(); });
    if (m_eventBound->isIdle())
        m_eventBound->call([this]() { flushEvents(); });
}

void OrbekService::flushInfo()
{
    // Clearing the bound lets the next record start a fresh 45 s window. The debounce that fires
    // later finds nothing unsent and sends nothing.
    m_infoBound->clear();
    flushBatch(m_infoQueue, m_infoMutex);
}

void OrbekService::flushErrors()
{
    flushBatch(m_errorQueue, m_errorMutex);
}

// The mutex is held through the whole build and the post. The index is the record's position in
// the queue, so two unsent records give "msg[0]=…&…&msg[1]=…&count=2". Each record's ext1 fills
// msg, and name|time fills ext1.
void OrbekService::flushBatch(QList<OrbekData*>& queue, QMutex& mutex)
{
    QMutexLocker locker(&mutex);
    QString body;
    int written = 0;
    for (int i = 0; i < queue.size(); ++i) {
        OrbekData* record = queue.at(i);
        if (record->sent)
            continue;
        body += QStringLiteral("msg[%1]=%2&ext1[%1]=%3&level[%1]=%4&")
                    .arg(QString::number(i), percentEncode(record->ext1),
                         percentEncode(record->name + QLatin1Char('|') + QString::number(record->time)),
                         QString::number(record->level));
        record->sent = true;
        ++written;
    }
    body += QStringLiteral("count=") + QString::number(written);
    // With nothing unsent there is no request, and the queue is left as it is.
    if (written == 0)
        return;
    // All records are freed, sent ones included, before the upload is started.
    qDeleteAll(queue);
    queue.clear();
    uploadPost(endpoint("/collect"), body, ignoreAnswer);
}

// Events carry only name and ext1; their level and time are not sent.
void OrbekService::flushEvents()
{
    m_eventBound->clear();
    QMutexLocker locker(&m_eventMutex);
    QJsonArray events;
    for (OrbekData* record : qAsConst(m_eventQueue)) {
        if (record->sent)
            continue;
        events.append(QJsonObject{{QStringLiteral("name"), record->name}, {QStringLiteral("ext1"), record->ext1}});
        record->sent = true;
    }
    if (events.isEmpty())
        return;
    // The query encodes it, once.
    const QString payload = QString::fromUtf8(QJsonDocument(events).toJson(QJsonDocument::Compact));
    uploadGet(endpoint("/collect/events"), QVariantMap{{QStringLiteral("payload"), payload}}, ignoreAnswer);
    qDeleteAll(m_eventQueue);
    m_eventQueue.clear();
}

// A crash skips the queue and its debounce. b fills msg and "Crash|a|time" fills ext1, as a single
// record at index 0.
void OrbekService::reportCrash(const QString& a, const QString& b)
{
    const OrbekData record(OrbekData::Crash, QStringLiteral("Crash"), b, TimeUtil::currentSecs());
    const QString body = QStringLiteral("msg[%1]=%2&ext1[%1]=%3&level[%1]=%4&count=1")
                             .arg(QStringLiteral("0"), percentEncode(record.ext1),
                                  percentEncode(record.name + QLatin1Char('|') + a + QLatin1Char('|')
                                                + QString::number(record.time)),
                                  QString::number(record.level));
    uploadPost(endpoint("/collect"), body, ignoreAnswer);
}
