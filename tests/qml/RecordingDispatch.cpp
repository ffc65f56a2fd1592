/*
 * Records each dispatch call a QML page makes instead of carrying it out. initController,
 * releaseController and run each append one map through record and return true. clear empties the
 * list. Every change emits callsChanged, so bindings on calls read the list again; runsOf filters
 * it afterwards.
 */
#include "RecordingDispatch.h"

#include <QVariantMap>

RecordingDispatch::RecordingDispatch(QObject* parent)
    : QObject(parent)
{
}

bool RecordingDispatch::initController(int name)
{
    record("initController", name, QString(), {});
    return true;
}

bool RecordingDispatch::releaseController(int name)
{
    record("releaseController", name, QString(), {});
    return true;
}

bool RecordingDispatch::run(int controllerName, const QString& action, const QVariantList& args)
{
    record("run", controllerName, action, args);
    return true;
}

void RecordingDispatch::clear()
{
    m_calls.clear();
    emit callsChanged();
}

QVariantList RecordingDispatch::runsOf(const QString& action) const
{
    QVariantList runs;
    for (const QVariant& call : m_calls) {
        const QVariantMap map = call.toMap();
        // Checking the call name keeps init and release entries out even when the caller asks for
        // an empty action, since those entries are recorded with an empty action.
        if (map.value("call") == "run" && map.value("action") == action)
            runs.append(QVariant(map.value("args").toList()));
    }
    return runs;
}

void RecordingDispatch::record(const QString& call, int controller, const QString& action,
                               const QVariantList& args)
{
    // Entries are appended in call order, so two runs of one action with [1] and then [2] come
    // back from runsOf as [[1], [2]].
    m_calls.append(QVariantMap{
        {"call", call}, {"controller", controller}, {"action", action}, {"args", args}});
    emit callsChanged();
}
