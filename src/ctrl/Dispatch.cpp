/*
 * Routes QML calls by controller id and action name. The constructor loads every table and
 * factory, initController builds a page's controller once and keeps it in the map, run finds the
 * matching table entry and calls it, and releaseController drops the controller. Ctrl_Global has a
 * table but no map entry, so its actions run with a null controller. Each run call, even one that
 * then fails, is first added to a ten-entry history that goes to the crash report.
 */
#include "ctrl/Dispatch.h"

#include "crash/CrashReport.h"
#include "ctrl/DispatchTables.h"
#include "state/State.h"
#include "util/LogUtil.h"

namespace {

constexpr int kHistorySize = 10;

// Maps a controller id to its history prefix; an id outside 0 to 7 gets an empty prefix, so only
// the action name is recorded.
QString historyPrefix(int id)
{
    static const char* const prefixes[] = {"Global_", "UserLogin_", "TextTrans_", "FileTrans_",
                                           "UserInfo_", "TermSent_", "Term_", "CopyTrans_"};
    return (id >= 0 && id <= 7) ? QString::fromLatin1(prefixes[id]) : QString();
}

} // namespace

Dispatch* Dispatch::instance()
{
    // Created on the first call, which also installs every table; later calls return the same
    // object.
    static Dispatch* s_instance = new Dispatch();
    return s_instance;
}

Dispatch::Dispatch() : m_controllers(new QMap<int, QSharedPointer<QObject>>())
{
    DispatchTables::install(this);
    // The base windows' controllers hold one account's bases and requests: they go with
    // it, so that a reply still on its way finds no one to hand the old bases to.
    connect(State::instance(), &State::accountDataCleared, this, [this]() {
        releaseController(Ctrl_Term);
        releaseController(Ctrl_TermSent);
    });
}

Dispatch::~Dispatch()
{
    m_controllers->clear();
    delete m_controllers;
}

void Dispatch::registerController(int id, Factory factory, ActionTable actions)
{
    m_factories.insert(id, std::move(factory));
    m_tables.insert(id, std::move(actions));
}

void Dispatch::registerGlobalActions(ActionTable actions)
{
    m_tables.insert(Ctrl_Global, std::move(actions));
}

bool Dispatch::initController(int name)
{
    // A controller already in the map is kept as it is: a second init neither mounts it again nor
    // reports failure.
    if (m_controllers->value(name))
        return true;
    // Ctrl_Global (0) and any id outside 1 to 7 are refused, so the global actions never go
    // through a factory.
    if (name < Ctrl_UserLogin || name > Ctrl_CopyTrans)
        return false;
    const Factory factory = m_factories.value(name);
    if (!factory)
        return false;
    // mounted() has run inside the factory before the controller becomes reachable.
    QSharedPointer<QObject> controller = factory();
    if (!controller)
        return false;
    m_controllers->insert(name, controller);
    return true;
}

bool Dispatch::releaseController(int name)
{
    auto it = m_controllers->find(name);
    if (it == m_controllers->end() || !it.value())
        return false;
    // Erasing drops the map's reference; the controller is destroyed once no other shared copy,
    // such as one taken through controller(), remains.
    m_controllers->erase(it);
    return true;
}

bool Dispatch::run(int controllerName, const QString& action, const QVariantList& args)
{
    recordHistory(controllerName, action);

    if (controllerName == Ctrl_Global) {
        try {
            callAction(m_tables.value(Ctrl_Global), nullptr, action, args);
        } catch (...) {
            return false;
        }
        return true;
    }

    const QSharedPointer<QObject> controller = m_controllers->value(controllerName);
    if (!controller) {
        LogUtil::log("Dispatch run error: ctrl null: %1, %2", QString::number(controllerName),
                     action);
        return false;
    }
    // An exception from the action comes back only as false; callAction's found flag is not
    // consulted, so an unknown action name still returns true.
    try {
        callAction(m_tables.value(controllerName), controller.data(), action, args);
    } catch (...) {
        return false;
    }
    return true;
}

bool Dispatch::callAction(const ActionTable& table, QObject* controller, const QString& action,
                          const QVariantList& args)
{
    // Linear scan in table order; with a duplicate name the first entry wins.
    for (const ActionEntry& entry : table) {
        if (entry.name == action) {
            entry.call(controller, DispatchArgs(args));
            return true;
        }
    }
    return false;
}

// A run of one action is one entry, rewritten as key_N with its repeat count.
void Dispatch::recordHistory(int id, const QString& action)
{
    const QString key = historyPrefix(id) + action;
    // Example: Term_addRepo run three times in a row leaves one entry, Term_addRepo_3; a different
    // key afterwards starts a new entry and sets the count back to 1.
    if (key == m_lastKey && !m_history.isEmpty()) {
        ++m_repeatCount;
        m_history.last() = QStringLiteral("%1_%2").arg(key).arg(m_repeatCount);
    } else {
        // Drops the oldest entry once ten are held, so the list never grows past kHistorySize.
        if (m_history.size() > kHistorySize - 1)
            m_history.removeFirst();
        m_repeatCount = 1;
        m_lastKey = key;
        m_history.append(key);
    }
    CrashReport::setActionHistory(m_history);
}
