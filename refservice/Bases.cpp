/*
 * Serves each user's term bases and sentence bases, which are stored in two tables that the
 * constructor creates: a repos table of bases and a repo_entries table of their source/target
 * pairs. install registers seven "/api/memory/" envelope paths for each kind. Every handler first
 * resolves the caller with Accounts::userForSession and answers sessionOut when that is empty.
 * Every handler that reads or changes entries then checks through ownRepo that the base belongs to
 * that user and is of the path's kind. termPairs and sentenceExamples read the same tables through
 * directedEntries. sentenceExamples ranks sentence pairs with similarity, a score built from
 * shared character pairs.
 */
#include "Bases.h"

#include "Accounts.h"
#include "Languages.h"
#include "Router.h"
#include "Store.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <algorithm>

namespace {

// A missing key or a non-string value yields an empty string, so callers see it as an empty field
// or an id that matches no row.
QString str(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// This text is what repos.kind stores and what every query filters on, so a base added on a term
// path never shows up on the sentence paths, and the reverse.
QString kindName(Bases::Kind kind)
{
    return kind == Bases::Term ? QStringLiteral("term") : QStringLiteral("sentence");
}

// Languages go out as lower-cased English names, which the client resolves to codes.
QJsonObject repoRecord(const QVariantMap& row)
{
    // "reversible" is stored as the integer 0 or 1 and goes out as a JSON bool; "created" is
    // milliseconds since the epoch, rendered in local time with milliseconds, so 1 ms past a whole
    // second ends in ".001".
    return QJsonObject{
        {"id", row.value("id").toString()},
        {"name", row.value("name").toString()},
        {"src_lang", Languages::lowerEnglishName(row.value("src_lang").toString())},
        {"tgt_lang", Languages::lowerEnglishName(row.value("tgt_lang").toString())},
        {"reversible", row.value("reversible").toInt() != 0},
        {"create_time",
         QDateTime::fromMSecsSinceEpoch(row.value("created").toLongLong()).toString("yyyy-MM-dd HH:mm:ss.zzz")}};
}

// Only the id and the pair go out; repo_id and created stay in the table.
QJsonObject entryRecord(const QVariantMap& row)
{
    return QJsonObject{{"id", row.value("id").toString()},
                       {"source", row.value("source").toString()},
                       {"target", row.value("target").toString()}};
}

// A missing "page" reads as -1 and a missing "size" as 0, so both fail the check. {"page": 0,
// "size": 20} passes, while a size of 0 or 1001 is refused.
bool readPage(const Call& call, int* number, int* size)
{
    const QJsonObject page = call.json.value(QStringLiteral("page")).toObject();
    *number = page.value("page").toInt(-1);
    *size = page.value("size").toInt();
    return *number >= 0 && *size > 0 && *size <= 1000;
}

EnvelopeReply badRequest(const QString& message)
{
    return EnvelopeReply::refuse(message);
}

// The same refusal is sent whether the base does not exist, belongs to another user or is of the
// other kind.
EnvelopeReply notFound()
{
    return EnvelopeReply::refuse(QStringLiteral("No such base"));
}

} // namespace

// IF NOT EXISTS lets a new Bases open a store that already has these tables and keep their rows;
// the two indexes follow the filters and orderings the queries below use.
Bases::Bases(Store& store, Accounts& accounts)
    : m_store(store)
    , m_accounts(accounts)
{
    m_store.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS repos (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, kind TEXT NOT NULL, "
        "name TEXT, src_lang TEXT, tgt_lang TEXT, reversible INTEGER, created INTEGER);"
        "CREATE INDEX IF NOT EXISTS repos_user ON repos (user_id, kind, created);"
        "CREATE TABLE IF NOT EXISTS repo_entries (id TEXT PRIMARY KEY, repo_id TEXT NOT NULL, source TEXT, "
        "target TEXT, created INTEGER);"
        "CREATE INDEX IF NOT EXISTS repo_entries_repo ON repo_entries (repo_id, created);"));
}

void Bases::install(Router& router)
{
    const QString base = QStringLiteral("/api/memory/");
    // One row per kind names the seven path suffixes, and the loop turns each row into seven
    // routes. Each lambda captures this, so the Bases must live as long as the router can call it.
    struct Paths
    {
        Kind kind;
        const char* findRepo;
        const char* findEntries;
        const char* addRepo;
        const char* addEntry;
        const char* deleteRepo;
        const char* deleteEntry;
        const char* updateEntry;
    };
    const Paths table[] = {
        {Term, "findTermRepoByUserIdByPage", "findTermPhraseByRepoIdByPage", "addTermRepo", "addTermPhrase",
         "deleteTermRepo", "deleteTermPhrase", "updateTermPhrase"},
        {Sentence, "findTmRepoByUserIdByPage", "findTmSentByRepoIdByPage", "addTmRepo", "addTmSent", "deleteTmRepo",
         "deleteTmSent", "updateTmSent"},
    };
    for (const Paths& p : table) {
        const Kind k = p.kind;
        router.envelope(base + p.findRepo, [this, k](Call& c) { return findRepos(k, c); });
        router.envelope(base + p.findEntries, [this, k](Call& c) { return findEntries(k, c); });
        router.envelope(base + p.addRepo, [this, k](Call& c) { return addRepo(k, c); });
        router.envelope(base + p.addEntry, [this, k](Call& c) { return addEntry(k, c); });
        router.envelope(base + p.deleteRepo, [this, k](Call& c) { return deleteRepo(k, c); });
        router.envelope(base + p.deleteEntry, [this, k](Call& c) { return deleteEntry(k, c); });
        router.envelope(base + p.updateEntry, [this, k](Call& c) { return updateEntry(k, c); });
    }
}

// id, owner and kind must all match, so a base id used with the wrong kind's path gives an empty
// map, just like a foreign or unknown id.
QVariantMap Bases::ownRepo(Kind kind, const QString& userId, const QString& repoId)
{
    return m_store.queryOne(QStringLiteral("SELECT * FROM repos WHERE id = ? AND user_id = ? AND kind = ?"),
                            {repoId, userId, kindName(kind)});
}

EnvelopeReply Bases::findRepos(Kind kind, Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    int number = 0;
    int size = 0;
    if (!readPage(call, &number, &size))
        return badRequest(QStringLiteral("Invalid page"));
    // Only the session's own bases, whatever "value" names.
    qint64 total = 0;
    QJsonArray content;
    for (const QVariantMap& row : m_store.page(QStringLiteral("*"), QStringLiteral("repos WHERE user_id = ? AND kind = ?"),
                                               QStringLiteral("created, rowid"), {user.value("id"), kindName(kind)},
                                               number, size, &total))
        content.append(repoRecord(row));
    return EnvelopeReply::ok(pageObject(content, number, size, total, false));
}

EnvelopeReply Bases::findEntries(Kind kind, Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    int number = 0;
    int size = 0;
    if (!readPage(call, &number, &size))
        return badRequest(QStringLiteral("Invalid page"));
    // Here the envelope value is the bare base id, not an object. Ownership is checked before any
    // paging, so a foreign base gives notFound rather than an empty page.
    const QString repoId = call.value().toString();
    if (ownRepo(kind, user.value("id").toString(), repoId).isEmpty())
        return notFound();
    qint64 total = 0;
    QJsonArray content;
    for (const QVariantMap& row : m_store.page(QStringLiteral("*"), QStringLiteral("repo_entries WHERE repo_id = ?"),
                                               QStringLiteral("created, rowid"), {repoId}, number, size, &total))
        content.append(entryRecord(row));
    return EnvelopeReply::ok(pageObject(content, number, size, total, false));
}

EnvelopeReply Bases::addRepo(Kind kind, Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    // name is stored trimmed. The two language values must be known to Languages::find and are
    // stored as sent, while repoRecord turns them into lower-cased English names on the way out.
    const QJsonObject v = call.value().toObject();
    const QString name = str(v, "name").trimmed();
    if (name.isEmpty())
        return badRequest(QStringLiteral("The name is empty"));
    const QString source = str(v, "src_lang");
    const QString target = str(v, "tgt_lang");
    if (!Languages::find(source) || !Languages::find(target))
        return badRequest(QStringLiteral("Unsupported language pair %1-%2").arg(source, target));
    // The base belongs to whoever the session names, whatever "user_id" says.
    const QVariantMap row{{"id", randomHex(12)},
                          {"name", name},
                          {"src_lang", source},
                          {"tgt_lang", target},
                          {"reversible", v.value("reversible").toBool() ? 1 : 0},
                          {"created", QDateTime::currentMSecsSinceEpoch()}};
    m_store.exec(QStringLiteral("INSERT INTO repos (id, user_id, kind, name, src_lang, tgt_lang, reversible, created) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {row.value("id"), user.value("id"), kindName(kind), name, source, target, row.value("reversible"),
                  row.value("created")});
    return EnvelopeReply::ok(repoRecord(row));
}

// The entry an add or update carries, in a base of the caller's own; false with the
// refusal to send otherwise.
bool Bases::readEntry(Kind kind, Call& call, Entry* entry, EnvelopeReply* refusal)
{
    // The checks run in order: session, then ownership, then blank text. A blank pair aimed at
    // someone else's base therefore gets notFound. Source and target are stored untrimmed;
    // trimming only decides emptiness.
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty()) {
        *refusal = EnvelopeReply::sessionOut();
        return false;
    }
    const QJsonObject v = call.value().toObject();
    entry->id = str(v, "id");
    entry->repoId = str(v, "repo_id");
    entry->source = str(v, "source");
    entry->target = str(v, "target");
    if (ownRepo(kind, user.value("id").toString(), entry->repoId).isEmpty()) {
        *refusal = notFound();
        return false;
    }
    if (entry->source.trimmed().isEmpty() || entry->target.trimmed().isEmpty()) {
        *refusal = badRequest(QStringLiteral("The source or the target is empty"));
        return false;
    }
    return true;
}

EnvelopeReply Bases::addEntry(Kind kind, Call& call)
{
    Entry entry;
    EnvelopeReply refusal;
    if (!readEntry(kind, call, &entry, &refusal))
        return refusal;
    // A fresh id is made, so any "id" the caller sends is ignored on add.
    const QVariantMap row{{"id", randomHex(12)}, {"source", entry.source}, {"target", entry.target}};
    m_store.exec(QStringLiteral("INSERT INTO repo_entries (id, repo_id, source, target, created) VALUES (?, ?, ?, ?, ?)"),
                 {row.value("id"), entry.repoId, entry.source, entry.target, QDateTime::currentMSecsSinceEpoch()});
    return EnvelopeReply::ok(entryRecord(row));
}

EnvelopeReply Bases::deleteRepo(Kind kind, Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QString repoId = str(call.value().toObject(), "id");
    // An unknown or foreign base is answered ok(false), not a refusal. The entries are removed
    // before their base.
    if (ownRepo(kind, user.value("id").toString(), repoId).isEmpty())
        return EnvelopeReply::ok(false);
    m_store.exec(QStringLiteral("DELETE FROM repo_entries WHERE repo_id = ?"), {repoId});
    m_store.exec(QStringLiteral("DELETE FROM repos WHERE id = ?"), {repoId});
    return EnvelopeReply::ok(true);
}

EnvelopeReply Bases::deleteEntry(Kind kind, Call& call)
{
    const QVariantMap user = m_accounts.userForSession(call);
    if (user.isEmpty())
        return EnvelopeReply::sessionOut();
    const QJsonObject v = call.value().toObject();
    const QString repoId = str(v, "repo_id");
    if (ownRepo(kind, user.value("id").toString(), repoId).isEmpty())
        return EnvelopeReply::ok(false);
    // The repo_id condition keeps an entry id from another base from matching; the reply is true
    // only when a row was really deleted.
    m_store.exec(QStringLiteral("DELETE FROM repo_entries WHERE id = ? AND repo_id = ?"), {str(v, "id"), repoId});
    return EnvelopeReply::ok(m_store.changes() > 0);
}

EnvelopeReply Bases::updateEntry(Kind kind, Call& call)
{
    Entry entry;
    EnvelopeReply refusal;
    if (!readEntry(kind, call, &entry, &refusal))
        return refusal;
    // Matching on both id and repo_id means an update can neither move an entry between bases nor
    // touch an entry of a base the caller does not own.
    m_store.exec(QStringLiteral("UPDATE repo_entries SET source = ?, target = ? WHERE id = ? AND repo_id = ?"),
                 {entry.source, entry.target, entry.id, entry.repoId});
    if (m_store.changes() == 0)
        return EnvelopeReply::refuse(QStringLiteral("No such entry"));
    return EnvelopeReply::ok(entryRecord({{"id", entry.id}, {"source", entry.source}, {"target", entry.target}}));
}

QList<QVariantMap> Bases::directedEntries(Kind kind, const QString& userId, const QString& from, const QString& to)
{
    // A reversible base also serves the opposite direction, with its pairs swapped.
    return m_store.query(
        QStringLiteral("SELECT r.name AS repo_name, "
                       "CASE WHEN r.src_lang = ? AND r.tgt_lang = ? THEN e.source ELSE e.target END AS source, "
                       "CASE WHEN r.src_lang = ? AND r.tgt_lang = ? THEN e.target ELSE e.source END AS target "
                       "FROM repo_entries e JOIN repos r ON r.id = e.repo_id "
                       "WHERE r.user_id = ? AND r.kind = ? AND ((r.src_lang = ? AND r.tgt_lang = ?) "
                       "OR (r.reversible = 1 AND r.src_lang = ? AND r.tgt_lang = ?)) "
                       "ORDER BY r.created, r.rowid, e.created, e.rowid"),
        {from, to, from, to, userId, kindName(kind), from, to, to, from});
}

QVector<QPair<QString, QString>> Bases::termPairs(const QString& userId, const QString& from, const QString& to)
{
    QVector<QPair<QString, QString>> pairs;
    // Equal languages or no user give no pairs, so no base is read.
    if (userId.isEmpty() || from == to)
        return pairs;
    for (const QVariantMap& row : directedEntries(Term, userId, from, to)) {
        const QString source = row.value("source").toString().trimmed();
        // Pairs with a blank source are dropped; a blank target is kept as an empty replacement.
        if (!source.isEmpty())
            pairs.append({source, row.value("target").toString().trimmed()});
    }
    // Longest first, so that a longer term wins over one it contains; otherwise the
    // older pair first.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return pairs;
}

double Bases::similarity(const QString& a, const QString& b)
{
    const QString x = a.trimmed().toLower();
    const QString y = b.trimmed().toLower();
    // Two empty texts score 0, not 1; texts that differ and are shorter than two characters have
    // no pair to compare and also score 0.
    if (x == y)
        return x.isEmpty() ? 0.0 : 1.0;
    if (x.size() < 2 || y.size() < 2)
        return 0.0;
    QHash<QString, int> pairs;
    // x's pairs are counted as a multiset, and each match in y uses one up. For "aa" against "aaa"
    // that gives 1 common pair out of 1 + 2, so the score is 2/3.
    for (int i = 0; i + 1 < x.size(); ++i)
        ++pairs[x.mid(i, 2)];
    int common = 0;
    for (int i = 0; i + 1 < y.size(); ++i) {
        auto it = pairs.find(y.mid(i, 2));
        if (it != pairs.end() && *it > 0) {
            --*it;
            ++common;
        }
    }
    // Example: "night" and "nacht" share only "ht" among 4 + 4 pairs, so the score is 2*1/8 =
    // 0.25. Lengths are counted in UTF-16 code units.
    return 2.0 * common / double(x.size() - 1 + y.size() - 1);
}

QJsonArray Bases::sentenceExamples(const QString& userId, const QString& text, const QString& from,
                                   const QString& to, int limit)
{
    // Below this a pair says too little about the text to be worth showing.
    constexpr double MinScore = 0.5;
    struct Match
    {
        double score;
        QVariantMap row;
    };
    QVector<Match> matches;
    // A limit of zero or less, equal languages or no user return an empty list.
    if (userId.isEmpty() || from == to || limit <= 0)
        return {};
    for (const QVariantMap& row : directedEntries(Sentence, userId, from, to)) {
        const double score = similarity(text, row.value("source").toString());
        if (score >= MinScore)
            matches.append({score, row});
    }
    // A stable sort keeps base/entry order among equal scores, so older pairs win ties.
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.score > b.score; });
    QJsonArray list;
    for (int i = 0; i < matches.size() && i < limit; ++i) {
        // The score is rounded to four decimals: 0.666666 becomes 6667/10000 = 0.6667. The same
        // value is given to the example and to its single translation.
        const double score = qRound(matches.at(i).score * 10000) / 10000.0;
        const QVariantMap& row = matches.at(i).row;
        list.append(QJsonObject{{"source", row.value("source").toString()},
                                {"score", score},
                                {"trans_list", QJsonArray{QJsonObject{{"text", row.value("target").toString()},
                                                                      {"score", score},
                                                                      {"repo_name", row.value("repo_name").toString()}}}}});
    }
    return list;
}
