/*
 * Sends input-method events to the focused object. It first asks the object, with an ImEnabled
 * query, whether it takes input-method text. Without a focused object that does, both calls return
 * false and send nothing.
 */
#include "TestInputMethod.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QTextCharFormat>

namespace {

QObject* inputTarget()
{
    QObject* target = QGuiApplication::focusObject();
    if (!target)
        return nullptr;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(target, &query);
    // A focused object that ignores the query leaves the value invalid, and that reads as false.
    return query.value(Qt::ImEnabled).toBool() ? target : nullptr;
}

bool send(QInputMethodEvent& event)
{
    QObject* target = inputTarget();
    if (!target)
        return false;
    QCoreApplication::sendEvent(target, &event);
    // The result is whether the target accepted the event, not only whether it was delivered.
    return event.isAccepted();
}

} // namespace

TestInputMethod::TestInputMethod(QObject* parent)
    : QObject(parent)
{
}

bool TestInputMethod::preedit(const QString& text) const
{
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    // The preedit is underlined over its whole length, and the caret is shown after its last
    // character; for "ni" the format covers positions 0 to 2 and the cursor sits at 2.
    const QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::TextFormat, 0, text.length(), underline},
        {QInputMethodEvent::Cursor, text.length(), 1, QVariant()},
    };
    QInputMethodEvent event(text, attributes);
    return send(event);
}

bool TestInputMethod::commit(const QString& text) const
{
    // An event with no preedit text but with a commit string ends any composition and inserts the
    // text.
    QInputMethodEvent event;
    event.setCommitString(text);
    return send(event);
}
