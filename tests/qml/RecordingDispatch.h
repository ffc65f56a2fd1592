#pragma once

#include <QObject>
#include <QVariantList>

// Stands in for "$dispatch" in QML tests: same calls and controller identifiers as
// Dispatch, but it only records what a page asked for.
class RecordingDispatch : public QObject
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
    // Each call as {"call": "run"|"initController"|"releaseController", "controller",
    // "action", "args"}, oldest first.
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

public:
    explicit RecordingDispatch(QObject* parent = nullptr);

    Q_INVOKABLE bool initController(int name);
    Q_INVOKABLE bool releaseController(int name);
    Q_INVOKABLE bool run(int controllerName, const QString& action, const QVariantList& args);

    Q_INVOKABLE void clear();
    // The runs of one action, as their argument lists.
    Q_INVOKABLE QVariantList runsOf(const QString& action) const;

    QVariantList calls() const { return m_calls; }

signals:
    void callsChanged();

private:
    void record(const QString& call, int controller, const QString& action, const QVariantList& args);

    QVariantList m_calls;
    const int m_ctrlGlobal = 0;
    const int m_ctrlUserLogin = 1;
    const int m_ctrlTextTrans = 2;
    const int m_ctrlFileTrans = 3;
    const int m_ctrlUserInfo = 4;
    const int m_ctrlTermSent = 5;
    const int m_ctrlTerm = 6;
    const int m_ctrlCopyTrans = 7;
};
