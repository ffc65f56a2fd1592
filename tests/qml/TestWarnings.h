#pragma once

#include <QObject>
#include <QStringList>

class QQmlEngine;

// Collects the QML warnings an engine reports (anchors inside a positioner, a binding
// loop, a TypeError or ReferenceError in a binding, a property that does not exist):
// each is a fault of the window that logged it. Where `strict` is set (the areas that
// lay windows out and picture them), the tests ask for them before every picture and
// fail on the first; the ones no check took are printed when the run ends and fail it.
class TestWarnings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool strict READ strict CONSTANT)

public:
    explicit TestWarnings(QQmlEngine* engine);
    ~TestWarnings() override;

    bool strict() const { return m_strict; }

    // The first warning logged since the last call ("" when none), and forgets them all.
    Q_INVOKABLE QString take();

    // Prints the warnings of every engine that no check took; true when there were any
    // in a strict run.
    static bool reportLeft();

private:
    bool m_strict = false;
    QStringList m_logged;
};
