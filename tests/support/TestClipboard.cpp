/*
 * Claims or clears the clipboard selection from the test process, stamping a fresh X server time
 * first.
 */
#include "TestClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QX11Info>

namespace {
void refreshTime()
{
    // This happens only on X11; other platforms skip the refresh.
    if (QX11Info::isPlatformX11())
        QX11Info::setAppTime(QX11Info::getTimestamp());
}
}

void TestClipboard::setText(const QString& text)
{
    refreshTime();
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void TestClipboard::clear()
{
    refreshTime();
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}
