/*
 * Makes the translation-related service calls: language lists, text translation, suggestions and
 * translation history. Translation runs in two requests: text_analysis splits the text into
 * sentences with positions, then auto_translation translates the sentence list, and the result is
 * stitched back with the original gaps. Each held call goes through TransRequest::postHeld with
 * one of the five QSharedReply members, and both translation steps share m_transReply. The
 * handlers check their self pointer before using it. History calls bypass the holders and go
 * through RequestService::postJson.
 */
#include "service/TextTransService.h"

#include "service/QSharedReply.h"
#include "service/RequestService.h"
#include "service/TransRequest.h"
#include "state/State.h"
#include "state/User.h"
#include "util/JsonUtil.h"
#include "util/LogUtil.h"
#include "util/TransUtil.h"

#include <QJsonArray>

#include <cmath>

namespace {

const QString MainWindow = QStringLiteral("main");

// A missing key gives an empty string.
QString str(const QVariantMap& map, const char* key)
{
    return map.value(QLatin1String(key)).toString();
}

// A whole number from 0 to limit under key, the only sound values for a position.
bool position(const QVariantMap& map, const char* key, int limit, int* value)
{
    // Rejects non-numbers, fractions and anything outside 0..limit. The negated range test also
    // rejects NaN. With limit 10: 3.5 fails, -1 fails, 10 passes.
    bool ok = false;
    const double number = map.value(QLatin1String(key)).toDouble(&ok);
    if (!ok || !(number >= 0 && number <= limit) || number != std::floor(number))
        return false;
    *value = int(number);
    return true;
}

} // namespace

// Passed to TransRequest::supportLang as the cache key for the language list.
const QString TextTransService::CacheKey = QStringLiteral("textTrans_supportLang");

// Each holder has no Qt parent; this object owns all five and deletes them in its destructor.
TextTransService::TextTransService()
    : QObject(nullptr)
    , m_transReply(new QSharedReply(nullptr))
    , m_suggestReply(new QSharedReply(nullptr))
    , m_selectReply(new QSharedReply(nullptr))
    , m_dynamicReply(new QSharedReply(nullptr))
    , m_langReply(new QSharedReply(nullptr))
{
}

TextTransService::~TextTransService()
{
    delete m_transReply;
    delete m_suggestReply;
    delete m_selectReply;
    delete m_dynamicReply;
    delete m_langReply;
}

QJsonObject TextTransService::reference()
{
    // The wire key is spelt this way by the service.
    return QJsonObject{{QStringLiteral("sentence_lib"), QJsonArray()}, {QStringLiteral("term_lib"), QJsonArray()}};
}

void TextTransService::supportLang(const RequestCallback& callback, bool force)
{
    QJsonObject body{{QStringLiteral("header"), QJsonObject{{QStringLiteral("fn"), QStringLiteral("support_lang")}}},
                     {QStringLiteral("type"), QStringLiteral("auto_translation")},
                     {QStringLiteral("sort_by"), QStringLiteral("pinyin")}};
    // Passes the member pointer so TransRequest can reach m_langReply through this object, with 3
    // attempts and force passed through.
    TransRequest::supportLang(this, &TextTransService::m_langReply, CacheKey, body, MainWindow, 3, callback, force);
}

void TextTransService::suggestSurpportLang(const RequestCallback& callback)
{
    QJsonObject body{{QStringLiteral("header"), TransRequest::header(QStringLiteral("support_lang"))},
                     {QStringLiteral("type"), QStringLiteral("dynamic_suggestion")},
                     {QStringLiteral("sort_by"), QStringLiteral("pinyin")}};
    // No holder and no look at the service: the answer arrives even after a release.
    RequestService::instance()->postJsonForTrans(
        TransRequest::Path, body,
        [callback](bool ok, const QVariantMap& reply) {
            // A failure is forwarded unchanged, TipShownKey included. A success is reduced to the
            // parsed language map.
            if (!ok) {
                callback(false, reply);
                return;
            }
            QVariantMap langs;
            TransUtil::parseSupportLang(langs, reply);
            callback(true, langs);
        },
        MainWindow, 3);
}

void TextTransService::translate(const QString& text, const QString& source, const QString& target,
                                 const RequestCallback& callback, bool mergeBrokenLine, bool isMain, int attempts)
{
    // An empty tip window keeps both steps silent when isMain is false.
    const QString tipWindow = isMain ? MainWindow : QString();
    QJsonObject body{{QStringLiteral("header"), TransRequest::header(QStringLiteral("text_analysis"))},
                     {QStringLiteral("normalize"), QJsonObject{{QStringLiteral("merge_broken_line"), mergeBrokenLine}}},
                     {QStringLiteral("text"), text},
                     {QStringLiteral("type"), QStringLiteral("plain")}};
    LogUtil::log("TextTransService::translate %1 -> %2", source, target);

    TransRequest::postHeld(this, &TextTransService::m_transReply, body, tipWindow, attempts,
             [callback, source, target, tipWindow, attempts](TextTransService* self, bool ok, const QVariantMap& reply) {
                 // Any failure, or a missing service, becomes an empty map, so TipShownKey from
                 // the request layer does not reach this callback.
                 if (!self || !ok) {
                     callback(false, QVariantMap());
                     return;
                 }
                 QString from = source;
                 QString to = target;
                 // The detected language replaces "auto". If the target equals it or is empty, the
                 // first "targetPrf" entry for that language is used. For example, auto with "en"
                 // detected and target "en" picks the first "targetPrf" entry for "en".
                 if (from == QLatin1String("auto")) {
                     from = str(reply, "language");
                     if (from == to || to.isEmpty()) {
                         const QVariantList preferred = State::instance()
                                                            ->textTransLangData()
                                                            .value(from)
                                                            .toMap()
                                                            .value(QStringLiteral("targetPrf"))
                                                            .toList();
                         if (preferred.isEmpty()) {
                             callback(false, QVariantMap());
                             return;
                         }
                         to = preferred.first().toString();
                     }
                 }
                 // An undetected language has nothing to translate from.
                 if (from == to || from.isEmpty()) {
                     callback(false, QVariantMap());
                     return;
                 }

                 // Sentence positions index this analysed text, not the text that was sent, since
                 // the service may have merged broken lines.
                 const QString analysed = str(reply, "text");
                 const QVariantList sentences = reply.value(QStringLiteral("sentence_list")).toList();
                 QVariantList textList;
                 QVariantList pieces;
                 QVariantList sections;
                 textList.reserve(sentences.size());
                 // The end of the text already covered by the last sentence.
                 int p = 0;
                 // pieces interleaves gap strings and sentence indices. For "Hi. Yo" with
                 // sentences (0,3) and (4,2), the result is [0, " ", 1]. Text after the last
                 // sentence gets no piece.
                 for (int i = 0; i < sentences.size(); ++i) {
                     const QVariantMap sentence = sentences.at(i).toMap();
                     int start = 0;
                     int len = 0;
                     // Positions that do not lie inside the text are a failed translation.
                     if (!position(sentence, "start", analysed.size(), &start)
                         || !position(sentence, "len", analysed.size() - start, &len)) {
                         callback(false, QVariantMap());
                         return;
                     }
                     if (start > p)
                         pieces.append(analysed.mid(p, start - p));
                     textList.append(sentence.value(QStringLiteral("str")).toString());
                     pieces.append(i);
                     sections.append(QVariantMap{{QStringLiteral("start"), start}, {QStringLiteral("len"), len}});
                     p = start + len;
                 }

                 // The second request reuses this call's tip window and attempts.
                 self->translateSentences(
                     textList, from, to, tipWindow, attempts,
                     [callback, analysed, pieces, sections, from, to](TextTransService* self, bool ok,
                                                                      const QVariantMap& reply) {
                         if (!self) {
                             callback(false, QVariantMap());
                             return;
                         }
                         // ok is passed through, so on failure the callback gets the failure map
                         // with the five context keys added.
                         QVariantMap result = reply;
                         result.insert(QStringLiteral("realSourceText"), analysed);
                         result.insert(QStringLiteral("origin_text_subs"), pieces);
                         result.insert(QStringLiteral("origin_sections"), sections);
                         result.insert(QStringLiteral("source_lang"), from);
                         result.insert(QStringLiteral("target_lang"), to);
                         callback(ok, result);
                     });
             });
}

void TextTransService::translateSentences(const QVariantList& textList, const QString& source, const QString& target,
                                          const QString& tipWindow, int attempts, HeldHandler handler)
{
    QJsonObject body{{QStringLiteral("header"), TransRequest::header(QStringLiteral("auto_translation"))},
                     {QStringLiteral("model_category"), QStringLiteral("normal")},
                     {QStringLiteral("type"), QStringLiteral("plain")},
                     {QStringLiteral("refernece"), reference()},
                     {QStringLiteral("source"), QJsonObject{{QStringLiteral("lang"), source},
                                                            {QStringLiteral("text_list"),
                                                             QJsonArray::fromVariantList(textList)}}},
                     {QStringLiteral("target"), QJsonObject{{QStringLiteral("lang"), target}}}};
    // Uses the same holder as the analysis step.
    TransRequest::postHeld(this, &TextTransService::m_transReply, body, tipWindow, attempts, std::move(handler));
}

namespace {

// Forwards the outcome unchanged, whether or not the service still exists.
auto forward(const RequestCallback& callback)
{
    return [callback](TextTransService*, bool ok, const QVariantMap& reply) { callback(ok, reply); };
}

} // namespace

void TextTransService::suggest(const QString& text, const QString& source, const QString& target,
                               const RequestCallback& callback)
{
    // Shows tips in the main window and tries up to three times.
    QJsonObject body{{QStringLiteral("header"), TransRequest::header(QStringLiteral("static_suggestion"))},
                     {QStringLiteral("model_category"), QStringLiteral("normal")},
                     {QStringLiteral("type"), QStringLiteral("plain")},
                     {QStringLiteral("refernece"), reference()},
                     {QStringLiteral("source"), QJsonObject{{QStringLiteral("lang"), source}, {QStringLiteral("text"), text}}},
                     {QStringLiteral("target"), QJsonObject{{QStringLiteral("lang"), target}}},
                     {QStringLiteral("limit"), QJsonObject{{QStringLiteral("phrase"), 3}, {QStringLiteral("sentence"), 3}}}};
    TransRequest::postHeld(this, &TextTransService::m_suggestReply, body, MainWindow, 3, forward(callback));
}

void TextTransService::selectSuggest(const QString& text, const QString& targetText, int start, int end,
                                     const QString& source, const QString& target, const RequestCallback& callback)
{
    // An empty, reversed or out-of-range selection returns without calling the callback. With a
    // text of 5 characters, start 2 and end 2 return here.
    if (start >= end || end > text.size() || start < 0)
        return;
    auto segment = [](const QString& status, const QString& part) {
        return QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("str"), part}, {QStringLiteral("type"), QString()}};
    };
    // The text is split into before, selected and after segments; only the middle one has a
    // status.
    const QJsonArray segments{segment(QString(), text.left(start)),
                              segment(QStringLiteral("selection"), text.mid(start, end - start)),
                              segment(QString(), text.mid(end))};
    QJsonObject body{{QStringLiteral("header"), TransRequest::header(QStringLiteral("selection_suggestion"))},
                     {QStringLiteral("refernece"), reference()},
                     {QStringLiteral("source"), QJsonObject{{QStringLiteral("lang"), source},
                                                            {QStringLiteral("text"), text},
                                                            {QStringLiteral("segment_list"), segments}}},
                     {QStringLiteral("target"), QJsonObject{{QStringLiteral("lang"), target}, {QStringLiteral("text"), targetText}}},
                     {QStringLiteral("limit"), QJsonObject{{QStringLiteral("select"), 2}}}};
    // The empty tip window means these failures show no dialog.
    TransRequest::postHeld(this, &TextTransService::m_selectReply, body, QString(), 3, forward(callback));
}

void TextTransService::dynamicTransSuggest(const QString& sourceText, const QString& source, const QString& targetText,
                                           const QString& target, const QString& typingText, int editingSegmentPos,
                                           int caretPos, int imePage, const RequestCallback& callback)
{
    // A caret before the editing segment returns without calling the callback.
    if (caretPos < editingSegmentPos)
        return;
    QJsonObject body{{QStringLiteral("header"), TransRequest::header(QStringLiteral("dynamic_suggestion"))},
                     {QStringLiteral("refernece"), reference()},
                     {QStringLiteral("source"), QJsonObject{{QStringLiteral("lang"), source}, {QStringLiteral("text"), sourceText}}},
                     {QStringLiteral("target"), QJsonObject{{QStringLiteral("lang"), target},
                                                            {QStringLiteral("text_typing"), typingText},
                                                            {QStringLiteral("editing_segment_pos"), editingSegmentPos},
                                                            {QStringLiteral("caret_pos"), caretPos},
                                                            {QStringLiteral("text"), targetText}}},
                     {QStringLiteral("limit"), QJsonObject{{QStringLiteral("ime"), imePage * 9}, {QStringLiteral("segment"), 1}}}};
    TransRequest::postHeld(this, &TextTransService::m_dynamicReply, body, QString(), 3, forward(callback));
}

void TextTransService::cancelDynamicSuggest()
{
    // clear(true) cancels the held request, and a request cancelled through a QSharedReply gets no
    // callback.
    m_dynamicReply->clear(true);
}

void TextTransService::cancelSuggestions()
{
    // Only the two suggestion holders are cleared; a dynamic suggestion keeps running.
    m_suggestReply->clear(true);
    m_selectReply->clear(true);
}

void TextTransService::addTransHistory(const QString& sourceText, const QString& targetText,
                                       const QVariantList& sourceSegments, const QVariantList& targetSegments,
                                       const QString& source, const QString& target, bool humanModified,
                                       const RequestCallback& callback)
{
    // An empty source text returns without calling the callback.
    if (sourceText.isEmpty())
        return;
    // The user id is read when the call is made. Pairs alternate key and value.
    const auto body = RequestService::buildJson(
        {QStringLiteral("user_id"), User::instance()->userId, QStringLiteral("src_lang"), source,
         QStringLiteral("tgt_lang"), target, QStringLiteral("type"), QStringLiteral("text"),
         QStringLiteral("human_modified"), humanModified, QStringLiteral("src_text"), sourceText,
         QStringLiteral("src_segment_list"), sourceSegments, QStringLiteral("tgt_text"), targetText,
         QStringLiteral("tgt_segment_list"), targetSegments},
        TransRequest::historyHeader());
    // report is true, so a 500 that carries a message is reported. The empty tip window keeps the
    // call silent, and a 500 is retried up to three times in all.
    RequestService::instance()->postJson(QStringLiteral("/api/transtask/addTransHistory"), *body, callback, QString(),
                                         true, 3);
}

void TextTransService::getTransHistory(int page, int size, const RequestCallback& callback)
{
    const QVariantMap header = JsonUtil::mapFromPairs(TransRequest::historyHeader());
    // Built by hand rather than with buildJson because "value" is the bare user id and "page" sits
    // beside it.
    QJsonObject body{{QStringLiteral("header"), QJsonObject::fromVariantMap(header)},
                     {QStringLiteral("page"), QJsonObject{{QStringLiteral("page"), page}, {QStringLiteral("size"), size}}},
                     {QStringLiteral("value"), User::instance()->userId}};
    RequestService::instance()->postJson(QStringLiteral("/api/transtask/findTransHistoryByUserIdByPage"), body,
                                         callback, QString(), true, 3);
}

void TextTransService::getTransHistoryDetail(const QString& id, const RequestCallback& callback)
{
    const QVariantMap header = JsonUtil::mapFromPairs(TransRequest::historyHeader());
    QJsonObject body{{QStringLiteral("header"), QJsonObject::fromVariantMap(header)},
                     {QStringLiteral("value"), id}};
    // Like the other history reads, this shows no dialog, reports a 500 that carries a message,
    // and tries up to three times.
    RequestService::instance()->postJson(QStringLiteral("/api/transtask/fetchTransHistory"), body, callback,
                                         QString(), true, 3);
}

void TextTransService::removeTransHistory(const QString& id, const RequestCallback& callback)
{
    // An empty id returns without calling the callback.
    if (id.isEmpty())
        return;
    const auto body = RequestService::buildJson({QStringLiteral("user_id"), User::instance()->userId,
                                                 QStringLiteral("id"), id},
                                                TransRequest::historyHeader());
    // This is the only history call that shows failure tips, in the main window.
    RequestService::instance()->postJson(QStringLiteral("/api/transtask/deleteTransHistory"), *body, callback,
                                         MainWindow, true, 3);
}
