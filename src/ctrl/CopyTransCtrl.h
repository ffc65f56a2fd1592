#pragma once

#include <QEnableSharedFromThis>
#include <QObject>
#include <QPoint>
#include <QSharedPointer>
#include <QString>

class Debounce;
class SelectionListener;
class FloatingPanel;
class QQuickTextDocument;
class QTimer;
class TextTransService;

// Selection translation: a selection made in another application is captured (read
// from that application without touching the clipboard), announced by a fading
// trigger next to the cursor, and translated in the detail window on demand. A quick
// search captures the current selection at once and opens the detail window directly.
class CopyTransCtrl : public QObject, public QEnableSharedFromThis<CopyTransCtrl>
{
public:
    explicit CopyTransCtrl(QObject* parent = nullptr);
    ~CopyTransCtrl() override;

    void mounted() {}

    // Actions.
    void requestTrans();
    void setStayOn(bool stayOn);
    void setSourceLanguage(const QString& lang);
    void setTargetLanguage(const QString& lang);
    void handleUIForEditor(QQuickTextDocument* document);
    void makePanelWindow(bool isTrigger);
    void closePanelWindow(bool isTrigger, bool fromQml);
    void startQuickSearch();
    void startSelectTrans();
    void fixDetailWindowPosi(int x, int y, int w, int h);

    // Where the listener's signals land.
    void onMouseDown();
    void onMouseUp();
    void onStartCopy();
    void onMouseWheel();

    bool isListening() const { return m_listener != nullptr; }
    bool isPolling() const { return m_pollTimer != nullptr; }
    bool isFading() const { return m_fadeTimer != nullptr; }
    bool isQuickSearch() const { return m_quickSearch; }
    bool isSelectTransOn() const { return m_selectTransOn; }
    FloatingPanel* triggerPanel() const { return m_triggerPanel; }
    FloatingPanel* detailPanel() const { return m_detailPanel; }
    QSharedPointer<TextTransService> service() const { return m_service; }

    // Counts presses elsewhere; a step deferred across one compares it to drop itself.
    static quint64 pressCount();

private:
    void startListener();
    void stopListener();
    // The capture's poll: reads what the platform has captured.
    void pollClipboard();
    void stopClipboardPoll();
    // A capture that ended is taken at once rather than at the next poll tick; one
    // that ended with nothing ends the poll as its giving up would.
    void onCaptureEnded();
    // Nothing was captured: ends the poll, and a controller made only for a quick search.
    void giveUpCapture();
    // Ends this controller soon when only a quick search made it and nothing of that
    // quick search remains (no capture under way, no detail window).
    void releaseIfOnlyQuickSearch();
    // Drops the native panel only; the QML window stays.
    void dropPanel(bool isTrigger);
    void onTriggerShownChange();
    void startFade();
    void fadeTick();
    void stopFade();

    SelectionListener* m_listener = nullptr;
    FloatingPanel* m_triggerPanel = nullptr;
    FloatingPanel* m_detailPanel = nullptr;
    QSharedPointer<TextTransService> m_service;
    QTimer* m_pollTimer = nullptr;
    QTimer* m_fadeTimer = nullptr;
    Debounce* m_sourceDebounce = nullptr;
    Debounce* m_targetDebounce = nullptr;
    // While a translation has not answered.
    bool m_translating = false;
    int m_pollElapsed = 0;
    int m_fadeElapsed = 0;
    bool m_selectTransOn = false;
    bool m_quickSearch = false;
    bool m_triggerShown = false;
    QPoint m_mouse;
    QMetaObject::Connection m_triggerShownConnection;
    QMetaObject::Connection m_capturedConnection;
};
