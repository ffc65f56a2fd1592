#include "ctrl/TextTransCtrl.h"

#include "service/TextTransService.h"
#include "state/State.h"
#include "util/Debounce.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int TypingDelayMs = 300;
constexpr int HistoryDelayMs = 10000;
constexpr int DefaultLineHeight = 26;
constexpr int HistoryKeptOnRelease = 20;

QString englishName(const QVariantMap& langs, const QString& code)
{
    return langs.value(code).toMap().value(QStringLiteral("enName")).toString().toLower();
}

} // namespace

TextTransCtrl::TextTransCtrl(QObject* parent)
    : QObject(parent)
    , m_typingDebounce(new Debounce(TypingDelayMs))
    , m_historyDebounce(new Debounce(HistoryDelayMs))
    , m_service(new TextTransService())
    , m_lastUpload{QString(), QString(), QString()}
{
    State* state = State::instance();
    state->setTextTransStatus(0);
    state->setTextTransSourceLang(QStringLiteral("auto"));
}

TextTransCtrl::~TextTransCtrl()
{
    m_translating = 0;
    // A history upload still waiting is lost with its debounce.
    delete m_typingDebounce;
    delete m_historyDebounce;
    m_service.reset();
    QVariantList& history = State::instance()->m_textTransHistory;
    while (history.size() > HistoryKeptOnRelease)
        history.removeLast();
}

void TextTransCtrl::mounted()
{
    // The language lists and the history page load here once those features exist.
}

void TextTransCtrl::translation(const QString& text, const QString& sourceLang, const QString& targetLang,
                                bool typing, bool mergeBrokenLine)
{
    State* state = State::instance();
    QWeakPointer<TextTransCtrl> weak = sharedFromThis();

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

    m_textTransTemp = text;
    const QString source = state->m_textTransSourceLangAutoUpdate ? QStringLiteral("auto") : sourceLang;
    if (typing) {
        m_typingDebounce->call([weak, text, sourceLang, source, targetLang, mergeBrokenLine]() {
            const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
            if (!self) {
                State::instance()->setTextTransStatus(0);
                return;
            }
            self->startTranslation(text, sourceLang, source, targetLang, mergeBrokenLine, 2);
        });
    } else {
        startTranslation(text, sourceLang, source, targetLang, mergeBrokenLine, 3);
    }
}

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
    if (sourceLang == QLatin1String("auto"))
        state->m_textTransSourceLangAutoUpdate = true;

    const QString realSourceText = reply.value(QStringLiteral("realSourceText")).toString();
    if (mergeBrokenLine && realSourceText != text)
        state->setTextTransSource(realSourceText, false);

    const QString source = reply.value(QStringLiteral("source_lang")).toString();
    const QString target = reply.value(QStringLiteral("target_lang")).toString();
    state->setTextTransSourceLang(source);
    state->setTextTransTargetLang(target);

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

    addTransHistory(realSourceText, source, result, target, sourceIndexes, resultIndexes);
}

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

bool TextTransCtrl::addTransHistory(const QString& text, const QString& sourceLang, const QString& result,
                                    const QString& targetLang, const QVariantList& sourceIndexes,
                                    const QVariantList& resultIndexes)
{
    if (text.isEmpty())
        return false;
    // The same text and languages again: a better result is no new history entry.
    if (m_lastUpload == QList<QString>{text, sourceLang, targetLang})
        return false;
    const bool humanModified = State::instance()->m_textTransResultHumanModified;
    QWeakPointer<TextTransCtrl> weak = sharedFromThis();
    m_historyDebounce->call([weak, text, sourceLang, result, targetLang, sourceIndexes, resultIndexes,
                             humanModified]() {
        const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
        if (!self)
            return;
        self->m_lastUpload = {text, sourceLang, targetLang};
        self->m_service->addTransHistory(
            text, result, sourceIndexes, resultIndexes, sourceLang, targetLang, humanModified,
            [weak, text, sourceLang, result, targetLang](bool ok, const QVariantMap& reply) {
                const QSharedPointer<TextTransCtrl> self = weak.toStrongRef();
                if (!ok || !self)
                    return;
                ++self->m_historyAdded;
                const QString id = reply.value(QStringLiteral("id")).toString();
                self->m_historyIds.insert(id);
                State* state = State::instance();
                const QVariantMap langs = state->textTransLangData();
                QVariantMap row{{QStringLiteral("id"), id},
                                {QStringLiteral("text"), text},
                                {QStringLiteral("result"), result},
                                {QStringLiteral("cloud"), false},
                                {QStringLiteral("clip"), false}};
                if (langs.contains(sourceLang))
                    row.insert(QStringLiteral("sourceLang"), englishName(langs, sourceLang));
                if (langs.contains(targetLang))
                    row.insert(QStringLiteral("targetLang"), englishName(langs, targetLang));
                state->m_textTransHistory.prepend(row);
                emit state->textTransHistoryChange(0);
            });
    });
    return true;
}

void TextTransCtrl::handleUIForEditor(QQuickTextDocument* document, const QString& editorName)
{
    if (!document || !document->textDocument())
        return;
    m_lineHeight = State::instance()->m_windowFontSize.value(QStringLiteral("transInputHeight")).toInt();
    if (m_lineHeight <= 0)
        m_lineHeight = DefaultLineHeight;
    QTextDocument* textDocument = document->textDocument();
    applyLineHeight(textDocument, false);
    if (editorName == QLatin1String("main") || editorName == QLatin1String("smartEditor")) {
        // Exactly one connection, however often the editor asks.
        disconnect(textDocument, &QTextDocument::cursorPositionChanged, this, &TextTransCtrl::keepLineHeight);
        connect(textDocument, &QTextDocument::cursorPositionChanged, this, &TextTransCtrl::keepLineHeight);
    }
}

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
    format.setLineHeight(m_lineHeight, QTextBlockFormat::FixedHeight);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::Start);
    if (wholeDocument)
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.mergeBlockFormat(format);
}
