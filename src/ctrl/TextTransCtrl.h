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

    void translation(const QString& text, const QString& sourceLang, const QString& targetLang, bool typing,
                     bool mergeBrokenLine);
    void handleUIForEditor(QQuickTextDocument* document, const QString& editorName);
    // Returns whether an upload was scheduled.
    bool addTransHistory(const QString& text, const QString& sourceLang, const QString& result,
                         const QString& targetLang, const QVariantList& sourceIndexes,
                         const QVariantList& resultIndexes);

    // Joins the translated sentences into the result. pieces are the service's
    // "origin_text_subs" (an int is sentence n, a string is literal text); each placed
    // sentence adds {"start", "len"} in UTF-16 units to indexes when it is given.
    static QString mergeTranslation(const QVariantList& pieces, const QVariantList& segments, bool space,
                                    QVariantList* indexes = nullptr);

    QSharedPointer<TextTransService> service() const { return m_service; }

private:
    void handleTranslation(const QString& text, const QString& sourceLang, bool mergeBrokenLine, bool ok,
                           const QVariantMap& reply);
    void startTranslation(const QString& text, const QString& sourceLang, const QString& source,
                          const QString& targetLang, bool mergeBrokenLine, int attempts);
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
};
