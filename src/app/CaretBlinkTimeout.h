#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Carets stop blinking after a spell without input, as on GTK desktops, and blink again
// at the next key press or click: an idle window then draws nothing at all. It works
// through the application's cursor flash time, which every caret follows (Qt's own, and
// the drawn ones bind to Qt.styleHints.cursorFlashTime): 0 while idle, a steady caret.
class CaretBlinkTimeout : public QObject
{
public:
    static constexpr int DefaultTimeoutMs = 10000;

    // Created on first use; watches the application's input from then on.
    static CaretBlinkTimeout* instance();

    int timeoutMs() const { return m_timeoutMs; }
    // Counts from the last input; tests shorten it.
    void setTimeoutMs(int ms);
    bool blinking() const { return m_savedFlashTime == 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CaretBlinkTimeout();
    void noteInput();
    void check();

    int m_timeoutMs = DefaultTimeoutMs;
    // The flash time to bring back while carets stand still; 0 while they blink.
    int m_savedFlashTime = 0;
    QElapsedTimer m_sinceInput;
    QTimer m_timer;
};
