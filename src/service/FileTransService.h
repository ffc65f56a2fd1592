#pragma once

#include "service/RequestCallback.h"

#include <QEnableSharedFromThis>
#include <QJsonObject>
#include <QObject>
#include <QString>

class QSharedReply;

// The document requests on the translation path: the language list (cached for a day),
// submit, progress check, list, removal and loading of a translated document. Only the
// language request is ever cancelled (by a newer one, or with the service).
class FileTransService : public QObject, public QEnableSharedFromThis<FileTransService>
{
    Q_OBJECT
public:
    FileTransService();
    ~FileTransService() override;

    void supportLang(const RequestCallback& callback, bool force);
    void translate(const QString& contentBase64, const QString& name, const QString& type, const QString& sourceLang,
                   const QString& targetLang, const RequestCallback& callback);
    void checkProcess(const QString& fileId, const RequestCallback& callback);
    void getList(const RequestCallback& callback);
    void removeHis(const QString& fileId, const RequestCallback& callback);
    void loadHis(const QString& fileId, const RequestCallback& callback);

    // The type of the translated document for a source type (case-sensitive).
    static QString targetType(const QString& sourceType);

    static const QString CacheKey;

private:
    static QJsonObject header(const QString& fn, const QString& action = QString());
    static void post(const QJsonObject& body, const RequestCallback& callback);

    QSharedReply* m_langReply;
};
