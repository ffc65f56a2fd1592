#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>

// Keeps the main window's frame inside the work area it opens in, where it fits: the
// window goes where start-up centred it, moved only as far as its frame needs. The frame
// is known only once the native window exists, and the window must be in place before
// it is mapped (moved afterwards it would jump, and be drawn twice); so, installed on
// the application while the interface loads, this places the window titled `title` as
// its native window is made, just before it is mapped.
class MainWindowPlacement : public QObject
{
public:
    MainWindowPlacement(const QString& title, QScreen* screen, const QRect& startFrame);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_title;
    QPointer<QScreen> m_screen;
    QRect m_startFrame;
    bool m_placed = false;
};
