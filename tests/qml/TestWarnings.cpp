#include "TestWarnings.h"

#include <QQmlEngine>
#include <QQmlError>
#include <QUrl>

#include <cstdio>

namespace {

// Warnings of engines already gone that no check took.
QStringList& leftOver()
{
    static QStringList list;
    return list;
}

} // namespace

TestWarnings::TestWarnings(QQmlEngine* engine)
    : QObject(engine), m_strict(qEnvironmentVariableIntValue("GLOSSAMER_QML_WARNINGS_FAIL") != 0)
{
    connect(engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors) {
            // The test files' own are not the windows' faults (a TestCase run from its
            // "when: windowShown" reports a binding loop of both whenever the test
            // switches the language, which evaluates every binding again).
            if (error.url().isLocalFile())
                continue;
            if (error.messageType() == QtWarningMsg || error.messageType() == QtCriticalMsg)
                m_logged << error.toString();
        }
    });
}

TestWarnings::~TestWarnings()
{
    if (m_strict)
        leftOver() << m_logged;
}

QString TestWarnings::take()
{
    const QString first = m_logged.value(0);
    m_logged.clear();
    return first;
}

bool TestWarnings::reportLeft()
{
    const QStringList& left = leftOver();
    for (const QString& warning : left)
        std::fprintf(stderr, "FAIL!  : a QML warning no check took: %s\n", qUtf8Printable(warning));
    return !left.isEmpty();
}
