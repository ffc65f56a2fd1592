#pragma once

#include <QObject>
#include <QTimer>

// Test-only: when GLOSSAMER_TEST_ITEM_MAP names a file, the visible named items of every
// Qt Quick window are written there as JSON a few times a second (path of object names,
// rectangle in window coordinates and the part of it that clipping items let show, text
// of plain text items, whether it has the active focus), with the size of the window's
// content and the number of the write, so that a test can tell a map that has not changed
// from one not yet written again. End-to-end tests read it to know where to click with
// real X input; nothing in the application reads it.
// Removing the file once it was written stops the writing, so that a benchmark can
// measure an idle application.
class TestItemMap : public QObject
{
public:
    static void installIfRequested(QObject* parent);

private:
    TestItemMap(const QString& path, QObject* parent);
    void write();

    QString m_path;
    QTimer m_timer;
    bool m_written = false;
    int m_serial = 0;
};
