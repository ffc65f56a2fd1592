/*
 * Declares a single QObject that outside code reaches only through instance(), because the
 * constructor is private. It keeps a DialogHandler pointer per int tag in m_handlers and an int
 * counter m_tag. Every way of raising a notice, member or static, returns an int. The slots,
 * dismiss and isPending all take an int tag. isPending is a plain key lookup in m_handlers, so it
 * is true for a tag exactly while an entry for it is stored.
 */
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include "state/DialogHandler.h"

// Native code asks and tells the user through Hud: each dialog becomes a record in
// State's windowHud list, shown by the watcher of the named window; the answer comes
// back through State's windowHudSureTap / windowHudCancelTap with the record's tag.
class Hud : public QObject
{
    Q_OBJECT

public:
    using Callback = DialogHandler::Callback;

    static Hud* instance();
    ~Hud() override;

    // Takes both button labels and both callbacks; the shorter members and statics below take
    // subsets of these same arguments.
    int dialog(const QString& type, const QString& title, const QString& message,
               const QString& sureBtnText, const QString& cancelBtnText, Callback sureCb,
               Callback cancelCb, const QString& window);
    int liteTip(const QString& title, const QString& message, const QString& type, Callback cb,
                const QString& window);
    int showTip(const QString& type, const QString& title, const QString& message, Callback cb,
                const QString& window);

    int askDialog(const QString& title, const QString& message, Callback sureCb,
                  Callback cancelCb, const QString& window);
    int askDialog(const QString& title, const QString& message, const QString& sureBtnText,
                  const QString& cancelBtnText, Callback sureCb, Callback cancelCb,
                  const QString& window);

    // Static counterparts of the askDialog overloads with the same argument lists, callable
    // without a Hud pointer.
    static int ask(const QString& title, const QString& message, Callback sureCb,
                   Callback cancelCb, const QString& window);
    static int ask(const QString& title, const QString& message, const QString& sureBtnText,
                   const QString& cancelBtnText, Callback sureCb, Callback cancelCb,
                   const QString& window);
    static int warn(const QString& title, const QString& message, const QString& window);
    static int warn(const QString& title, const QString& message, Callback cb,
                    const QString& window);
    static int info(const QString& title, const QString& message, const QString& window);
    static int info(const QString& title, const QString& message, Callback cb,
                    const QString& window);
    static int info(const QString& title, const QString& message, const QString& sureBtnText,
                    Callback cb, const QString& window);
    static int liteInfo(const QString& title, const QString& message, Callback cb,
                        const QString& window);
    static int liteWarn(const QString& title, const QString& message, Callback cb,
                        const QString& window);
    static int liteError(const QString& title, const QString& message, Callback cb,
                         const QString& window);

    // A tag never stored, including 0 or a negative value, gives false; QMap::contains does not
    // insert a key.
    bool isPending(int tag) const { return m_handlers.contains(tag); }
    // Takes a notice away unanswered, when what it said is over; its callbacks do not run.
    void dismiss(int tag);

public slots:
    // Public slots, so each can be connected to any signal that carries an int tag.
    void sureBtnTap(int tag);
    void cancelBtnTap(int tag);

private:
    Hud();
    void answer(int tag, bool sure);

    int m_tag = 0;
    // Ordered by tag and holding raw pointers, one per stored tag.
    QMap<int, DialogHandler*> m_handlers;
};
