/*
 * Serves one JSON path that dispatches on the header's "fn" to registered functions, and four
 * envelope paths for a per-user translation history table. The constructor creates the table and
 * registers three built-in functions; install then binds the paths on the router. imt wraps a
 * function's members, or the Failure it throws, in a header with ret_code and a fresh request id.
 * Each history call first resolves the user from the session and scopes its SQL to that user's id.
 */
#include "Translation.h"

#include "Accounts.h"
#include "Languages.h"
#include "Router.h"
#include "Store.h"
#include "TextEngine.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace {

// The members are copied first, so a function's own "header" or "message" keys are overwritten.
// Each answer gets a new random UUID as 32 hex digits without braces or dashes.
QJsonObject answer(const QString& retCode, const QString& message, const QJsonObject& members = {})
{
    QJsonObject object = members;
    object.insert("header", QJsonObject{{"ret_code", retCode},
                                        {"request_id", QUuid::createUuid().toString(QUuid::Id128)}});
    object.insert("message", message);
    return object;
}

// Language columns pass through Languages::lowerEnglishName, the integer flag becomes a boolean,
// and the "created" column is sent as "create_time".
QJsonObject historyEntry(const QVariantMap& row)
{
    return QJsonObject{{"id", row.value("id").toString()},
                       {"user_id", row.value("user_id").toString()},
                       {"src_lang", Languages::lowerEnglishName(row.value("src_lang").toString())},
                       {"tgt_lang", Languages::lowerEnglishName(row.value("tgt_lang").toString())},
                       {"type", row.value("type").toString()},
                       {"human_modified", row.value("human_modified").toInt() != 0},
                       {"src_text", row.value("src_text").toString()},
                       {"tgt_text", row.value("tgt_text").toString()},
                       {"create_time", row.value("created").toLongLong()}};
}

// Shared by paging and fetch; it matches the keys historyEntry reads and leaves out both segment
// lists.
const QString HistoryColumns = QStringLiteral(
    "id, user_id, src_lang, tgt_lang, type, human_modified, src_text, tgt_text, created");

} // namespace

Translation::Translation(Store& store, Accounts& accounts)
    : m_store(store)
    , m_accounts(accounts)
{
    // The schema is created idempotently on each construction; the (user_id, created) index backs
    // the per-user, newest-first paging.
    m_store.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS trans_history (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, src_lang TEXT, "
        "tgt_lang TEXT, type TEXT, human_modified INTEGER, src_text TEXT, src_segment_list TEXT, tgt_text TEXT, "
        "tgt_segment_list TEXT, created INTEGER);"
        "CREATE INDEX IF NOT EXISTS trans_history_user ON trans_history (user_id, created);"));

    // The language lists are public: their header carries only "fn".
    addFunction(QStringLiteral("support_lang"), [this](Call& c) { return supportLang(c); }, false);
    // The default needsSession is true, so imt checks the session before these run.
    addFunction(QStringLiteral("text_analysis"), [this](Call& c) { return textAnalysis(c); });
    addFunction(QStringLiteral("auto_translation"), [this](Call& c) { return autoTranslation(c); });
}

// Registering the same fn again replaces the earlier entry, since QHash::insert overwrites.
void Translation::addFunction(const QString& fn, Function function, bool needsSession)
{
    m_functions.insert(fn, Entry{std::move(function), needsSession});
}

void Translation::install(Router& router)
{
    // Only this path answers plain JSON through imt; the history paths use the envelope form and
    // return EnvelopeReply.
    router.json(QStringLiteral("/api/imt"), [this](Call& c) { return imt(c); });
    router.envelope(QStringLiteral("/api/transtask/addTransHistory"), [this](Call& c) { return addTransHistory(c); });
    router.envelope(QStringLiteral("/api/transtask/findTransHistoryByUserIdByPage"),
                    [this](Call& c) { return findTransHistoryByPage(c); });
    router.envelope(QStringLiteral("/api/transtask/fetchTransHistory"), [this](Call& c) { return fetchTransHistory(c); });
    router.envelope(QStringLiteral("/api/transtask/deleteTransHistory"),
                    [this](Call& c) { return deleteTransHistory(c); });
}

// An unknown fn is reported before the session check, and a session failure before the function
// runs. Only Failure is caught; any other exception propagates out of this method.
QJsonObject Translation::imt(Call& call)
{
    const QString fn = call.header().value("fn").toString();
    const auto entry = m_functions.constFind(fn);
    if (entry == m_functions.cend())
        return answer(QStringLiteral("UnknownFunction"), QStringLiteral("Unknown function: %1").arg(fn));
    if (entry->needsSession && m_accounts.userForSession(call).isEmpty())
        return answer(QStringLiteral("Session-Out"), QStringLiteral("Session expired"));
    try {
        return answer(QStringLiteral("succ"), QString(), entry->function(call));
    } catch (const Failure& failure) {
        return answer(failure.retCode, failure.message);
    }
}

// An unrecognised "type" throws Failure, which imt turns into an InvalidParam answer.
QJsonObject Translation::supportLang(Call& call)
{
    QJsonObject members;
    if (!Languages::supportLang(call.json.value("type").toString(), &members))
        throw Failure{QStringLiteral("InvalidParam"), QStringLiteral("Unknown language list type")};
    return members;
}

// The language is detected on the raw text, which is then merged using that language's spacing if
// asked. The sentence offsets refer to the returned "text", not to the input.
QJsonObject Translation::textAnalysis(Call& call)
{
    QString text = call.json.value("text").toString();
    const QString language = TextEngine::detect(text);
    if (call.json.value("normalize").toObject().value("merge_broken_line").toBool())
        text = TextEngine::mergeBrokenLines(text, Languages::spaced(language));
    QJsonArray list;
    for (const TextEngine::Sentence& sentence : TextEngine::split(text))
        list.append(QJsonObject{{"str", text.mid(sentence.start, sentence.len)},
                                {"start", sentence.start},
                                {"len", sentence.len}});
    return QJsonObject{{"language", language}, {"text", text}, {"sentence_list", list}};
}

QJsonObject Translation::autoTranslation(Call& call)
{
    const QJsonObject source = call.json.value("source").toObject();
    const QString from = source.value("lang").toString();
    const QString to = call.json.value("target").toObject().value("lang").toString();
    // Both codes must be known to Languages and must differ. A code Languages accepts but
    // TextEngine's table lacks still comes back untranslated, and a non-string entry in text_list
    // becomes an empty string that translate returns unchanged.
    if (!Languages::find(from) || !Languages::find(to) || from == to)
        throw Failure{QStringLiteral("InvalidParam"), QStringLiteral("Unsupported language pair %1-%2").arg(from, to)};
    TextEngine::Terms terms;
    // Without an installed lookup, translations use the table only; terms are fetched once and
    // applied to every sentence.
    if (m_termLookup)
        terms = m_termLookup(m_accounts.userForSession(call).value("id").toString(), from, to);
    QJsonArray out;
    for (const QJsonValue& sentence : source.value("text_list").toArray())
        out.append(TextEngine::translate(sentence.toString(), from, to, terms));
    return QJsonObject{{"auto_translation", out}};
}

// The owner comes from the session. "type" defaults to "text", each segment list is stored as
// compact JSON array text (a missing key gives "[]"), and the reply echoes the stored fields with
// the new id and time.
EnvelopeReply Translation::addTransHistory(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QJsonObject v = call.value().toObject();
    const QString sourceText = v.value("src_text").toString();
    if (sourceText.isEmpty())
        return EnvelopeReply::refuse(QStringLiteral("The source text is empty"));
    // The entry belongs to whoever the session names, whatever "user_id" says.
    const QString userId = user.value("id").toString();
    auto listText = [&v](const char* key) {
        return QString::fromUtf8(QJsonDocument(v.value(QLatin1String(key)).toArray()).toJson(QJsonDocument::Compact));
    };
    const QString id = randomHex(12);
    // Milliseconds since the epoch, the value paging sorts by and historyEntry returns as
    // create_time.
    const qint64 created = QDateTime::currentMSecsSinceEpoch();
    m_store.exec(QStringLiteral("INSERT INTO trans_history (id, user_id, src_lang, tgt_lang, type, human_modified, "
                                "src_text, src_segment_list, tgt_text, tgt_segment_list, created) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, userId, v.value("src_lang").toString(), v.value("tgt_lang").toString(),
                  v.value("type").toString(QStringLiteral("text")), v.value("human_modified").toBool() ? 1 : 0,
                  sourceText, listText("src_segment_list"), v.value("tgt_text").toString(), listText("tgt_segment_list"),
                  created});
    return EnvelopeReply::ok(QJsonObject{{"id", id},
                                         {"user_id", userId},
                                         {"src_lang", v.value("src_lang").toString()},
                                         {"tgt_lang", v.value("tgt_lang").toString()},
                                         {"type", v.value("type").toString(QStringLiteral("text"))},
                                         {"human_modified", v.value("human_modified").toBool()},
                                         {"src_text", sourceText},
                                         {"tgt_text", v.value("tgt_text").toString()},
                                         {"create_time", created}});
}

EnvelopeReply Translation::findTransHistoryByPage(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QJsonObject page = call.json.value("page").toObject();
    const int number = page.value("page").toInt();
    const int size = page.value("size").toInt();
    // A negative page number or a size outside 1..1000 is refused before any query; Store::page
    // fills total, which goes to pageObject with the rows.
    if (number < 0 || size <= 0 || size > 1000)
        return EnvelopeReply::refuse(QStringLiteral("Invalid page"));
    // Only the session's own entries, whatever "value" names.
    qint64 total = 0;
    // Newest first; the rowid breaks ties between entries of the same millisecond.
    const auto rows = m_store.page(HistoryColumns, QStringLiteral("trans_history WHERE user_id = ?"),
                                   QStringLiteral("created DESC, rowid DESC"), {user.value("id")}, number, size,
                                   &total);
    QJsonArray content;
    for (const QVariantMap& row : rows)
        content.append(historyEntry(row));
    return EnvelopeReply::ok(pageObject(content, number, size, total, true));
}

EnvelopeReply Translation::fetchTransHistory(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    // Both id and owner must match, so another user's id gets the same refusal as a missing one.
    const QVariantMap row = m_store.queryOne(
        QStringLiteral("SELECT %1 FROM trans_history WHERE id = ? AND user_id = ?").arg(HistoryColumns),
        {call.value().toString(), user.value("id").toString()});
    if (row.isEmpty())
        return EnvelopeReply::refuse(QStringLiteral("No such history entry"));
    return EnvelopeReply::ok(historyEntry(row));
}

EnvelopeReply Translation::deleteTransHistory(Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    // The delete is limited to the owner, so a zero change count covers both a missing id and
    // another user's entry.
    m_store.exec(QStringLiteral("DELETE FROM trans_history WHERE id = ? AND user_id = ?"),
                 {call.value().toObject().value("id").toString(), user.value("id").toString()});
    if (m_store.changes() == 0)
        return EnvelopeReply::refuse(QStringLiteral("No such history entry"));
    return EnvelopeReply::ok();
}
