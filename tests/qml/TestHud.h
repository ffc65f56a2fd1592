#pragma once

#include <QObject>
#include <QStringList>

// Lets QML tests open dialogs through the real Hud and see which callback ran
// ("sure:<tag>" or "cancel:<tag>").
class TestHud : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList answers READ answers NOTIFY answersChanged)

public:
    explicit TestHud(QObject* parent = nullptr);

    Q_INVOKABLE int ask(const QString& title, const QString& message, const QString& window);
    Q_INVOKABLE int warn(const QString& title, const QString& message, const QString& window);
    Q_INVOKABLE int liteWarn(const QString& title, const QString& message, const QString& window);
    Q_INVOKABLE bool isPending(int tag) const;
    Q_INVOKABLE void clear();

    QStringList answers() const { return m_answers; }

signals:
    void answersChanged();

private:
    void note(const QString& what);

    QStringList m_answers;
};
