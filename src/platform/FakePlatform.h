#pragma once

#include "platform/Platform.h"

#include <QList>
#include <QStringList>

// In-process platform for offscreen runs and tests. Its answers are set by the
// caller, and every call to a desktop service is recorded by name.
class FakePlatform : public Platform
{
    Q_OBJECT
public:
    explicit FakePlatform(QObject* parent = nullptr);
    ~FakePlatform() override;

    QString name() const override;

    void styleWindow(WId window) override;
    // Puts the scripted selection text on the clipboard (when there is one).
    void copySelectionToClipboard() override;
    bool isAccessibilityTrusted() override;
    void openAccessibilitySettings() override;

    QPoint cursorPos() const override;
    QRect screenGeometryAt(const QPoint& point) const override;
    QRect primaryScreenGeometry() const override;
    // The scripted screens have no panels: the whole screen.
    QRect availableGeometryAt(const QPoint& point) const override;

    // Script.
    void setTrusted(bool trusted);
    void setSelectionText(const QString& text);
    void setCursorPos(const QPoint& pos);
    // The first screen is the primary one.
    void setScreens(const QList<QRect>& screens);

    // Record: service names in call order ("styleWindow", "copySelectionToClipboard",
    // "isAccessibilityTrusted", "openAccessibilitySettings").
    QStringList calls() const;
    int callCount(const QString& name) const;
    void clearCalls();
    QList<WId> styledWindows() const;

private:
    bool m_trusted = false;
    QString m_selectionText;
    QPoint m_cursorPos;
    QList<QRect> m_screens;
    QStringList m_calls;
    QList<WId> m_styledWindows;
};
