#pragma once

#include <QString>

class QQuickItem;
class QQuickWindow;

// Finds items in a window's scene, for tests that load the real QML in-process.
class SceneItems
{
public:
    // The first visible item of that object name, breadth first; null when none.
    static QQuickItem* visible(QQuickWindow* window, const QString& name);
};
