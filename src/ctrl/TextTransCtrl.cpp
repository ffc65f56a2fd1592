/*
 * Drives the text-translation view through the State singleton: it debounces typed input, sends
 * translations, merges the returned segments into a result with index spans, and uploads each new
 * source and result pair to history. History pages load on demand into State, with rows skipped by
 * id and long rows clipped, their full text kept in local storage or fetched again on copy.
 * Sentence, span and live-input suggestions come from the same service, each checked against a
 * revision counter so answers for outdated input are dropped. Callbacks hold a weak pointer from
 * sharedFromThis, and history replies also carry an account epoch, so replies arriving after
 * destruction or sign-out do nothing.
 */
#include "ctrl/TextTransCtrl.h"

#include "ctrl/GlobalCtrl.h"
#include "service/TextTransService.h"
#include "state/State.h"
#include "state/User.h"
#include "storage/TextTransStorage.h"
#include "util/Debounce.h"
#include "util/SuggestUtil.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Candidates per page: a request for p pages counts as full, so may have more, at p * 9
// candidates, e.g. 18 for the first two pages.
constexpr int CandidatesPerPage = 9;
// The dynamic suggestion asks for the first two pages of candidates.
constexpr int FirstCandidatePages = 2;
// Used when the window font map gives no "transInputHeight" or a value of zero or less.
constexpr int DefaultLineHeight = 26;
// On destruction the history held in State is cut to its first 20 rows.
constexpr int HistoryKeptOnRelease = 20;
constexpr int HistoryPageSize = 20;
// On later history pages, a source over 128 characters shows as its first 128 plus "..." with the
// result emptied; a result over 128 is emptied.
constexpr int HistoryClipLength = 128;
// A non-forced reset reloads history only after more than 5 uploads, i.e. on the 6th.
constexpr int HistoryReloadAfterUploads = 5;
// Set on State before a history-detail request leaves; the companion value is set when its reply
// arrives, whatever the outcome.
constexpr int RetcodeHistoryFetching = 1001;
constexpr int RetcodeHistoryFetched = 1000;
// Id of the marker row appended once, after the last history page.
const QString EndRowId = QStringLiteral("$end");

// Lowercased "enName" of a language code in the language map, or an empty string when the code or
// field is missing.
QString englishName(const QVariantMap& langs, const QString& code)
{
    return langs.value(code).toMap().value(QStringLiteral("enName")).toString().toLower();
}

} // namespace

// The three debounces are raw pointers owned here and deleted in the destructor.
TextTransCtrl::TextTransCtrl(QObject* parent)
    : QObject(parent)
    , m_typingDebounce(new Debounce(TextTransCtrl::TypingDelayMs))
    , m_historyDebounce(new Debounce(TextTransCtrl::HistoryDelayMs))
    , m_suggestDebounce(new Debounce(TextTransCtrl::SuggestDelayMs))
    , m_service(new TextTransService())
    , m_lastUpload{QString(), QString(), QString()}
{
    State* state = State::instance();
    state->setTextTransStatus(0);
    state->setTextTransSourceLang(QStringLiteral("auto"));
    // Sign-out and session expiry announce themselves as a change of the signed-in state.
    connect(state, &State::userLoginedChange, this, [this]() {
        if (User::instance()->isSessionEmpty())
            forgetAccount();
    });
}

// Called on sign-out or session expiry; resets everything history keeps per account.
void TextTransCtrl::forgetAccount()
{
    // Answers to what the previous account asked for are dropped by the epoch; an upload
    // still waiting would go out under the next account's session.
    ++m_accountEpoch;
    m_historyDebounce->clear();
    m_historyIds.clear();
    m_historyState = 0;
    m_historyAdded = 0;
    // Emptied so the first text the next account translates is uploaded even if it repeats the
    // last one.
    m_lastUpload = {QString(), QString(), QString()};
}

// With the count at zero, a translation reply arriving during teardown shows nothing.
TextTransCtrl::~TextTransCtrl()
{
    m_translating = 0;
    // A history upload still waiting is lost with its debounce.
    delete m_typingDebounce;
    delete m_historyDebounce;
    delete m_suggestDebounce;
    m_service.reset();
    // Trimmed from the end, so the newest rows stay, e.g. 45 rows become 20.
    QVariantList& history = State::instance()->m_textTransHistory;
    while (history.size() > HistoryKeptOnRelease)
        history.removeLast();
}

void TextTransCtrl::mounted()
{
    // The history load is forced, so it runs regardless of the upload count.
    supportLang(false);
    refreshTransHistory(true, true);
}

// Loads the translation and suggestion language maps; force makes it reload even when a list is
// already held.
void TextTransCtrl::supportLang(bool force)
{
    State* state = State::instance();
    // The default map holds three keys; more means a list has arrived.
    if (!force && state->textTransLangData().size() > 3)
        return;
    // Both handlers hold nothing of the controller: a map that arrives is always kept.
    // The service's own force stays false, so a forced load still takes a fresh cache.
    m_service->supportLang(
        [](bool ok, const QVariantMap& langs) {
            if (!ok)
                return;
            State* state = State::instance();
            state->setTextTransLangData(langs);
            state->setTextTransSourceLang(QStringLiteral("auto"));
            state->setTextTransTargetLang(QStringLiteral("en"));
            state->m_textTransSourceLangAutoUpdate = true;
            // History rows show language names from the new map.
            emit state->textTransHistoryChange(0);
        },
        false);
    // The suggestion language map loads on its own; a failed load keeps the map held before.
    m_service->suggestSurpportLang([](bool ok, const QVariantMap& langs) {
        if (ok)
            State::instance()->setTextTransSugLangData(langs);
    });
}

// typing routes the request through the typing debounce; otherwise it goes out at once.
// mergeBrokenLine is passed to the service and decides whether the service's cleaned source
// replaces the shown text.
void TextTransCtrl::translation(const QString& text, const QString& sourceLang, const QString& targetLang,
                                bool typing, bool mergeBrokenLine)
{
    State* state = State::instance();
    QWeakPointer<TextTransCtrl> weak = sharedFromThis();

    // Examples and span translations of the older text must not show any more.
    ++m_sourceRevision;
    m_service->cancelSuggestions();

    // Whitespace-only input counts as empty: the status and result are cleared at once.
    if (text.trimmed().isEmpty()) {
        state->setTextTransStatus(0);
        state->setTextTransResult(QString());
        // A translation still in flight is left to answer; the zero count drops its reply.
        if (typing) {
            if (m_translating > 0) {
                state->setTextTransStatus(0);
                m_service->cancelDynamicSuggest();
                m_translating = 0;
            }
            // The clearing is also run through the typing debounce, zeroing the count and status
            // once more when it fires.
            m_typingDebounce->call([weak]() {
                const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
                if (!self)
                    return;
                self->m_translating = 0;
                State::instance()->setTextTransStatus(0);
                self->m_service->cancelDynamicSuggest();
            });
        } else {
            m_service->cancelDynamicSuggest();
            m_translating = 0;
        }
        return;
    }

    // The latest requested text; handleTranslation shows a reply only for this text.
    m_textTransTemp = text;
    // With auto-detection on, the request asks for "auto" while the user's sourceLang still
    // travels to handleTranslation.
    const QString source = state->m_textTransSourceLangAutoUpdate ? QStringLiteral("auto") : sourceLang;
    if (typing) {
        m_typingDebounce->call([weak, text, sourceLang, source, targetLang, mergeBrokenLine]() {
            const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
            if (!self) {
                State::instance()->setTextTransStatus(0);
                return;
            }
            // A typed request passes 2 as the service's attempts argument; an explicit one passes
            // 3.
            self->startTranslation(text, sourceLang, source, targetLang, mergeBrokenLine, 2);
        });
    } else {
        startTranslation(text, sourceLang, source, targetLang, mergeBrokenLine, 3);
    }
}

// Each call adds one to the count of translations in flight; handleTranslation takes one off per
// reply. The status returns to 0 in the callback even when the controller is gone.
void TextTransCtrl::startTranslation(const QString& text, const QString& sourceLang, const QString& source,
                                     const QString& targetLang, bool mergeBrokenLine, int attempts)
{
    ++m_translating;
    State::instance()->setTextTransStatus(1);
    QWeakPointer<TextTransCtrl> weak = sharedFromThis();
    m_service->translate(
        text, source, targetLang,
        [weak, text, sourceLang, mergeBrokenLine](bool ok, const QVariantMap& reply) {
            State::instance()->setTextTransStatus(0);
            const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
            if (self)
                self->handleTranslation(text, sourceLang, mergeBrokenLine, ok, reply);
        },
        mergeBrokenLine, true, attempts);
}

// Shows a translation reply in State, then offers it to history.
void TextTransCtrl::handleTranslation(const QString& text, const QString& sourceLang, bool mergeBrokenLine, bool ok,
                                      const QVariantMap& reply)
{
    // Zero means the input was emptied since: nothing may show.
    if (m_translating <= 0)
        return;
    --m_translating;
    if (!ok)
        return;
    // Only the answer to the latest requested text is shown.
    if (!m_textTransTemp.isEmpty() && m_textTransTemp != text)
        return;

    State* state = State::instance();
    // A request made with "auto" keeps auto-detection on for the next translation.
    if (sourceLang == QLatin1String("auto"))
        state->m_textTransSourceLangAutoUpdate = true;

    const QString realSourceText = reply.value(QStringLiteral("realSourceText")).toString();
    // The service may return a source with broken lines merged; that text replaces the editor's
    // when it differs.
    if (mergeBrokenLine && realSourceText != text)
        state->setTextTransSource(realSourceText, false);

    const QString source = reply.value(QStringLiteral("source_lang")).toString();
    const QString target = reply.value(QStringLiteral("target_lang")).toString();
    // The target first: the target selector's list follows the source, and a source set
    // before it would make the selector fall back from a target its new list lacks, a
    // change that looks like the user's choice and translates the text again.
    state->setTextTransTargetLang(target);
    state->setTextTransSourceLang(source);

    // The target language's "space" flag decides whether merged segments are joined by spaces.
    const bool space =
        state->textTransLangData().value(target).toMap().value(QStringLiteral("space")).toBool();
    QVariantList resultIndexes;
    const QString result = mergeTranslation(reply.value(QStringLiteral("origin_text_subs")).toList(),
                                            reply.value(QStringLiteral("auto_translation")).toList(), space,
                                            &resultIndexes);
    const QVariantList sourceIndexes = reply.value(QStringLiteral("origin_sections")).toList();

    state->setTextTransResult(result);
    state->setTextTransSourceIndexes(sourceIndexes);
    state->setTextTransResultIndexes(resultIndexes);
    state->setTextTransStatus(0);

    // History gets the service's real source text; when the reply lacks it, addTransHistory
    // refuses the empty text.
    addTransHistory(realSourceText, source, result, target, sourceIndexes, resultIndexes);
}

// Builds the result from pieces: a non-Int piece is literal text, an Int piece indexes segments
// and records its span. E.g. pieces ["Hi", 0, 1], segments ["a", "b"], space on: "Hi a b" with
// spans {3,1} and {5,1}. Out-of-range indexes are skipped with no span.
QString TextTransCtrl::mergeTranslation(const QVariantList& pieces, const QVariantList& segments, bool space,
                                        QVariantList* indexes)
{
    const QString startKey = QStringLiteral("start");
    const QString lenKey = QStringLiteral("len");
    QString text;
    for (int i = 0; i < pieces.size(); ++i) {
        const QVariant& piece = pieces.at(i);
        if (piece.userType() != QMetaType::Int) {
            text += piece.toString();
            continue;
        }
        const int n = piece.toInt();
        if (n < 0 || n >= segments.size())
            continue;
        const QString segment = segments.at(n).toString();
        int start = text.size();
        // No space before the first piece, nor after a space or newline already there.
        if (i > 0 && space && !text.endsWith(QLatin1Char(' ')) && !text.endsWith(QLatin1Char('\n'))) {
            text += QLatin1Char(' ');
            ++start;
        }
        text += segment;
        if (indexes)
            indexes->append(QVariantMap{{startKey, start}, {lenKey, segment.size()}});
    }
    return text;
}

// Returns true when an upload is scheduled. The duplicate check reads m_lastUpload, which is set
// only when the debounce fires, not when scheduled.
bool TextTransCtrl::addTransHistory(const QString& text, const QString& sourceLang, const QString& result,
                                    const QString& targetLang, const QVariantList& sourceIndexes,
                                    const QVariantList& resultIndexes)
{
    if (text.isEmpty())
        return false;
    // The same text and languages again: a better result is no new history entry.
    if (m_lastUpload == QList<QString>{text, sourceLang, targetLang})
        return false;
    // Read now, so the upload carries the edit state at the time of this translation.
    const bool humanModified = State::instance()->m_textTransResultHumanModified;
    QWeakPointer<TextTransCtrl> weak = sharedFromThis();
    m_historyDebounce->call([weak, text, sourceLang, result, targetLang, sourceIndexes, resultIndexes,
                             humanModified]() {
        const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
        if (!self)
            return;
        self->m_lastUpload = {text, sourceLang, targetLang};
        // Taken when the upload leaves; a sign-out before the reply drops it.
        const int epoch = self->m_accountEpoch;
        self->m_service->addTransHistory(
            text, result, sourceIndexes, resultIndexes, sourceLang, targetLang, humanModified,
            [weak, epoch, text, sourceLang, result, targetLang](bool ok, const QVariantMap& reply) {
                const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
                if (!ok || !self || self->m_accountEpoch != epoch)
                    return;
                // Counts uploads since the last reset reload, for refreshTransHistory's threshold.
                ++self->m_historyAdded;
                const QString id = reply.value(QStringLiteral("id")).toString();
                // Known ids make later history pages skip this row.
                self->m_historyIds.insert(id);
                State* state = State::instance();
                const QVariantMap langs = state->textTransLangData();
                QVariantMap row{{QStringLiteral("id"), id},
                                {QStringLiteral("text"), text},
                                {QStringLiteral("result"), result},
                                {QStringLiteral("cloud"), false},
                                {QStringLiteral("clip"), false}};
                // A language missing from the map leaves its field out of the row.
                if (langs.contains(sourceLang))
                    row.insert(QStringLiteral("sourceLang"), englishName(langs, sourceLang));
                if (langs.contains(targetLang))
                    row.insert(QStringLiteral("targetLang"), englishName(langs, targetLang));
                // Newest first: the row goes on top and the view is told from index 0.
                state->m_textTransHistory.prepend(row);
                emit state->textTransHistoryChange(0);
            });
    });
    return true;
}

// m_historyState: 0 idle, 1 loading the next page, 2 reloading from page 0, -1 every page loaded.
// A reset ignores a reset already in flight but may start while a next page loads; a next page
// waits for idle.
void TextTransCtrl::refreshTransHistory(bool reset, bool force)
{
    if (reset && !force) {
        if (m_historyAdded <= HistoryReloadAfterUploads)
            return;
        m_historyAdded = 0;
    }
    if (reset) {
        if (m_historyState == 2)
            return;
        m_historyState = 2;
        m_historyIds.clear();
    } else {
        if (m_historyState == -1 || m_historyState == 1)
            return;
        m_historyState = 1;
    }
    const int held = State::instance()->textTransHistory().size();
    // Rows added by uploads shift the list, so the page follows the rows held.
    const int page = reset ? 0 : qRound(held / double(HistoryPageSize));
    QWeakPointer<TextTransCtrl> weak = sharedFromThis();
    const int epoch = m_accountEpoch;
    m_service->getTransHistory(page, HistoryPageSize,
                               [weak, epoch, reset, held](bool ok, const QVariantMap& reply) {
                                   const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
                                   if (self && self->m_accountEpoch == epoch)
                                       self->handleHistoryPage(reset, held, ok, reply);
                               });
}

// The state returns to idle before the failure check, so a failed page may be asked for again.
void TextTransCtrl::handleHistoryPage(bool reset, int held, bool ok, const QVariantMap& reply)
{
    m_historyState = 0;
    if (!ok)
        return;
    const QVariantList content = reply.value(QStringLiteral("content")).toList();
    QVariantList rows;
    for (const QVariant& element : content) {
        const QVariantMap e = element.toMap();
        const QString id = e.value(QStringLiteral("id")).toString();
        // Skips rows already held, whether uploaded here or from an earlier page.
        if (m_historyIds.contains(id))
            continue;
        QString text = e.value(QStringLiteral("src_text")).toString();
        QString result = e.value(QStringLiteral("tgt_text")).toString();
        const QString sourceLang = e.value(QStringLiteral("src_lang")).toString();
        const QString targetLang = e.value(QStringLiteral("tgt_lang")).toString();
        bool clip = false;
        bool cloud = false;
        // Only later pages are clipped: the first page always shows whole.
        if (!reset) {
            if (text.size() > HistoryClipLength) {
                text = text.left(HistoryClipLength) + QStringLiteral("...");
                result.clear();
                clip = true;
            }
            if (result.size() > HistoryClipLength) {
                result.clear();
                clip = true;
            }
        }
        if (clip) {
            // The full text of a clipped row goes to local storage; when that insert fails the row
            // is marked cloud, so copying fetches it from the service.
            cloud = !TextTransStorage::insert(id, e.value(QStringLiteral("src_text")).toString(),
                                              e.value(QStringLiteral("tgt_text")).toString(), sourceLang,
                                              targetLang, QString());
        }
        rows.append(QVariantMap{{QStringLiteral("id"), id},
                                {QStringLiteral("sourceLang"), sourceLang},
                                {QStringLiteral("targetLang"), targetLang},
                                {QStringLiteral("text"), text},
                                {QStringLiteral("result"), result},
                                {QStringLiteral("cloud"), cloud},
                                {QStringLiteral("clip"), clip},
                                {QStringLiteral("type"), e.value(QStringLiteral("type")).toString()}});
        m_historyIds.insert(id);
    }
    // Only a last page that adds rows, or comes back empty, closes the list; a last page of rows
    // already held leaves the state idle and adds no marker.
    if (reply.value(QStringLiteral("last")).toBool() && (!rows.isEmpty() || content.isEmpty())) {
        if (!m_historyIds.contains(EndRowId)) {
            rows.append(QVariantMap{{QStringLiteral("id"), EndRowId}});
            m_historyIds.insert(EndRowId);
        }
        m_historyState = -1;
    }
    State* state = State::instance();
    // A reset replaces the list; a next page appends and the view is told from the last row held
    // before, e.g. 39 when 40 were held.
    if (reset) {
        state->setTextTransHistory(rows, false);
        emit state->textTransHistoryChange(0);
    } else {
        state->setTextTransHistory(rows, true);
        emit state->textTransHistoryChange(qMax(0, held - 1));
    }
}

// Copies the source or result of a row: whole rows at once, clipped rows from local storage by id,
// and cloud rows or rows storage lacks from the service.
void TextTransCtrl::transHistoryMakeCopy(int index, bool copyResult)
{
    const QVariantList& history = State::instance()->textTransHistory();
    if (index < 0 || index >= history.size())
        return;
    const QVariantMap row = history.at(index).toMap();
    const QString key = copyResult ? QStringLiteral("result") : QStringLiteral("text");
    if (!row.value(QStringLiteral("clip")).toBool()) {
        GlobalCtrl::instance()->copyText(row.value(key).toString());
        return;
    }
    if (row.value(QStringLiteral("cloud")).toBool()) {
        loadTransHistoryAndCopy(index, copyResult, row);
        return;
    }
    const QList<QVariantMap> local = TextTransStorage::query(row.value(QStringLiteral("id")).toString());
    if (local.isEmpty()) {
        loadTransHistoryAndCopy(index, copyResult, row);
        return;
    }
    GlobalCtrl::instance()->copyText(local.first().value(key).toString());
}

// Fetches a clipped row's full text, copies it, then puts the full row back in place of the
// clipped one.
void TextTransCtrl::loadTransHistoryAndCopy(int index, bool copyResult, const QVariantMap& row)
{
    State::instance()->setRetcode(RetcodeHistoryFetching);
    QWeakPointer<TextTransCtrl> weak = sharedFromThis();
    const int epoch = m_accountEpoch;
    m_service->getTransHistoryDetail(
        row.value(QStringLiteral("id")).toString(),
        [weak, epoch, index, copyResult, row](bool ok, const QVariantMap& reply) {
            State* state = State::instance();
            state->setRetcode(RetcodeHistoryFetched);
            const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
            if (!ok || !self || self->m_accountEpoch != epoch)
                return;
            const QString text = reply.value(QStringLiteral("src_text")).toString();
            const QString result = reply.value(QStringLiteral("tgt_text")).toString();
            GlobalCtrl::instance()->copyText(copyResult ? result : text);
            QVariantList& history = state->m_textTransHistory;
            // The row is replaced only if the row at that index still has the reply's id; the copy
            // has already happened either way.
            if (index >= history.size()
                || history.at(index).toMap().value(QStringLiteral("id")) != reply.value(QStringLiteral("id")))
                return;
            QVariantMap full = row;
            full.insert(QStringLiteral("text"), text);
            full.insert(QStringLiteral("result"), result);
            full.insert(QStringLiteral("cloud"), false);
            full.insert(QStringLiteral("clip"), false);
            // No signal: the view shows the full row at its next re-read.
            history[index] = full;
        });
}

// Out-of-range indexes do nothing; a failed removal leaves the row.
void TextTransCtrl::transHistoryMakeDelete(int index)
{
    const QVariantList& history = State::instance()->textTransHistory();
    if (index < 0 || index >= history.size())
        return;
    const QString id = history.at(index).toMap().value(QStringLiteral("id")).toString();
    // Holds nothing of the controller. The row is found again by its id: an upload or a
    // reload may have moved it since the request left.
    m_service->removeTransHistory(id, [id](bool ok, const QVariantMap&) {
        if (!ok)
            return;
        State* state = State::instance();
        const QVariantList& rows = state->textTransHistory();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).toMap().value(QStringLiteral("id")).toString() == id) {
                state->removeTextTransHistoryAt(i);
                emit state->textTransHistoryChange(i);
                return;
            }
        }
    });
}

// Empty text sends nothing and keeps the lists; otherwise both lists empty before the request so
// old suggestions vanish.
void TextTransCtrl::searchSuggestions(const QString& text, const QString& sourceLang, const QString& targetLang)
{
    if (text.isEmpty())
        return;
    State* state = State::instance();
    state->setTextTransSelectSugStcs({});
    state->setTextTransSelectSugTerms({});
    // Holds nothing of the controller: what arrives is shown.
    m_service->suggest(text, sourceLang, targetLang, [](bool ok, const QVariantMap& reply) {
        if (!ok)
            return;
        State* state = State::instance();
        state->setTextTransSelectSugStcs(
            SuggestUtil::exampleRows(reply.value(QStringLiteral("sentence_example_list")).toList()));
        state->setTextTransSelectSugTerms(SuggestUtil::termRows(reply.value(QStringLiteral("term_list")).toList()));
    });
}

void TextTransCtrl::searchSelectSuggestions(const QString& text, const QString& otherText, int start, int end,
                                            const QString& sourceLang, const QString& targetLang)
{
    State* state = State::instance();
    // An empty selection turns span suggestions off and clears them; a reply already under way
    // then clears instead of showing.
    if (start == end) {
        m_selectSuggestActive = false;
        state->setTextTransSelectPartSugStcs({});
        return;
    }
    if (text.isEmpty() || otherText.isEmpty())
        return;
    // Out-of-range selections return without changing whether span suggestions are on.
    if (start < 0 || start > end || end > text.size())
        return;
    m_selectSuggestActive = true;
    state->setTextTransSelectPartSugStcs({});
    QWeakPointer<TextTransCtrl> weak = sharedFromThis();
    // A translation of new text after this point raises the revision and drops the debounced
    // request.
    const int revision = m_sourceRevision;
    m_suggestDebounce->call([weak, revision, text, otherText, start, end, sourceLang, targetLang]() {
        const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
        if (!self || self->m_sourceRevision != revision)
            return;
        self->m_service->selectSuggest(
            text, otherText, start, end, sourceLang, targetLang, [weak](bool ok, const QVariantMap& reply) {
                const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
                if (!self)
                    return;
                State* state = State::instance();
                if (!self->m_selectSuggestActive || !ok) {
                    state->setTextTransSelectPartSugStcs({});
                    return;
                }
                state->setTextTransSelectPartSugStcs(
                    SuggestUtil::spanTranslations(reply.value(QStringLiteral("segment_suggestion")).toList()));
            });
    });
}

// Asks for live suggestions as the user types the translation; every call drops the previous
// suggestion and raises the revision, so only the latest call's reply shows.
void TextTransCtrl::dynamicTransSuggestion(const QString& sourceSentence, const QString& sourceLang,
                                           const QString& targetSentence, const QString& targetLang,
                                           const QString& input, int imeStart, int imeEnd)
{
    dropDynamicSuggestion();
    const int revision = m_dynamicRevision;

    QWeakPointer<TextTransCtrl> weak = sharedFromThis();
    m_suggestDebounce->call([weak, revision, sourceSentence, sourceLang, targetSentence, targetLang, input,
                             imeStart, imeEnd]() {
        const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
        if (!self || self->m_dynamicRevision != revision)
            return;
        QString text = input;
        int a = imeStart;
        int b = imeEnd;
        bool spaceAdded = false;
        // A finished English word: ask for what follows it, not for its completion.
        if (targetLang == QLatin1String("en") && imeStart == imeEnd && imeStart == input.size() && imeStart > 0
            && !input.endsWith(QLatin1Char(' '))) {
            text += QLatin1Char(' ');
            ++a;
            ++b;
            spaceAdded = true;
        }
        self->m_service->dynamicTransSuggest(
            sourceSentence, sourceLang, targetSentence, targetLang, text, a, b, FirstCandidatePages,
            [weak, revision, input, imeEnd, spaceAdded](bool ok, const QVariantMap& reply) {
                const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
                if (self && ok && self->m_dynamicRevision == revision)
                    self->handleDynamicSuggestion(input, imeEnd, spaceAdded, reply);
            });
    });
}

// Clears the tip and candidates and raises the revision that pending requests check.
void TextTransCtrl::dropDynamicSuggestion()
{
    ++m_dynamicRevision;
    State* state = State::instance();
    state->setTextTransDynamicSugTips(QString());
    state->setTextTransDynamicSugIME({});
    state->m_textTransDynamicSugIMEHasMore = false;
    emit state->textTransDynamicSugIMEHasMoreChange();
}

void TextTransCtrl::handleDynamicSuggestion(const QString& input, int imeEnd, bool spaceAdded,
                                            const QVariantMap& reply)
{
    State* state = State::instance();
    if (reply.contains(QStringLiteral("ime_suggestion")))
        setCandidates(reply.value(QStringLiteral("ime_suggestion")).toList(), FirstCandidatePages * CandidatesPerPage);
    const QString sentence =
        reply.value(QStringLiteral("sentence_suggestion")).toMap().value(QStringLiteral("text")).toString();
    // With no sentence, the tip stays as dropDynamicSuggestion cleared it.
    if (sentence.isEmpty())
        return;
    state->setTextTransDynamicSugStc(
        SuggestUtil::markedSentence(sentence, reply.value(QStringLiteral("segment_position")).toList()));
    QString tip;
    if (reply.contains(QStringLiteral("segment_suggestion")))
        tip = SuggestUtil::completionTip(input, imeEnd, spaceAdded, sentence,
                                         reply.value(QStringLiteral("segment_suggestion")).toList());
    state->setTextTransDynamicSugTips(tip);
}

// E.g. 18 candidates for a page size of 18 set has-more; 7 clear it.
void TextTransCtrl::setCandidates(const QVariantList& ime, int pageSize)
{
    State* state = State::instance();
    const QVariantList candidates = SuggestUtil::candidates(ime);
    state->setTextTransDynamicSugIME(candidates);
    // A full answer means the server may hold more.
    state->m_textTransDynamicSugIMEHasMore = candidates.size() == pageSize;
    emit state->textTransDynamicSugIMEHasMoreChange();
}

// Loads candidate page imePage without raising the revision; has-more is off until the reply,
// whose full size is imePage * 9, e.g. 27 for page 3.
void TextTransCtrl::dynamicTransIme(const QString& sourceSentence, const QString& sourceLang,
                                    const QString& targetSentence, const QString& targetLang, const QString& input,
                                    int imeStart, int imeEnd, int imePage)
{
    if (imeEnd < imeStart)
        return;
    State* state = State::instance();
    state->m_textTransDynamicSugIMEHasMore = false;
    emit state->textTransDynamicSugIMEHasMoreChange();
    QWeakPointer<TextTransCtrl> weak = sharedFromThis();
    m_service->dynamicTransSuggest(sourceSentence, sourceLang, targetSentence, targetLang, input, imeStart, imeEnd,
                                   imePage, [weak, imePage](bool ok, const QVariantMap& reply) {
                                       const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
                                       if (!self || !ok || !reply.contains(QStringLiteral("ime_suggestion")))
                                           return;
                                       self->setCandidates(reply.value(QStringLiteral("ime_suggestion")).toList(),
                                                           imePage * CandidatesPerPage);
                                   });
}

// The line height comes from the window font map and is shared by every editor, so the last call
// sets it for all.
void TextTransCtrl::handleUIForEditor(QQuickTextDocument* document, const QString& editorName)
{
    if (!document || !document->textDocument())
        return;
    m_lineHeight = State::instance()->m_windowFontSize.value(QStringLiteral("transInputHeight")).toInt();
    if (m_lineHeight <= 0)
        m_lineHeight = DefaultLineHeight;
    QTextDocument* textDocument = document->textDocument();
    // Without wholeDocument only the first block gets the height.
    applyLineHeight(textDocument, false);
    if (editorName == QLatin1String("main") || editorName == QLatin1String("smartEditor")) {
        // Exactly one connection, however often the editor asks.
        disconnect(textDocument, &QTextDocument::cursorPositionChanged, this, &TextTransCtrl::keepLineHeight);
        connect(textDocument, &QTextDocument::cursorPositionChanged, this, &TextTransCtrl::keepLineHeight);
    }
}

// Block heights compare as whole numbers; on a mismatch the whole document is formatted again.
void TextTransCtrl::keepLineHeight(const QTextCursor& cursor)
{
    // Pasted or typed blocks come without the fixed height.
    if (static_cast<int>(cursor.block().blockFormat().lineHeight()) != m_lineHeight)
        applyLineHeight(cursor.document(), true);
}

void TextTransCtrl::applyLineHeight(QTextDocument* document, bool wholeDocument) const
{
    if (!document)
        return;
    QTextBlockFormat format;
    // Fixed height: every line of a formatted block is exactly m_lineHeight pixels.
    format.setLineHeight(m_lineHeight, QTextBlockFormat::FixedHeight);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::Start);
    if (wholeDocument)
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.mergeBlockFormat(format);
}
