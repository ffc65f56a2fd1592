/*
 * Serves the document actions of the signed-in user and stores each submission as one row of the
 * documents table. A submission is decoded, checked against the upload limits and translated at
 * once through DocumentFormats. Its row keeps the counts, the translated file or the error, the
 * creation time and the pace that was current then. Status is never stored: record derives it on
 * every read from the time elapsed since creation divided by the pace, so a document moves through
 * Steps without any writes. Load fetches the translated file only once record reports it
 * completed.
 */
#include "Documents.h"

#include "Accounts.h"
#include "DocumentFormats.h"
#include "Languages.h"
#include "Router.h"
#include "Store.h"
#include "Translation.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonArray>

namespace {

// One stage the client sees: the status text reported and the progress percentage that goes with
// it.
struct Step
{
    const char* status;
    int progress;
};

// The pipeline, one step per pace interval.
const Step Steps[] = {
    {"preparing", 0},
    {"process_src_start", 2},
    {"process_src_file", 5},
    {"convert_src_content_file", 7},
    {"convert_src_task_doc", 9},
    {"translate_waiting", 11},
    {"translating", 25},
    {"translating", 45},
    {"translating", 65},
    {"translating", 80},
    {"translate_completed", 80},
    {"generate_tgt_task_doc", 85},
    {"generate_tgt_content_file", 90},
    {"generate_tgt_file", 95},
    {"completed", 100},
};
// 15 steps, so with the default pace of 500 ms a readable document reaches completed, the last
// step, 7000 ms after it was created.
constexpr int StepCount = sizeof(Steps) / sizeof(Steps[0]);
// A document the service cannot read stops where its file is parsed.
constexpr int FailStep = 2;

// Everything of a document but its translated file, which only the download reads: a
// progress check asks every second, and the file may weigh megabytes.
const QString RecordColumns = QStringLiteral(
    "id, file_name, source_type, target_type, source_lang, target_lang, word_count, char_count, created, step_ms, "
    "error");

// Upload limits checked by limitError: one for text files, one for the binary office and PDF
// types, and one on the slide count of presentations.
constexpr qint64 TextLimitBytes = 10LL * 1024 * 1024;
constexpr qint64 BinaryLimitBytes = Documents::MaxContentBytes;
constexpr int PageLimit = 300;

// Types a submission may name; submit refuses any other type before it decodes the content.
const QStringList& sourceTypes()
{
    static const QStringList types{"pdf", "docx", "pptx", "xlsx", "txt", "xml", "html", "md", "png", "jpeg", "jpg"};
    return types;
}

// The only target type submit accepts for a source type: pdf becomes docx, images become txt, and
// every other type keeps its own, so an md source must ask for md.
QString targetTypeFor(const QString& type)
{
    if (type == QLatin1String("pdf"))
        return QStringLiteral("docx");
    if (type == QLatin1String("png") || type == QLatin1String("jpg") || type == QLatin1String("jpeg"))
        return QStringLiteral("txt");
    return type;
}

// Milliseconds since the epoch as UTC text with milliseconds, the form used for create_time and
// completed_time.
QString timeText(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Throws a Translation::Failure with the code and message; being noreturn lets handle end on it
// with no return after its last action.
[[noreturn]] void fail(const QString& code, const QString& message)
{
    throw Translation::Failure{code, message};
}

// The limits the upload area announces; an empty text when the document is within them.
QString limitError(const QString& type, const QByteArray& content)
{
    // Only pdf, docx, pptx and xlsx count as binary. The checks run in order, so an oversized pptx
    // reports its size before its slides are counted.
    const bool binary = type == QLatin1String("pdf") || type == QLatin1String("docx")
        || type == QLatin1String("pptx") || type == QLatin1String("xlsx");
    if (type == QLatin1String("txt") && content.size() > TextLimitBytes)
        return QStringLiteral("File is too large: text files (txt) may hold at most 10 MB");
    if (binary && content.size() > BinaryLimitBytes)
        return QStringLiteral("File is too large: binary files (pdf/docx/pptx/xlsx) may hold at most 40 MB");
    // Only presentations are counted here; slideCount gives 0 for an unreadable package, so such a
    // package passes this check and is left to translate.
    if (type == QLatin1String("pptx") && DocumentFormats::slideCount(content) > PageLimit)
        return QStringLiteral("File is too large: documents may have at most 300 pages");
    return QString();
}

} // namespace

// The translation service is used only to register the handler, so only the store and the accounts
// are kept.
Documents::Documents(Store& store, Accounts& accounts, Translation& translation)
    : m_store(store)
    , m_accounts(accounts)
{
    // Creating the table and the index only if missing lets construction run again on an existing
    // database; the (user_id, created) index matches the filter and order that list uses.
    m_store.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS documents (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, file_name TEXT, "
        "source_type TEXT, target_type TEXT, source_lang TEXT, target_lang TEXT, word_count INTEGER, "
        "char_count INTEGER, created INTEGER, step_ms INTEGER, error TEXT, result BLOB);"
        "CREATE INDEX IF NOT EXISTS documents_user ON documents (user_id, created);"));
    // Every call to this function name goes to handle, which dispatches on the header's action.
    translation.addFunction(QStringLiteral("auto_translation_file"), [this](Call& c) { return handle(c); });
}

void Documents::install(Router& router)
{
    // The pace set here applies only to documents submitted afterwards, because each row stores
    // the pace it was created with.
    router.control(QStringLiteral("POST"), QStringLiteral("/test/documentPace"),
                   [this](Call& call, httplib::Response& response) {
                       // A missing or non-numeric step_ms reads as 500, the default pace.
                       const int step = call.json.value(QStringLiteral("step_ms")).toInt(500);
                       // Clamped to 1..60000 ms: 0 becomes 1 and 90000 becomes 60000, so new rows
                       // never carry a zero pace.
                       m_stepMs = qBound(1, step, 60000);
                       Router::sendJson(response, QJsonObject{{"step_ms", static_cast<double>(m_stepMs)}});
                   });
}

// Row lookups and the list filter on this user id, so each action sees only the documents stored
// under it.
QJsonObject Documents::handle(Call& call)
{
    const QString userId = m_accounts.userForSession(call).value(QStringLiteral("id")).toString();
    const QString action = call.header().value(QStringLiteral("action")).toString();
    if (action == QLatin1String("submit"))
        return submit(call, userId);
    if (action == QLatin1String("check"))
        return check(call, userId);
    if (action == QLatin1String("list"))
        return list(userId);
    if (action == QLatin1String("remove"))
        return remove(call, userId);
    if (action == QLatin1String("load"))
        return load(call, userId);
    // Any other action, an empty one included, is refused with InvalidParam.
    fail(QStringLiteral("InvalidParam"), QStringLiteral("Unknown action: %1").arg(action));
}

// Validates the request before touching the content, then translates it. Once the base64 decodes
// it always stores a row, even when the document failed a limit or could not be read; that failure
// then appears later as an aborted status.
QJsonObject Documents::submit(Call& call, const QString& userId)
{
    const QJsonObject source = call.json.value(QStringLiteral("source")).toObject();
    const QJsonObject target = call.json.value(QStringLiteral("target")).toObject();
    const QString from = source.value(QStringLiteral("lang")).toString();
    const QString to = target.value(QStringLiteral("lang")).toString();
    const QString type = source.value(QStringLiteral("type")).toString();
    const QString name = source.value(QStringLiteral("name")).toString();
    // Both languages must be known and must differ, so a pair of one language with itself is
    // refused.
    if (!Languages::find(from) || !Languages::find(to) || from == to)
        fail(QStringLiteral("InvalidParam"), QStringLiteral("Unsupported language pair %1-%2").arg(from, to));
    if (!sourceTypes().contains(type))
        fail(QStringLiteral("InvalidParam"), QStringLiteral("Unsupported document type: %1").arg(type));
    const QString targetType = target.value(QStringLiteral("type")).toString();
    // The requested target must be exactly the one targetTypeFor gives; a pdf, for example, must
    // ask for docx.
    if (targetType != targetTypeFor(type))
        fail(QStringLiteral("InvalidParam"),
             QStringLiteral("A %1 document cannot be translated into %2").arg(type, targetType));
    if (name.trimmed().isEmpty())
        fail(QStringLiteral("InvalidParam"), QStringLiteral("The document has no name"));
    QString error;
    QByteArray result;
    DocumentFormats::Counts counts;
    // The document alone is decoded, read and translated here, which may take seconds:
    // other requests go on meanwhile.
    bool readable = false;
    // The lambda writes only these locals; the store and m_stepMs are used after it returns.
    call.unlocked([&] {
        // AbortOnBase64DecodingErrors makes any stray character fail the decode instead of being
        // skipped, so corrupt content is refused rather than translated as a shorter file.
        const auto decoded =
            QByteArray::fromBase64Encoding(source.value(QStringLiteral("content_base64")).toString().toLatin1(),
                                           QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        readable = decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok;
        if (!readable)
            return;
        // A size or slide limit stops the document before translation; translate runs only while
        // error is still empty, and it fills error itself when it returns false.
        error = limitError(type, decoded.decoded);
        // Even after a successful translation, a non-txt document with more than MaxCharacters
        // characters is failed; txt is exempt from this count.
        if (error.isEmpty()
            && DocumentFormats::translate(type, decoded.decoded, from, to, &result, &counts, &error)
            && counts.chars > DocumentFormats::MaxCharacters && type != QLatin1String("txt"))
            error = DocumentFormats::tooManyCharacters();
    });
    // Only bad base64 is refused outright, and then no row is stored.
    if (!readable)
        fail(QStringLiteral("InvalidParam"), QStringLiteral("The document content is not valid base64"));
    // A failed document keeps no result, so its row holds only the reason.
    if (!error.isEmpty())
        result.clear();

    const QString id = randomHex(12);
    // m_stepMs is stored with the row, so later pace changes leave this document's timeline as it
    // was.
    m_store.exec(QStringLiteral("INSERT INTO documents (id, user_id, file_name, source_type, target_type, "
                                "source_lang, target_lang, word_count, char_count, created, step_ms, error, result) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, userId, name, type, targetType, from, to, counts.words, counts.chars,
                  QDateTime::currentMSecsSinceEpoch(), m_stepMs, error, result});
    // Read back through record so the reply has the same shape as a check, normally at step 0
    // since almost no time has passed.
    return record(m_store.queryOne(QStringLiteral("SELECT %1 FROM documents WHERE id = ?").arg(RecordColumns), {id}));
}

// Looks up file_id among the caller's own documents; an unknown id and another user's id both give
// NotFound.
QVariantMap Documents::row(Call& call, const QString& userId)
{
    const QVariantMap found =
        m_store.queryOne(QStringLiteral("SELECT %1 FROM documents WHERE id = ? AND user_id = ?").arg(RecordColumns),
                         {call.json.value(QStringLiteral("file_id")).toString(), userId});
    if (found.isEmpty())
        fail(QStringLiteral("NotFound"), QStringLiteral("No such document"));
    return found;
}

// Derives the whole status from the clock: step = elapsed / step_ms, clamped to the last step, or
// to FailStep for a failed document. With step_ms 500 and 3200 ms elapsed, step is 6, translating
// at 25%; from 7000 ms on it stays at 14, completed at 100%.
QJsonObject Documents::record(const QVariantMap& row)
{
    const qint64 created = row.value(QStringLiteral("created")).toLongLong();
    // At least 1, so a stored 0 or a missing pace cannot divide by zero.
    const qint64 stepMs = qMax<qint64>(1, row.value(QStringLiteral("step_ms")).toLongLong());
    const QString error = row.value(QStringLiteral("error")).toString();
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - created;
    const int lastStep = error.isEmpty() ? StepCount - 1 : FailStep;
    // A clock set back before created gives a negative elapsed, which clamps to step 0.
    const int step = static_cast<int>(qBound<qint64>(0, elapsed / stepMs, lastStep));
    QString status = QString::fromLatin1(Steps[step].status);
    QString completed;
    // A failed document shows its early steps until FailStep and then aborted at progress 5 with
    // its reason; with step_ms 500 that is from 1000 ms on.
    if (!error.isEmpty() && step == FailStep)
        status = QStringLiteral("aborted");
    // completed_time is the moment the last step was reached, not the time of this read: created
    // plus 14 step intervals, e.g. created + 7000 at 500 ms.
    if (error.isEmpty() && step == StepCount - 1)
        completed = timeText(created + stepMs * (StepCount - 1));
    return QJsonObject{{"file_id", row.value("id").toString()},
                       {"file_name", row.value("file_name").toString()},
                       {"source_type", row.value("source_type").toString()},
                       {"target_type", row.value("target_type").toString()},
                       {"source_lang", row.value("source_lang").toString()},
                       {"target_lang", row.value("target_lang").toString()},
                       {"progress", Steps[step].progress},
                       {"word_count", row.value("word_count").toInt()},
                       {"char_count", row.value("char_count").toInt()},
                       {"create_time", timeText(created)},
                       {"completed_time", completed},
                       {"trans_status", status},
                       {"error_message", status == QLatin1String("aborted") ? error : QString()}};
}

QJsonObject Documents::check(Call& call, const QString& userId)
{
    return record(row(call, userId));
}

// Every document of the user, newest first; rowid orders documents created in the same
// millisecond, so the order is stable between reads.
QJsonObject Documents::list(const QString& userId)
{
    QJsonArray files;
    const auto rows = m_store.query(QStringLiteral("SELECT %1 FROM documents WHERE user_id = ? "
                                                   "ORDER BY created DESC, rowid DESC")
                                        .arg(RecordColumns),
                                    {userId});
    for (const QVariantMap& row : rows)
        files.append(record(row));
    return QJsonObject{{"file_list", files}};
}

// row runs first, so a missing document gives NotFound instead of a delete that does nothing.
QJsonObject Documents::remove(Call& call, const QString& userId)
{
    const QVariantMap found = row(call, userId);
    m_store.exec(QStringLiteral("DELETE FROM documents WHERE id = ? AND user_id = ?"),
                 {found.value(QStringLiteral("id")), userId});
    return QJsonObject();
}

// Returns the translated file as base64 once the derived status is completed; a failed document
// stops at aborted and always answers NotReady.
QJsonObject Documents::load(Call& call, const QString& userId)
{
    const QVariantMap found = row(call, userId);
    if (record(found).value(QStringLiteral("trans_status")).toString() != QLatin1String("completed"))
        fail(QStringLiteral("NotReady"), QStringLiteral("The document is not translated yet"));
    // result is left out of RecordColumns, so it is fetched here alone, by an id row has already
    // matched to this user.
    const QByteArray result =
        m_store.queryOne(QStringLiteral("SELECT result FROM documents WHERE id = ?"), {found.value("id")})
            .value(QStringLiteral("result"))
            .toByteArray();
    return QJsonObject{{"file_name", found.value("file_name").toString()},
                       {"content_type", found.value("target_type").toString()},
                       {"target_base64", QString::fromLatin1(result.toBase64())}};
}
