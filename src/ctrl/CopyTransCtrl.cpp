/*
 * Drives selection translation through state shared in State's copyTrans map: the
 * SelectionListener's press, release, copy and wheel signals start and end a capture, which a
 * timer polls until the platform's captured text is non-empty or the poll gives up. The text, with
 * the cursor position at release, fills the map and shows either the fading trigger or, for a
 * quick search, the detail window. requestTrans sends the source to TextTransService and writes
 * the answer back into the same map. Deferred steps hold only a weak pointer from sharedFromThis,
 * so the controller must be owned by a QSharedPointer, and a controller made only for a quick
 * search releases itself through Dispatch.
 */
#include "ctrl/CopyTransCtrl.h"

#include <QGuiApplication>
#include <QQuickTextDocument>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include "util/CopyTransRules.h"
#include "ctrl/Dispatch.h"
#include "ctrl/GlobalCtrl.h"
#include "ctrl/TextTransCtrl.h"
#include "platform/SelectionListener.h"
#include "platform/FloatingPanel.h"
#include "platform/Platform.h"
#include "service/TextTransService.h"
#include "state/State.h"
#include "state/WindowState.h"
#include "util/Debounce.h"

namespace {

// Given to both language Debounce objects built in the constructor.
constexpr int kLanguageDebounceMs = 100;
constexpr int kEditorLineHeight = 20;
// The release check waits this long, so a quick search or detail window begun in the meantime can
// still keep the controller.
constexpr int kQuickReleaseDelayMs = 200;
// Passed as the last argument of every translate call.
constexpr int kTranslateAttempts = 3;

// A function-local static, so one count is shared by every controller and starts at zero on first
// use.
quint64& presses()
{
    static quint64 count = 0;
    return count;
}

// Every read and write of copyTrans data goes to this one map in State; a writer emits
// copyTransDataChange or sets the data state itself.
QVariantMap& copyTransData()
{
    return State::instance()->m_copyTransData;
}

// A missing key gives an empty string.
QString dataString(const char* key)
{
    return copyTransData().value(QLatin1String(key)).toString();
}

} // namespace

// Both Debounce objects are owned raw and deleted only in the destructor.
CopyTransCtrl::CopyTransCtrl(QObject* parent)
    : QObject(parent)
    , m_service(new TextTransService())
    , m_sourceDebounce(new Debounce(kLanguageDebounceMs))
    , m_targetDebounce(new Debounce(kLanguageDebounceMs))
{
}

// The panels go first, then the listener and the poll (which cancels a capture under way), then
// the service, the fade timer and the debounces.
CopyTransCtrl::~CopyTransCtrl()
{
    delete m_triggerPanel;
    m_triggerPanel = nullptr;
    delete m_detailPanel;
    m_detailPanel = nullptr;
    stopListener();
    stopClipboardPoll();
    // The service drops the answer in flight with it: the window must not keep
    // showing that it translates.
    if (m_translating)
        State::instance()->setCopyTransDataState(0);
    m_service.reset();
    stopFade();
    delete m_sourceDebounce;
    delete m_targetDebounce;
}

// Static, so FloatingPanel can take it as a plain function pointer.
quint64 CopyTransCtrl::pressCount()
{
    return presses();
}

// The flag keeps releaseIfOnlyQuickSearch from ever releasing this controller.
void CopyTransCtrl::startSelectTrans()
{
    m_selectTransOn = true;
    startListener();
}

// Stopping first means a second call, such as a quick search after select translation, never
// doubles the connections.
void CopyTransCtrl::startListener()
{
    stopListener();
    m_listener = new SelectionListener();
    connect(m_listener, &SelectionListener::mouseDown, this, &CopyTransCtrl::onMouseDown);
    connect(m_listener, &SelectionListener::mouseUp, this, &CopyTransCtrl::onMouseUp);
    connect(m_listener, &SelectionListener::startCopy, this, &CopyTransCtrl::onStartCopy);
    connect(m_listener, &SelectionListener::mouseWheel, this, &CopyTransCtrl::onMouseWheel);
    m_triggerShownConnection = connect(State::instance(), &State::showCopyTransTriggerChange, this,
                                       &CopyTransCtrl::onTriggerShownChange);
}

void CopyTransCtrl::stopListener()
{
    if (m_listener) {
        disconnect(m_listener, nullptr, this, nullptr);
        delete m_listener;
        m_listener = nullptr;
    }
    disconnect(m_triggerShownConnection);
}

// The count rises before anything else, so a deferred step compares against the new press; a press
// also hides both windows and ends any capture.
void CopyTransCtrl::onMouseDown()
{
    ++presses();
    stopClipboardPoll();
    State* state = State::instance();
    state->setShowCopyTransDetail(false);
    state->setShowCopyTransTrigger(false);
    m_quickSearch = false;
}

// A wheel counts as a press only while the trigger is shown, as tracked by onTriggerShownChange.
void CopyTransCtrl::onMouseWheel()
{
    if (m_triggerShown)
        onMouseDown();
}

// This position is where the trigger will appear, stored as x and y in pollClipboard.
void CopyTransCtrl::onMouseUp()
{
    m_mouse = Platform::instance()->cursorPos();
}

// Only one capture at a time: stopping the earlier poll also cancels its capture.
void CopyTransCtrl::onStartCopy()
{
    stopClipboardPoll();
    m_capturedConnection = connect(Platform::instance(), &Platform::captureEnded, this,
                                   &CopyTransCtrl::onCaptureEnded);
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(CopyTransRules::PollTickMs);
    connect(m_pollTimer, &QTimer::timeout, this, &CopyTransCtrl::pollClipboard);
    m_pollElapsed = 0;
    m_pollTimer->start();
}

// Once the poll has stopped there is nothing left to finish.
void CopyTransCtrl::onCaptureEnded()
{
    if (!m_pollTimer)
        return;
    // Nothing more will land: an empty capture need not wait for the poll to give up.
    if (Platform::instance()->capturedSelection().trimmed().isEmpty())
        giveUpCapture();
    else
        pollClipboard();
}

void CopyTransCtrl::giveUpCapture()
{
    stopClipboardPoll();
    m_quickSearch = false;
    releaseIfOnlyQuickSearch();
}

// Each empty tick adds PollTickMs and gives up only once the sum exceeds PollGiveUpMs: with a tick
// of 50 ms and a limit of 1000 ms, the 20th empty tick reaches 1000 and waits, the 21st gives up.
void CopyTransCtrl::pollClipboard()
{
    const QString text = Platform::instance()->capturedSelection().trimmed();
    if (text.isEmpty()) {
        m_pollElapsed += CopyTransRules::PollTickMs;
        if (m_pollElapsed > CopyTransRules::PollGiveUpMs)
            giveUpCapture();
        return;
    }
    stopClipboardPoll();
    // A file path is dropped unless a quick search asked for it.
    if (!m_quickSearch && CopyTransRules::isFilePath(text)) {
        releaseIfOnlyQuickSearch();
        return;
    }

    State* state = State::instance();
    QVariantMap& data = copyTransData();
    data.insert(QStringLiteral("source"), text);
    // The target is cleared so an earlier translation is not shown next to new text.
    data.insert(QStringLiteral("target"), QString());
    data.insert(QStringLiteral("state"), 0);
    data.insert(QStringLiteral("x"), m_mouse.x());
    data.insert(QStringLiteral("y"), m_mouse.y());
    if (data.value(QStringLiteral("autoLang")).toBool())
        data.insert(QStringLiteral("sourceLang"), QStringLiteral("auto"));
    emit state->copyTransDataChange();
    // Full opacity, from which the fade counts down.
    state->m_copyTransTriggerAlpha = 255;
    emit state->copyTransTriggerAlphaChange();
    // A quick search skips the trigger and opens the detail window directly.
    if (m_quickSearch) {
        state->setShowCopyTransTrigger(false);
        state->setShowCopyTransDetail(true);
        state->m_windowStayBottom = true;
        emit state->windowStayBottomChange();
    } else {
        state->setShowCopyTransTrigger(true);
        state->setShowCopyTransDetail(false);
    }
}

void CopyTransCtrl::stopClipboardPoll()
{
    // The capture is cancelled only when a poll existed; the elapsed time is reset either way.
    if (m_pollTimer) {
        m_pollTimer->stop();
        disconnect(m_pollTimer, nullptr, this, nullptr);
        delete m_pollTimer;
        // A capture still under way never lands; nothing was written anywhere, so
        // nothing is given back.
        disconnect(m_capturedConnection);
        Platform::instance()->cancelCapture();
    }
    m_pollTimer = nullptr;
    m_pollElapsed = 0;
}

void CopyTransCtrl::releaseIfOnlyQuickSearch()
{
    // Select translation owns the controller: it is never released here.
    if (m_selectTransOn)
        return;
    // Weak, so the delay does not keep the controller alive.
    QWeakPointer<CopyTransCtrl> weak = sharedFromThis();
    GlobalCtrl::instance()->delay(kQuickReleaseDelayMs, [weak]() {
        // Once this controller is gone, the one under the identifier (if any) is a
        // newer one, perhaps switched on meanwhile: it is not ours to end. A quick
        // search begun meanwhile keeps it, as does its detail window.
        QSharedPointer<CopyTransCtrl> self = weak.toStrongRef();
        if (!self || self->m_selectTransOn || self->m_pollTimer || State::instance()->showCopyTransDetail())
            return;
        Dispatch* dispatch = Dispatch::instance();
        if (dispatch->controller(Dispatch::Ctrl_CopyTrans) != self)
            return;
        // The listener goes with the controller: no trigger may outlive it.
        State::instance()->setShowCopyTransTrigger(false);
        // The lambda's own strong reference is dropped before Dispatch releases the controller.
        self.reset();
        dispatch->releaseController(Dispatch::Ctrl_CopyTrans);
    });
}

// The fade follows State's trigger flag, and the stored flag decides whether a wheel counts as a
// press.
void CopyTransCtrl::onTriggerShownChange()
{
    const bool shown = State::instance()->showCopyTransTrigger();
    if (shown)
        startFade();
    else
        stopFade();
    m_triggerShown = shown;
}

void CopyTransCtrl::startFade()
{
    stopFade();
    if (!State::instance()->showCopyTransTrigger())
        return;
    // Restarting the fade starts its elapsed time over at zero.
    m_fadeElapsed = 0;
    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setInterval(CopyTransRules::FadeTickMs);
    connect(m_fadeTimer, &QTimer::timeout, this, &CopyTransCtrl::fadeTick);
    m_fadeTimer->start();
}

void CopyTransCtrl::stopFade()
{
    if (m_fadeTimer) {
        disconnect(m_fadeTimer, nullptr, this, nullptr);
        m_fadeTimer->stop();
        delete m_fadeTimer;
    }
    m_fadeTimer = nullptr;
    m_fadeElapsed = 0;
}

// Each tick stops if the trigger was hidden elsewhere; fadeStep sees the elapsed time, the cursor,
// the trigger point and the current alpha, and returns an alpha below zero when the alpha stays as
// it is.
void CopyTransCtrl::fadeTick()
{
    State* state = State::instance();
    if (!state->showCopyTransTrigger()) {
        stopFade();
        return;
    }
    m_fadeElapsed += CopyTransRules::FadeTickMs;
    if (m_triggerPanel)
        m_triggerPanel->hoverTick();
    // The hover may have replaced the trigger by the detail window.
    if (!m_fadeTimer)
        return;
    const QVariantMap& data = copyTransData();
    const QPoint point(data.value(QStringLiteral("x")).toInt(), data.value(QStringLiteral("y")).toInt());
    const CopyTransRules::FadeStep step = CopyTransRules::fadeStep(
        m_fadeElapsed, Platform::instance()->cursorPos(), point, state->copyTransTriggerAlpha());
    if (step.alpha >= 0) {
        state->m_copyTransTriggerAlpha = step.alpha;
        emit state->copyTransTriggerAlphaChange();
    }
    if (step.hide)
        state->setShowCopyTransTrigger(false);
}

// The order matters: onMouseDown clears the quick search flag, so it is set after; onMouseUp
// records the cursor; onStartCopy has the poll running before the copy keystroke is posted.
void CopyTransCtrl::startQuickSearch()
{
    startListener();
    onMouseDown();
    m_quickSearch = true;
    onMouseUp();
    onStartCopy();
    if (m_listener)
        SelectionListener::postCopyKeystroke();
}

// State goes to 1 while the request is in flight, -1 on an empty source or a failure, and 0 when
// done or when the controller was gone before the answer.
void CopyTransCtrl::requestTrans()
{
    State* state = State::instance();
    const QString source = dataString("source");
    if (source.isEmpty()) {
        state->setCopyTransDataState(-1);
        return;
    }
    state->setCopyTransDataState(1);
    const bool mergeBreak = state->copyTransAutoMergeBreak();
    const QVariantMap& data = copyTransData();
    const QString sourceLang = data.value(QStringLiteral("autoLang")).toBool() ? QStringLiteral("auto")
                                                                                : dataString("sourceLang");
    QWeakPointer<CopyTransCtrl> weak = sharedFromThis();
    // A newer request silences the older one: at most one is in flight.
    m_translating = true;
    m_service->translate(
        source, sourceLang, dataString("targetLang"),
        [weak, source, mergeBreak](bool ok, const QVariantMap& reply) {
            State* state = State::instance();
            QSharedPointer<CopyTransCtrl> self = weak.toStrongRef();
            if (!self) {
                state->setCopyTransDataState(0);
                return;
            }
            self->m_translating = false;
            if (!ok) {
                state->setCopyTransDataState(-1);
                return;
            }
            QVariantMap& data = copyTransData();
            const QVariantList pieces = reply.value(QStringLiteral("auto_translation")).toList();
            const QString real = reply.value(QStringLiteral("realSourceText")).toString();
            // With break merging on, the source the service actually translated replaces the shown
            // one.
            if (mergeBreak && real != source)
                data.insert(QStringLiteral("source"), real);
            const QString src = reply.value(QStringLiteral("source_lang")).toString();
            const QString tgt = reply.value(QStringLiteral("target_lang")).toString();
            // One piece is used as it is; several are merged with the target language's space
            // flag. The languages are updated only when pieces came back.
            if (!pieces.isEmpty()) {
                if (pieces.size() == 1) {
                    data.insert(QStringLiteral("target"), pieces.first().toString());
                } else {
                    const bool space =
                        state->textTransLangData().value(tgt).toMap().value(QStringLiteral("space")).toBool();
                    data.insert(QStringLiteral("target"),
                                TextTransCtrl::mergeTranslation(
                                    reply.value(QStringLiteral("origin_text_subs")).toList(), pieces, space));
                }
                if (!src.isEmpty())
                    data.insert(QStringLiteral("sourceLang"), src);
                if (!tgt.isEmpty())
                    data.insert(QStringLiteral("targetLang"), tgt);
            }
            state->setCopyTransDataState(0);
        },
        mergeBreak, false, kTranslateAttempts);
}

// Stored in the shared map, with the change signal so the window sees it.
void CopyTransCtrl::setStayOn(bool stayOn)
{
    copyTransData().insert(QStringLiteral("stayOn"), stayOn);
    emit State::instance()->copyTransDataChange();
}

// Choosing "auto" sets autoLang and always requests; choosing "en" while the target is "en" and
// autoLang is off stores it but sends no request.
void CopyTransCtrl::setSourceLanguage(const QString& lang)
{
    QWeakPointer<CopyTransCtrl> weak = sharedFromThis();
    m_sourceDebounce->call([weak, lang]() {
        QSharedPointer<CopyTransCtrl> self = weak.toStrongRef();
        if (!self)
            return;
        QVariantMap& data = copyTransData();
        if (dataString("sourceLang") != lang) {
            data.insert(QStringLiteral("sourceLang"), lang);
            data.insert(QStringLiteral("autoLang"), lang == QLatin1String("auto"));
        }
        if (data.value(QStringLiteral("autoLang")).toBool() || dataString("targetLang") != lang)
            self->requestTrans();
    });
}

// A target equal to the source language stores the change but sends no request.
void CopyTransCtrl::setTargetLanguage(const QString& lang)
{
    QWeakPointer<CopyTransCtrl> weak = sharedFromThis();
    m_targetDebounce->call([weak, lang]() {
        QSharedPointer<CopyTransCtrl> self = weak.toStrongRef();
        if (!self)
            return;
        if (dataString("targetLang") != lang)
            copyTransData().insert(QStringLiteral("targetLang"), lang);
        if (dataString("sourceLang") != lang)
            self->requestTrans();
    });
}

// A cursor made on the document sits at position 0, so the fixed 20-pixel line height goes to the
// first block only.
void CopyTransCtrl::handleUIForEditor(QQuickTextDocument* document)
{
    if (!document || !document->textDocument())
        return;
    QTextCursor cursor(document->textDocument());
    QTextBlockFormat format = cursor.blockFormat();
    format.setLineHeight(kEditorLineHeight, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(format);
}

void CopyTransCtrl::makePanelWindow(bool isTrigger)
{
    // Only an older panel goes: the QML window asking for this one stays as it is.
    dropPanel(isTrigger);
    QWindow* window = WindowState::instance()->findWindow(isTrigger ? WindowState::CopyTransTrigger
                                                                    : WindowState::CopyTransDetail);
    if (!window)
        return;
    // The panel gets the press counter so it can drop a step deferred across a press.
    auto* panel = new FloatingPanel(window, isTrigger, &CopyTransCtrl::pressCount);
    if (isTrigger)
        m_triggerPanel = panel;
    else
        m_detailPanel = panel;
    // The registry finds windows by title; this one is ours from now on.
    window->setTitle(QString());
    // The window asked to be kept on screen before its panel existed.
    if (!isTrigger) {
        const QRect frame = panel->frame();
        if (!frame.isEmpty())
            fixDetailWindowPosi(frame.x(), frame.y(), frame.width(), frame.height());
    }
}

void CopyTransCtrl::dropPanel(bool isTrigger)
{
    // A reference to the member, so clearing it here clears the right field.
    FloatingPanel*& panel = isTrigger ? m_triggerPanel : m_detailPanel;
    // A press on the trigger closes it from inside the panel's own event handling:
    // the panel goes once that has returned.
    if (panel)
        panel->deleteLater();
    panel = nullptr;
}

void CopyTransCtrl::closePanelWindow(bool isTrigger, bool fromQml)
{
    dropPanel(isTrigger);
    // The detail window closed, by whatever means: a controller made only by a quick
    // search has served.
    if (fromQml && !isTrigger)
        releaseIfOnlyQuickSearch();
    // The QML window is found again by kind and hidden before it is closed.
    QWindow* window = WindowState::instance()->findWindow(isTrigger ? WindowState::CopyTransTrigger
                                                                    : WindowState::CopyTransDetail);
    if (window) {
        window->hide();
        window->close();
    }
}

void CopyTransCtrl::fixDetailWindowPosi(int x, int y, int w, int h)
{
    // The area is that of the screen under the cursor; an empty area leaves the window where it
    // is.
    Platform* platform = Platform::instance();
    const QRect area = platform->availableGeometryAt(platform->cursorPos());
    if (area.isEmpty())
        return;
    const QPoint fitted = CopyTransRules::fitInside(area, QRect(x, y, w, h));
    // The panel moves only when fitting changed the position and a detail panel exists.
    if (fitted != QPoint(x, y) && m_detailPanel)
        m_detailPanel->moveTo(fitted.x(), fitted.y());
}
