#pragma once

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

#include <functional>

#include "ctrl/DispatchArgs.h"

// The one door from QML into native code ("$dispatch"). Owns the page controllers,
// routes actions to them by name with their arguments converted by position, and
// keeps the last actions for the crash report.
class Dispatch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Ctrl_Global MEMBER m_ctrlGlobal CONSTANT)
    Q_PROPERTY(int Ctrl_UserLogin MEMBER m_ctrlUserLogin CONSTANT)
    Q_PROPERTY(int Ctrl_TextTrans MEMBER m_ctrlTextTrans CONSTANT)
    Q_PROPERTY(int Ctrl_FileTrans MEMBER m_ctrlFileTrans CONSTANT)
    Q_PROPERTY(int Ctrl_UserInfo MEMBER m_ctrlUserInfo CONSTANT)
    Q_PROPERTY(int Ctrl_TermSent MEMBER m_ctrlTermSent CONSTANT)
    Q_PROPERTY(int Ctrl_Term MEMBER m_ctrlTerm CONSTANT)
    Q_PROPERTY(int Ctrl_CopyTrans MEMBER m_ctrlCopyTrans CONSTANT)

public:
    enum Controller {
        Ctrl_Global = 0,
        Ctrl_UserLogin = 1,
        Ctrl_TextTrans = 2,
        Ctrl_FileTrans = 3,
        Ctrl_UserInfo = 4,
        Ctrl_TermSent = 5,
        Ctrl_Term = 6,
        Ctrl_CopyTrans = 7,
    };

    // A controller's method reached by its action name. For Ctrl_Global the controller
    // pointer is null: the global controller is a singleton outside the map.
    using Action = std::function<void(QObject* controller, const DispatchArgs& args)>;
    struct ActionEntry
    {
        QString name;
        Action call;
    };
    using ActionTable = QVector<ActionEntry>;
    // Constructs the controller and runs its mounted().
    using Factory = std::function<QSharedPointer<QObject>()>;

    static Dispatch* instance();
    ~Dispatch() override;

    Q_INVOKABLE bool initController(int name);
    Q_INVOKABLE bool releaseController(int name);
    Q_INVOKABLE bool run(int controllerName, const QString& action, const QVariantList& args);

    void registerController(int id, Factory factory, ActionTable actions);
    void registerGlobalActions(ActionTable actions);

    QSharedPointer<QObject> controller(int id) const { return m_controllers->value(id); }
    // Oldest first; read by the crash handler.
    QStringList history() const { return m_history; }

private:
    Dispatch();
    void recordHistory(int id, const QString& action);
    static bool callAction(const ActionTable& table, QObject* controller, const QString& action,
                           const QVariantList& args);

    QString m_lastKey;
    int m_repeatCount = 1;
    QStringList m_history;
    QMap<int, QSharedPointer<QObject>>* m_controllers;
    const int m_ctrlGlobal = Ctrl_Global;
    const int m_ctrlUserLogin = Ctrl_UserLogin;
    const int m_ctrlTextTrans = Ctrl_TextTrans;
    const int m_ctrlFileTrans = Ctrl_FileTrans;
    const int m_ctrlUserInfo = Ctrl_UserInfo;
    const int m_ctrlTermSent = Ctrl_TermSent;
    const int m_ctrlTerm = Ctrl_Term;
    const int m_ctrlCopyTrans = Ctrl_CopyTrans;

    QMap<int, Factory> m_factories;
    QMap<int, ActionTable> m_tables;
};
