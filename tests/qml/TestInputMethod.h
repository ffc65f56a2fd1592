#pragma once

#include <QObject>
#include <QString>

// Lets QML tests type as an input method does: a QInputMethodEvent with composing
// (preedit) text or committed text, sent to the object that has the keyboard focus.
class TestInputMethod : public QObject
{
    Q_OBJECT

public:
    explicit TestInputMethod(QObject* parent = nullptr);

    // Shows `text` as the composition at the caret. False when the focused object takes
    // no input-method text.
    Q_INVOKABLE bool preedit(const QString& text) const;

    // Ends any composition and commits `text` at the caret.
    Q_INVOKABLE bool commit(const QString& text) const;
};
