#pragma once

#include <QEnableSharedFromThis>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>

class Debounce;
class QQuickTextDocument;
class QTextCursor;
class QTextDocument;
class TextTransService;

// The text translation page: translation while typing or on request, the merged result
// with its sentence positions, the history upload and the editors' line height.
class TextTransCtrl : public QObject, public QEnableSharedFromThis<TextTransCtrl>
{
    Q_OBJECT
public:
    // Typing waits this long before the text is translated, and before a suggestion
    // is asked for; a new history row is uploaded after this long.
    static constexpr int TypingDelayMs = 300;
    static constexpr int SuggestDelayMs = 200;
    static constexpr int HistoryDelayMs = 10000;

    explicit TextTransCtrl(QObject* parent = nullptr);
    ~TextTransCtrl() override;

    void mounted();

    // Fills State's translation and suggestion language maps; without force a map
    // already loaded is kept.
    void supportLang(bool force);

    void translation(const QString& text, const QString& sourceLang, const QString& targetLang, bool typing,
                     bool mergeBrokenLine);
    void handleUIForEditor(QQuickTextDocument* document, const QString& editorName);
    // Returns whether an upload was scheduled.
    bool addTransHistory(const QString& text, const QString& sourceLang, const QString& result,
                         const QString& targetLang, const QVariantList& sourceIndexes,
                         const QVariantList& resultIndexes);

    // The cloud history, a page of 20 at a time: reset reloads the first page (without
    // force only after more than five uploads), otherwise the next page is appended.
    void refreshTransHistory(bool reset, bool force);
    void transHistoryMakeCopy(int index, bool copyResult);
    void transHistoryMakeDelete(int index);

    // Joins the translated sentences into the result. pieces are the service's
    // "origin_text_subs" (an int is sentence n, a string is literal text); each placed
    // sentence adds {"start", "len"} in UTF-16 units to indexes when it is given.
    static QString mergeTranslation(const QVariantList& pieces, const QVariantList& segments, bool space,
                                    QVariantList* indexes = nullptr);

    // Example sentences and terms of the source text.
    void searchSuggestions(const QString& text, const QString& sourceLang, const QString& targetLang);
    // Translations of the span [start, end) of text; otherText is the sentence on the
    // other side. Debounced together with the dynamic suggestion.
    void searchSelectSuggestions(const QString& text, const QString& otherText, int start, int end,
                                 const QString& sourceLang, const QString& targetLang);
    // The suggested sentence, completion tip and first two pages of word candidates for
    // what the user types in the smart editor; imeStart..imeEnd is the word being typed.
    void dynamicTransSuggestion(const QString& sourceSentence, const QString& sourceLang,
                                const QString& targetSentence, const QString& targetLang, const QString& input,
                                int imeStart, int imeEnd);
    // Forgets the dynamic suggestion asked for last (the editor was emptied): its tip
    // and candidates go, and a reply still on its way is dropped.
    void dropDynamicSuggestion();
    // The word candidates of imePage pages of nine.
    void dynamicTransIme(const QString& sourceSentence, const QString& sourceLang, const QString& targetSentence,
                         const QString& targetLang, const QString& input, int imeStart, int imeEnd, int imePage);

    QSharedPointer<TextTransService> service() const { return m_service; }

private:
    // Drops all the signed-out account left in this controller.
    void forgetAccount();
    void handleTranslation(const QString& text, const QString& sourceLang, bool mergeBrokenLine, bool ok,
                           const QVariantMap& reply);
    void startTranslation(const QString& text, const QString& sourceLang, const QString& source,
                          const QString& targetLang, bool mergeBrokenLine, int attempts);
    void loadTransHistoryAndCopy(int index, bool copyResult, const QVariantMap& row);
    void handleHistoryPage(bool reset, int held, bool ok, const QVariantMap& reply);
    void keepLineHeight(const QTextCursor& cursor);
    void handleDynamicSuggestion(const QString& input, int imeEnd, bool spaceAdded, const QVariantMap& reply);
    void setCandidates(const QVariantList& ime, int pageSize);
    void applyLineHeight(QTextDocument* document, bool wholeDocument) const;

    Debounce* m_typingDebounce;
    Debounce* m_historyDebounce;
    Debounce* m_suggestDebounce;
    QSet<QString> m_historyIds;
    QSharedPointer<TextTransService> m_service;
    QList<QString> m_lastUpload;
    QString m_textTransTemp;
    int m_lineHeight = 0;
    int m_translating = 0;
    int m_historyAdded = 0;
    bool m_selectSuggestActive = false;
    // Counts the source text changes, so that a selection suggestion still waiting
    // for its debounce is not sent for an older text.
    int m_sourceRevision = 0;
    // Counts the dynamic suggestions asked for and dropped: only the newest reply counts.
    int m_dynamicRevision = 0;
    // 0 idle, 1 loading a further page, 2 reloading the first page, -1 the end row is in.
    int m_historyState = 0;
    // Counts account switches; a history answer from before one is dropped.
    int m_accountEpoch = 0;
};
