#pragma once

#include <QObject>

// Watches the application object: a sign-in link opened with the application becomes a
// code sign-in, and activating the application brings back a hidden main window.
class AppEventFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
