/*
 * Reads one argument position as a QML text document, else null.
 */
#include "ctrl/DispatchArgs.h"

#include <QQuickTextDocument>

QQuickTextDocument* DispatchArgs::textDocument(int i) const
{
    return qobject_cast<QQuickTextDocument*>(m_args.value(i).value<QObject*>());
}
