#pragma once

#include <QObject>

class QScreen;

// The desktop's menus (the sidebar's, made by Qt as widgets) lay their entries out for
// the work area of their screen once and keep that layout. After the work area changes,
// and above all after a desktop said for a moment that it had none (a menu opened then
// laid itself out in a sliver, showed nothing, and never showed whole again), each is
// told to lay itself out anew, and one left open without a size is closed.
class MenuRelayout : public QObject
{
public:
    // Follows every screen's work area, screens added later included, for the
    // application's life.
    static void install(QObject* parent);

private:
    explicit MenuRelayout(QObject* parent);
    void follow(QScreen* screen);
    static void relayoutMenus();
};
