#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class GlobalHotkeys;
class QQmlApplicationEngine;
class QTimer;
#include <QWindow>

// The controller that lives for the whole run: windows, interface language, font size,
// theme, the remembered quit style, the clipboard, web links and caches.
class GlobalCtrl : public QObject
{
public:
    static GlobalCtrl* instance();

    // Hand-over from start-up.
    void setMainWindow(QWindow* window) { m_mainWindow = window; }
    void setRoot(QObject* root, QQmlApplicationEngine* engine, const QString& mainFont);
    QWindow* mainWindow() const { return m_mainWindow; }
    void checkTheme();
    // Tells the user once when the settings file cannot be written (nothing chosen now
    // would survive a restart, the device id included), and when the database can keep
    // nothing of the run (its values then last for this run only).
    void watchSettingsWrites();
    // The end of the run, before the window goes: what still waits for the database file
    // gets its last chance, and the user is told how many changes could be kept nowhere
    // (a full disk), in the main window, which stays until the user has read it.
    void finishLocalData();
    // Warms the text language lists on a throw-away controller; its release cancels the
    // translation-map request, so only a fresh cache or the suggestion list arrives.
    void supportTextLang(bool force);
    // Puts the cached document language list in State (unless one is held and not
    // force); sends nothing, the document page asks when it opens.
    void supportFileLang(bool force);

    void raiseWindow(const QString& name);
    void lowerWindow(const QString& name);
    void windowCenterInScreen(const QString& name);
    // Hands the window, as it opens, the room the screen under the cursor leaves it with
    // its frame: its property "room" (a size), kept for the window's life; and, to a
    // window that has the property "usableSize", the size of the area of that screen
    // windows may take.
    void windowRoomInScreen(const QString& name);
    // The frame the window manager draws around the window: none for a frameless one;
    // its own once shown normally, or as the window manager tells ahead for one not yet
    // shown (asked once per window); else the largest seen on a normal framed window
    // (the main window's, when it is normal now); else a likely one. A frame too large
    // for a screen of that size, or below zero, is not taken from anywhere.
    QMargins frameMargins(QWindow* window, const QSize& screen);
    void hideWindowTitleBar(const QString& name);
    void windowStateChange(const QString& name, bool opened);
    void windowActiveChange(const QString& name, bool active);
    void windowVisibilityChange(const QString& name, const QString& visibility);
    void windowExit();

    void changeLanguage(const QString& code);
    void changeFontSizeLevel(int level);
    void quitStyleRemember(const QString& style);
    // The remembered quit style, kept for one client version and one week.
    void restoreQuitStyle();
    void clearCache();

    void copyText(const QString& text);
    void openWebUrl(const QString& url, bool askIfFailed);
    void warn(const QString& text);
    void raiseMainWindowAndTrans(const QString& text, const QString& source,
                                 const QString& target);
    void exploreCrashLogs();
    void shortCut(int key, bool control, bool shift);
    void delay(int ms, std::function<void()> function);

    // The steps that follow every successful sign-in.
    void initAfterLogin();
    void checkQuickFileTransData();

    // Selection translation and its settings.
    void openCopyTransBySelect(bool on);
    void switchCopyTransBySelect();
    void switchCopyTransAutoDetail();
    void switchCopyTransAutoMergeBreak();
    void setCopyTransTriggerPosi(const QString& posi);
    void setCopyTransTriggerPosiOff(int x, int y);
    // Where a hot key comes from: the stored one (or the default) at sign-in, where a
    // conflict is asked about, or the user's choice in the settings, which is stored.
    enum class HotkeyOrigin { Stored, Chosen };
    // Registers the stored hot key of the name, or its default (which is not stored).
    void loadHotkey(const QString& name);
    // super is the stored "Command" flag.
    void installHotkey(const QString& name, const QString& key, bool ctrl, bool shift, bool super, bool alt,
                       HotkeyOrigin origin);
    void onHotkeyTrigger(int type);
    GlobalHotkeys* hotkey() const { return m_hotkey; }
    int accessQuestionTag() const { return m_accessQuestionTag; }
    // "Ctrl+Alt+Shift+Super+K" for the flags and key given.
    static QString hotkeyDisplayText(const QString& key, bool ctrl, bool shift, bool super, bool alt);

    // The two-hourly session refresh while somebody is signed in.
    void startSessionTimer();
    void stopSessionTimer();
    void updateSession();
    bool isSessionTimerRunning() const { return m_sessionTimer != nullptr; }
    void testNetwork();

    // Asks for a newer client; an automatic check opens the update window only for a
    // newer version the user has not postponed, a manual one always.
    void checkVersion(bool manual);
    // No automatic update window for this version for a day.
    void blockCheckVersion(const QString& version);
    // The remote configuration; {"blackwhite": true} turns the interface grey.
    void checkConfig();

    // UTC seconds of the main window's last refreshing activation; 0 before the first.
    quint32 lastMainActivation() const { return m_lastMainActivation; }
    void setLastMainActivation(quint32 secs) { m_lastMainActivation = secs; }

private:
    GlobalCtrl() = default;
    QWindow* findWindow(const QString& name) const;
    void rememberFrame(const QWindow* window);

    QPointer<QObject> m_root;
    QPointer<QWindow> m_mainWindow;
    // Made again by each watchSettingsWrites(), so the user is told once however often.
    QMetaObject::Connection m_settingsWatch;
    bool m_databaseWatched = false;
    // The notices that the database cannot take the run's changes for now; they go once
    // it has taken them.
    QList<int> m_databaseForNow;
    QQmlApplicationEngine* m_engine = nullptr;
    QString m_mainFont;
    quint32 m_lastMainActivation = 0;
    QString m_mainVisibility;
    // Null until a normal framed window was seen.
    QMargins m_normalFrame;
    // The window last asked about ahead, and the window manager's answer.
    QPointer<QWindow> m_askedWindow;
    std::optional<QMargins> m_askedFrame;
    QTimer* m_sessionTimer = nullptr;
    int m_accessQuestionTag = -1;
    GlobalHotkeys* m_hotkey = nullptr;
};
