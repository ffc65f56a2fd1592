#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class Debounce;
class OrbekData;
class Request;

// Telemetry: page views and the crash report go out at once; errors, information and
// events are queued and sent in batches after a quiet period. Answers are ignored.
class OrbekService : public QObject
{
    Q_OBJECT
public:
    using UploadCallback = std::function<void(bool success, const QVariantMap& answer)>;

    static OrbekService* instance();
    ~OrbekService() override;

    void reportPv(const QString& from);
    void error(const QString& context, const QString& message);
    void info(const QString& name, const QString& text);
    void reportEvent(const QString& name, const QString& ext1);
    void reportCrash(const QString& a, const QString& b);

    void uploadGet(const QString& url, QVariantMap parameters, UploadCallback callback);
    void uploadPost(const QString& url, const QString& body, UploadCallback callback);

    static QString percentEncode(const QString& text);

private:
    OrbekService();

    void enqueue(QList<OrbekData*>& queue, QMutex& mutex, int level, const QString& name, const QString& ext1);
    void flushInfo();
    void flushErrors();
    void flushEvents();
    void flushBatch(QList<OrbekData*>& queue, QMutex& mutex);
    // The session is never sent; the monitoring side gets its digest to tell sessions apart.
    static QString sessionDigest();
    static QString endpoint(const char* path);

    Request* m_request;
    Debounce* m_errorDebounce;
    Debounce* m_infoDebounce;
    Debounce* m_infoBound;
    Debounce* m_eventDebounce;
    Debounce* m_eventBound;
    QList<OrbekData*> m_infoQueue;
    QList<OrbekData*> m_eventQueue;
    QList<OrbekData*> m_errorQueue;
    QMutex m_infoMutex;
    QMutex m_eventMutex;
    QMutex m_errorMutex;
    QString m_environment;
};
