/*
 * Builds JSON bodies for the file translation function and posts them through the shared request
 * service, each with the "main" window name and three attempts. Every call wraps a header with its
 * own fields; the header names the function and, except for the language query, an action such as
 * submit, check, list, remove or load. The language query instead goes through TransRequest's
 * cached fetch under CacheKey, using the reply object this service owns.
 */
#include "service/FileTransService.h"

#include "service/QSharedReply.h"
#include "service/RequestService.h"
#include "service/TransRequest.h"

namespace {

const QString MainWindow = QStringLiteral("main");
const QString FileFunction = QStringLiteral("auto_translation_file");
// The retry count handed to the request layer for every call, the language query included.
constexpr int Attempts = 3;

} // namespace

const QString FileTransService::CacheKey = QStringLiteral("fileTrans_supportLang");

FileTransService::FileTransService()
    : QObject(nullptr)
    , m_langReply(new QSharedReply(nullptr))
{
}

FileTransService::~FileTransService()
{
    // The shared reply has no Qt parent, so it is freed here with the service.
    delete m_langReply;
}

// The match is case-sensitive: "pdf" becomes "docx", "jpeg" becomes "txt", but "PDF" or "xlsx"
// comes back unchanged.
QString FileTransService::targetType(const QString& sourceType)
{
    if (sourceType == QLatin1String("pdf"))
        return QStringLiteral("docx");
    if (sourceType == QLatin1String("png") || sourceType == QLatin1String("jpg")
        || sourceType == QLatin1String("jpeg"))
        return QStringLiteral("txt");
    return sourceType;
}

QJsonObject FileTransService::header(const QString& fn, const QString& action)
{
    QJsonObject h = TransRequest::header(fn);
    // An empty action leaves the header exactly as TransRequest built it, as the language query
    // uses it.
    if (!action.isEmpty())
        h.insert(QStringLiteral("action"), action);
    return h;
}

void FileTransService::post(const QJsonObject& body, const RequestCallback& callback)
{
    // Forwarded as the request layer reports it, also after the service is gone.
    RequestService::instance()->postJsonForTrans(TransRequest::Path, body, callback, MainWindow, Attempts);
}

void FileTransService::supportLang(const RequestCallback& callback, bool force)
{
    const QJsonObject body{{QStringLiteral("header"), header(QStringLiteral("support_lang"))},
                           {QStringLiteral("type"), FileFunction},
                           {QStringLiteral("sort_by"), QStringLiteral("pinyin")}};
    // The member pointer lets TransRequest reach this service's shared reply, and force is passed
    // on unchanged.
    TransRequest::supportLang(this, &FileTransService::m_langReply, CacheKey, body, MainWindow, Attempts, callback,
                              force);
}

void FileTransService::translate(const QString& contentBase64, const QString& name, const QString& type,
                                 const QString& sourceLang, const QString& targetLang,
                                 const RequestCallback& callback)
{
    const QJsonObject source{{QStringLiteral("lang"), sourceLang},
                             {QStringLiteral("type"), type},
                             {QStringLiteral("name"), name},
                             {QStringLiteral("content_base64"), contentBase64}};
    // The result format is derived from the source type, so a png upload asks for txt.
    const QJsonObject target{{QStringLiteral("lang"), targetLang}, {QStringLiteral("type"), targetType(type)}};
    post(QJsonObject{{QStringLiteral("header"), header(FileFunction, QStringLiteral("submit"))},
                     {QStringLiteral("source"), source},
                     {QStringLiteral("target"), target}},
         callback);
}

void FileTransService::checkProcess(const QString& fileId, const RequestCallback& callback)
{
    post(QJsonObject{{QStringLiteral("header"), header(FileFunction, QStringLiteral("check"))},
                     {QStringLiteral("file_id"), fileId}},
         callback);
}

void FileTransService::getList(const RequestCallback& callback)
{
    post(QJsonObject{{QStringLiteral("header"), header(FileFunction, QStringLiteral("list"))}}, callback);
}

void FileTransService::removeHis(const QString& fileId, const RequestCallback& callback)
{
    post(QJsonObject{{QStringLiteral("header"), header(FileFunction, QStringLiteral("remove"))},
                     {QStringLiteral("file_id"), fileId}},
         callback);
}

void FileTransService::loadHis(const QString& fileId, const RequestCallback& callback)
{
    post(QJsonObject{{QStringLiteral("header"), header(FileFunction, QStringLiteral("load"))},
                     {QStringLiteral("file_id"), fileId}},
         callback);
}
