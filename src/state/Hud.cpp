/*
 * Shows in-window dialogs and tips. It appends a description map to State and keeps the callbacks
 * of each one in a DialogHandler keyed by a tag. Every show method ends in dialog or liteTip,
 * which take the next tag, append the map with its lite flag, store the handler and return the
 * tag. State's sure and cancel tap signals bring the tag back to answer, which runs the matching
 * callback at most once and removes the record. dismiss removes both without running anything. The
 * static helpers only pick the type, button texts and callbacks, then route through the singleton.
 */
#include "state/Hud.h"

#include <QVariantMap>

#include <memory>

#include "state/State.h"

Hud* Hud::instance()
{
    // Built on the first call and never deleted.
    static Hud* s_instance = new Hud();
    return s_instance;
}

Hud::Hud()
{
    // Taps arrive as tags through State. A tag with no handler left still has its record removed
    // in answer.
    connect(State::instance(), &State::windowHudSureTap, this, &Hud::sureBtnTap);
    connect(State::instance(), &State::windowHudCancelTap, this, &Hud::cancelBtnTap);
}

Hud::~Hud()
{
    // Deletes the handlers of dialogs still open without running their callbacks.
    qDeleteAll(m_handlers);
}

int Hud::dialog(const QString& type, const QString& title, const QString& message,
                const QString& sureBtnText, const QString& cancelBtnText, Callback sureCb,
                Callback cancelCb, const QString& window)
{
    // Pre-increment, so each show gets a tag one above the last one handed out.
    const int tag = ++m_tag;
    State::instance()->appendWindowHud(QVariantMap{{"title", title},
                                                   {"type", type},
                                                   {"message", message},
                                                   {"sureBtnText", sureBtnText},
                                                   {"cancelBtnText", cancelBtnText},
                                                   {"window", window},
                                                   {"tag", tag},
                                                   {"lite", false}});
    // The map owns the handler until answer or dismiss takes it out.
    m_handlers.insert(tag, new DialogHandler(std::move(sureCb), std::move(cancelCb)));
    return tag;
}

int Hud::liteTip(const QString& title, const QString& message, const QString& type, Callback cb,
                 const QString& window)
{
    const int tag = ++m_tag;
    State::instance()->appendWindowHud(QVariantMap{{"title", title},
                                                   {"type", type},
                                                   {"message", message},
                                                   {"sureBtnText", QString()},
                                                   {"cancelBtnText", QString()},
                                                   {"window", window},
                                                   {"tag", tag},
                                                   {"lite", true}});
    // A lite tip keeps only one callback, run on a sure answer. A cancel answer finds no cancel
    // callback and does nothing.
    m_handlers.insert(tag, new DialogHandler(std::move(cb), nullptr));
    return tag;
}

int Hud::showTip(const QString& type, const QString& title, const QString& message, Callback cb,
                 const QString& window)
{
    // One button only: the cancel text is empty and there is no cancel callback.
    return dialog(type, title, message, QObject::tr("好的"), QString(), std::move(cb), nullptr,
                  window);
}

int Hud::askDialog(const QString& title, const QString& message, Callback sureCb,
                   Callback cancelCb, const QString& window)
{
    return dialog("ask", title, message, QObject::tr("确定"), QObject::tr("取消"),
                  std::move(sureCb), std::move(cancelCb), window);
}

int Hud::askDialog(const QString& title, const QString& message, const QString& sureBtnText,
                   const QString& cancelBtnText, Callback sureCb, Callback cancelCb,
                   const QString& window)
{
    return dialog("ask", title, message, sureBtnText, cancelBtnText, std::move(sureCb),
                  std::move(cancelCb), window);
}

int Hud::ask(const QString& title, const QString& message, Callback sureCb, Callback cancelCb,
             const QString& window)
{
    return instance()->askDialog(title, message, std::move(sureCb), std::move(cancelCb), window);
}

int Hud::ask(const QString& title, const QString& message, const QString& sureBtnText,
             const QString& cancelBtnText, Callback sureCb, Callback cancelCb,
             const QString& window)
{
    return instance()->askDialog(title, message, sureBtnText, cancelBtnText, std::move(sureCb),
                                 std::move(cancelCb), window);
}

int Hud::warn(const QString& title, const QString& message, const QString& window)
{
    return instance()->showTip("warning", title, message, nullptr, window);
}

int Hud::warn(const QString& title, const QString& message, Callback cb, const QString& window)
{
    return instance()->showTip("warning", title, message, std::move(cb), window);
}

int Hud::info(const QString& title, const QString& message, const QString& window)
{
    return instance()->showTip("info", title, message, nullptr, window);
}

int Hud::info(const QString& title, const QString& message, Callback cb, const QString& window)
{
    return instance()->showTip("info", title, message, std::move(cb), window);
}

int Hud::info(const QString& title, const QString& message, const QString& sureBtnText,
              Callback cb, const QString& window)
{
    // Like showTip with the info type, but with the caller's button text.
    return instance()->dialog("info", title, message, sureBtnText, QString(), std::move(cb),
                              nullptr, window);
}

int Hud::liteInfo(const QString& title, const QString& message, Callback cb,
                  const QString& window)
{
    return instance()->liteTip(title, message, "info", std::move(cb), window);
}

int Hud::liteWarn(const QString& title, const QString& message, Callback cb,
                  const QString& window)
{
    return instance()->liteTip(title, message, "warning", std::move(cb), window);
}

int Hud::liteError(const QString& title, const QString& message, Callback cb,
                   const QString& window)
{
    return instance()->liteTip(title, message, "error", std::move(cb), window);
}

void Hud::dismiss(int tag)
{
    // take yields null for an unknown or already answered tag; deleting null does nothing, and the
    // record removal still runs.
    delete m_handlers.take(tag);
    State::instance()->removeWindowHud(tag);
}

void Hud::sureBtnTap(int tag) { answer(tag, true); }
void Hud::cancelBtnTap(int tag) { answer(tag, false); }

// The callback runs before the record goes, so a callback that opens another dialog
// adds its record first. The handler leaves the map before it runs, so an answer that
// arrives again from inside the callback cannot run it twice.
void Hud::answer(int tag, bool sure)
{
    if (std::unique_ptr<DialogHandler> handler{m_handlers.take(tag)}) {
        if (sure)
            handler->sure();
        else
            handler->cancel();
    }
    // Runs even when no handler was found, so a repeated tap still clears the record.
    State::instance()->removeWindowHud(tag);
}
