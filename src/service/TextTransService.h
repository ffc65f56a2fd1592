#pragma once

#include "service/RequestCallback.h"

#include <QEnableSharedFromThis>
#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QSharedReply;

// Every request of the text page and of selection translation: language lists, the
// two-stage translation, suggestions and the cloud history. A newer request of a kind
// silences the older one of that kind.
//
// The translation reply carries "origin_text_subs": the pieces the result is merged
// from. A piece that stands for sentence i is the int i; every other piece is a QString
// holding source text literally, so text that looks like a placeholder stays text.
class TextTransService : public QObject, public QEnableSharedFromThis<TextTransService>
{
    Q_OBJECT
public:
    TextTransService();
    ~TextTransService() override;

    void supportLang(const RequestCallback& callback, bool force);
    void suggestSurpportLang(const RequestCallback& callback);
    void translate(const QString& text, const QString& source, const QString& target, const RequestCallback& callback,
                   bool mergeBrokenLine, bool isMain, int attempts);
    void suggest(const QString& text, const QString& source, const QString& target, const RequestCallback& callback);
    void selectSuggest(const QString& text, const QString& targetText, int start, int end, const QString& source,
                       const QString& target, const RequestCallback& callback);
    void dynamicTransSuggest(const QString& sourceText, const QString& source, const QString& targetText,
                             const QString& target, const QString& typingText, int editingSegmentPos, int caretPos,
                             int imePage, const RequestCallback& callback);
    void addTransHistory(const QString& sourceText, const QString& targetText, const QVariantList& sourceSegments,
                         const QVariantList& targetSegments, const QString& source, const QString& target,
                         bool humanModified, const RequestCallback& callback);
    void getTransHistory(int page, int size, const RequestCallback& callback);
    void getTransHistoryDetail(const QString& id, const RequestCallback& callback);
    void removeTransHistory(const QString& id, const RequestCallback& callback);

    // Drops the dynamic suggestion in flight; its callback never runs.
    void cancelDynamicSuggest();
    // Drops the static and selection suggestions in flight; their callbacks never run.
    void cancelSuggestions();

    static const QString CacheKey;

private:
    // Runs with the service (null once it is gone), the outcome and the reply.
    using HeldHandler = std::function<void(TextTransService* self, bool ok, const QVariantMap& reply)>;

    void translateSentences(const QVariantList& textList, const QString& source, const QString& target,
                            const QString& tipWindow, int attempts, HeldHandler handler);
    static QJsonObject reference();

    QSharedReply* m_transReply;
    // Suggestions and selection suggestions have holders of their own, so neither
    // cancels a translation in flight nor the other.
    QSharedReply* m_suggestReply;
    QSharedReply* m_selectReply;
    QSharedReply* m_dynamicReply;
    QSharedReply* m_langReply;
};
