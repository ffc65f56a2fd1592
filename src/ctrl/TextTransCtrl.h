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
    void applyLineHeight(QTextDocument* document, bool wholeDocument) const;

    Debounce* m_typingDebounce;
    Debounce* m_historyDebounce;
    QSet<QString> m_historyIds;
    QSharedPointer<TextTransService> m_service;
    QList<QString> m_lastUpload;
    QString m_textTransTemp;
    int m_lineHeight = 0;
    int m_translating = 0;
    int m_historyAdded = 0;
    // 0 idle, 1 loading a further page, 2 reloading the first page, -1 the end row is in.
    int m_historyState = 0;
    // Counts account switches; a history answer from before one is dropped.
    int m_accountEpoch = 0;
};
