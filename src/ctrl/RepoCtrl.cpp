/*
 * Loads and edits one kind of sentence repository through a RepoService and writes the results
 * into State, reaching the kind's State fields, setters and signals through the member pointers of
 * its Kind, so one class serves every kind. Each request is asynchronous: callbacks hold a weak
 * pointer to the controller and drop their result once it is gone, and most set a request and an
 * arrival retcode in State around the call. The repository list is paged with a small state
 * machine and a generation counter, while sentence pages follow State's current page. The
 * controller must be owned by a QSharedPointer, because every request calls sharedFromThis().
 */
#include "ctrl/RepoCtrl.h"

#include "service/RepoService.h"
#include "state/Hud.h"
#include "state/State.h"
#include "state/User.h"

#include <QDateTime>
#include <QWeakPointer>

#include <limits>

namespace {

// The code and the display name of a language as the service names it: the name
// index resolves it, else the code stays empty and the text is shown as received.
void resolveLanguage(const QString& given, QString* code, QString* shown)
{
    // A name found in the index gives that code, and the shown text becomes the language's "name"
    // in a Chinese interface, else its "enName". An unknown name leaves the code empty and the
    // shown text as received.
    State* state = State::instance();
    *shown = given;
    code->clear();
    const auto& index = state->languageNameIndex();
    const auto it = index.constFind(given);
    if (it == index.constEnd())
        return;
    *code = it.value();
    const QVariantMap language = state->textTransLangData().value(*code).toMap();
    *shown = language.value(state->isZhLanguage() ? QStringLiteral("name") : QStringLiteral("enName")).toString();
}

} // namespace

// A marker entry put after the last page of the list, so the view can tell that no further page
// exists.
const QString RepoCtrl::EndKey = QStringLiteral("$end");

RepoCtrl::RepoCtrl(const Kind& kind, QSharedPointer<RepoService> service, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_service(std::move(service))
{
}

// Clears the kind's current id and list, so State keeps no list once its controller is gone.
RepoCtrl::~RepoCtrl()
{
    State* state = State::instance();
    (state->*m_kind.curId).clear();
    (state->*m_kind.map).clear();
    m_service.reset();
}

// Forgets the chosen repository, then fetches the list again from its first page.
void RepoCtrl::mounted()
{
    (State::instance()->*m_kind.curId).clear();
    updateRepoList(true);
}

uint RepoCtrl::parseCreateTime(const QString& text)
{
    // Only the part before the first dot is parsed, so a fractional-seconds suffix does not make
    // parsing fail. Text without a dot is taken whole.
    const QString whole = text.section(QLatin1Char('.'), 0, 0);
    const QDateTime time = QDateTime::fromString(whole, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Empty or differently formatted text gives NoTime rather than an epoch value.
    if (!time.isValid())
        return NoTime;
    return uint(time.toSecsSinceEpoch());
}

QVariantMap RepoCtrl::baseEntry(const QVariantMap& record, bool withTime)
{
    QString sourceCode, targetCode, sourceShown, targetShown;
    resolveLanguage(record.value("src_lang").toString(), &sourceCode, &sourceShown);
    resolveLanguage(record.value("tgt_lang").toString(), &targetCode, &targetShown);
    // exchange joins the two shown names with an arrow; for example, "English" and "French" give
    // "English→French".
    QVariantMap entry{{"id", record.value("id").toString()},
                      {"name", record.value("name").toString()},
                      {"exchange", QStringLiteral("%1\u2192%2").arg(sourceShown, targetShown)},
                      {"sourceLang", sourceCode},
                      {"targetLang", targetCode},
                      {"reverse", record.value("reversible").toBool()},
                      {"sentences", QVariantMap()},
                      {"sentenceCount", 0}};
    // Only list pages ask for pageCount and createTime, so an entry made by addRepo carries
    // neither.
    if (withTime) {
        entry.insert("pageCount", 0);
        entry.insert("createTime", parseCreateTime(record.value("create_time").toString()));
    }
    return entry;
}

void RepoCtrl::updateRepoList(const bool& reset)
{
    // m_listState is 0 when idle, 1 while a next page is pending, 2 while a refresh is pending and
    // -1 once the last page has loaded. A second refresh during a pending one is dropped.
    // Otherwise a refresh always runs, even after the last page, and bumps the generation so that
    // answers to older requests are ignored.
    if (reset) {
        if (m_listState == 2)
            return;
        m_listState = 2;
        ++m_listGeneration;
    } else {
        // While a refresh is pending the page count is the old list's: a next page asked
        // now would skip pages of the new one. The view asks again once it has arrived.
        if (m_listState == -1 || m_listState == 1 || m_listState == 2)
            return;
        m_listState = 1;
    }
    // After a refresh's page 0 arrives, m_pagesLoaded is 1, so the next call asks for page 1.
    const int page = reset ? 0 : m_pagesLoaded;
    const int generation = m_listGeneration;
    const Kind& kind = m_kind;
    State::instance()->setRetcode(kind.listRequested);
    // The weak copy lets each callback notice that the controller has been destroyed meanwhile.
    QWeakPointer<RepoCtrl> weak = sharedFromThis();
    m_service->findRepo(User::instance()->userId, page, RepoPageSize,
                        [weak, &kind, reset, page, generation](bool ok, const QVariantMap& data) {
                            QSharedPointer<RepoCtrl> self = weak.toStrongRef();
                            // A page asked for before the latest refresh belongs to a list that is gone.
                            if (self && self->m_listGeneration != generation)
                                return;
                            State* state = State::instance();
                            state->setRetcode(kind.listArrived);
                            // The arrival retcode is set even when the controller is gone, so the
                            // view stops waiting.
                            if (!self)
                                return;
                            if (!ok) {
                                // A failure returns to idle with m_pagesLoaded unchanged, so the
                                // same page can be asked for again.
                                self->m_listState = 0;
                                return;
                            }
                            const QVariantMap& held = state->*kind.map;
                            const QVariantList content = data.value("content").toList();
                            QVariantMap bases;
                            for (const QVariant& item : content) {
                                const QVariantMap record = item.toMap();
                                const QString id = record.value("id").toString();
                                // Appended pages skip ids the list already holds. A refresh takes
                                // every row.
                                if (!reset && held.contains(id))
                                    continue;
                                bases.insert(id, baseEntry(record, true));
                            }
                            const bool last = data.value("last").toBool();
                            // The end marker follows the last page, except when a refresh finds no
                            // repositories at all; an empty list carries no marker.
                            if (last && (!reset || !content.isEmpty()))
                                bases.insert(EndKey, QVariantMap{{"id", EndKey}});
                            // Reaching the last page blocks further next-page requests until a
                            // refresh.
                            self->m_listState = last ? -1 : 0;
                            self->m_pagesLoaded = page + 1;
                            (state->*kind.setMap)(bases, !reset);
                        });
}

void RepoCtrl::updateRepoSentences(const QString& repoId, const bool& reset)
{
    State* state = State::instance();
    // Sentences are fetched only for a repository present in the kind's list.
    if (!(state->*m_kind.map).contains(repoId))
        return;
    // A reset goes back to the first page and announces the change through the kind's signal
    // before the request.
    if (reset) {
        state->*m_kind.sentPage = 0;
        emit(state->*m_kind.sentPageChange)();
    }
    // The page is read after any reset, so a reset always asks for page 0.
    const int page = state->*m_kind.sentPage;
    const Kind& kind = m_kind;
    state->setRetcode(kind.entriesRequested);
    QWeakPointer<RepoCtrl> weak = sharedFromThis();
    m_service->findRepoSent(repoId, page, SentPageSize, [weak, &kind, repoId, page](bool ok, const QVariantMap& data) {
        State* state = State::instance();
        state->setRetcode(kind.entriesArrived);
        if (!weak.toStrongRef() || !ok)
            return;
        // Each row keeps only id, source and target, as strings. Negative totals become 0 and
        // large ones are capped. With a page size of 10, for instance, at most 214748364 pages and
        // 2147483640 entries pass.
        QVariantList entries;
        for (const QVariant& item : data.value("content").toList()) {
            const QVariantMap record = item.toMap();
            entries.append(QVariantMap{{"id", record.value("id").toString()},
                                       {"target", record.value("target").toString()},
                                       {"source", record.value("source").toString()}});
        }
        // Bounded where they enter: an entry's number (page * page size + row) must stay an int.
        const int maxPages = std::numeric_limits<int>::max() / SentPageSize;
        (state->*kind.updateSentences)(repoId, page, entries,
                                       qBound(0, data.value("total_elements").toInt(), maxPages * SentPageSize),
                                       qBound(0, data.value("total_pages").toInt(), maxPages));
    });
}

void RepoCtrl::addRepo(const QString& name, const QString& sourceLang, const QString& targetLang,
                       const bool& reversible)
{
    const Kind& kind = m_kind;
    QWeakPointer<RepoCtrl> weak = sharedFromThis();
    // The new repository is inserted with the append flag that appended list pages use, keyed by
    // the id the service returns.
    m_service->addRepo(name, sourceLang, targetLang, reversible, [weak, &kind](bool ok, const QVariantMap& data) {
        if (!weak.toStrongRef() || !ok)
            return;
        const QVariantMap entry = baseEntry(data, false);
        (State::instance()->*kind.setMap)(QVariantMap{{entry.value("id").toString(), entry}}, true);
    });
}

void RepoCtrl::addRepoSent(const QString& repoId, const QString& source, const QString& target)
{
    QWeakPointer<RepoCtrl> weak = sharedFromThis();
    // After a successful add, the current sentence page is fetched again without a reset, so the
    // view stays on its page.
    m_service->addRepoSent(repoId, source, target, [weak, repoId](bool ok, const QVariantMap&) {
        QSharedPointer<RepoCtrl> self = weak.toStrongRef();
        if (self && ok)
            self->updateRepoSentences(repoId, false);
    });
}

void RepoCtrl::updateRepoSent(const QString& id, const QString& repoId, const QString& source,
                              const QString& target)
{
    State* state = State::instance();
    // The page is read when the edit is sent, and the answer updates the row on that page.
    const int page = state->*m_kind.sentPage;
    const Kind& kind = m_kind;
    state->setRetcode(kind.entriesRequested);
    QWeakPointer<RepoCtrl> weak = sharedFromThis();
    m_service->updateRepoSent(id, repoId, source, target,
                              [weak, &kind, id, repoId, source, target, page](bool ok, const QVariantMap&) {
                                  State* state = State::instance();
                                  state->setRetcode(kind.entriesArrived);
                                  if (weak.toStrongRef() && ok)
                                      (state->*kind.updateSentence)(repoId, page, id, source, target);
                              });
}

void RepoCtrl::deleteRepo(const QString& repoId, const QString& name, const QString& sourceLang,
                          const QString& targetLang, const bool& reversible)
{
    QWeakPointer<RepoCtrl> weak = sharedFromThis();
    // The question is styled text: the base's name is someone's input, shown as typed.
    const QString message =
        m_kind.deleteRepoName().arg(name.toHtmlEscaped()) + QLatin1Char('\n') + tr("删除后不可恢复");
    // Nothing is sent until the user confirms. The confirmation callback first checks that the
    // controller still exists.
    Hud::ask(
        m_kind.deleteRepoTitle(), message,
        [weak, repoId, name, sourceLang, targetLang, reversible]() {
            QSharedPointer<RepoCtrl> self = weak.toStrongRef();
            if (!self)
                return;
            self->m_service->deleteRepo(repoId, name, sourceLang, targetLang, reversible,
                                        [weak](bool ok, const QVariantMap& data) {
                                            QSharedPointer<RepoCtrl> self = weak.toStrongRef();
                                            // The list is refreshed from its first page only when
                                            // the service reports a true value, not on transport
                                            // success alone.
                                            if (self && ok && data.value("value").toBool())
                                                self->updateRepoList(true);
                                        });
        },
        nullptr, m_kind.window);
}

void RepoCtrl::deleteRepoSent(const QString& id, const QString& repoId, const QString& source,
                              const QString& target)
{
    // The page is fixed when the question is shown. The request retcode is set only after the user
    // confirms.
    const int page = State::instance()->*m_kind.sentPage;
    const Kind& kind = m_kind;
    QWeakPointer<RepoCtrl> weak = sharedFromThis();
    Hud::ask(
        m_kind.deleteSentTitle(), m_kind.deleteSentMessage(),
        [weak, &kind, id, repoId, source, target, page]() {
            QSharedPointer<RepoCtrl> self = weak.toStrongRef();
            if (!self)
                return;
            State::instance()->setRetcode(kind.entriesRequested);
            self->m_service->deleteRepoSent(
                id, repoId, source, target, [weak, &kind, id, repoId, page](bool ok, const QVariantMap& data) {
                    State* state = State::instance();
                    state->setRetcode(kind.entriesArrived);
                    QSharedPointer<RepoCtrl> self = weak.toStrongRef();
                    if (!self || !ok || !data.value("value").toBool())
                        return;
                    // removeSentences returns how many rows remain on that page. When none remain
                    // and the view still shows that page, the page is fetched again.
                    const int left = (state->*kind.removeSentences)(repoId, page, id);
                    if (left == 0 && page == state->*kind.sentPage)
                        self->updateRepoSentences(repoId, false);
                });
        },
        nullptr, m_kind.window);
}
