/*
 * Opens real Hud dialogs and turns each callback into a "sure:<tag>" or "cancel:<tag>" line in
 * answers, using the tag that Hud returned for that dialog.
 */
#include "TestHud.h"

#include <memory>

#include "state/Hud.h"

TestHud::TestHud(QObject* parent)
    : QObject(parent)
{
}

int TestHud::ask(const QString& title, const QString& message, const QString& window)
{
    // The tag lives in a shared_ptr because the callbacks are built before Hud returns it. They
    // read the value that is stored afterwards, but a callback run before the assignment would see
    // 0.
    auto tag = std::make_shared<int>(0);
    *tag = Hud::ask(
        title, message, [this, tag] { note(QStringLiteral("sure:%1").arg(*tag)); },
        [this, tag] { note(QStringLiteral("cancel:%1").arg(*tag)); }, window);
    return *tag;
}

int TestHud::warn(const QString& title, const QString& message, const QString& window)
{
    // An empty cancel text gives a dialog with one button, but the cancel callback is still
    // registered.
    auto tag = std::make_shared<int>(0);
    *tag = Hud::instance()->dialog(
        "warning", title, message, QObject::tr("好的"), QString(),
        [this, tag] { note(QStringLiteral("sure:%1").arg(*tag)); },
        [this, tag] { note(QStringLiteral("cancel:%1").arg(*tag)); }, window);
    return *tag;
}

int TestHud::liteWarn(const QString& title, const QString& message, const QString& window)
{
    auto tag = std::make_shared<int>(0);
    *tag = Hud::liteWarn(
        title, message, [this, tag] { note(QStringLiteral("sure:%1").arg(*tag)); }, window);
    return *tag;
}

bool TestHud::isPending(int tag) const
{
    return Hud::instance()->isPending(tag);
}

void TestHud::clear()
{
    m_answers.clear();
    emit answersChanged();
}

void TestHud::note(const QString& what)
{
    // Each answer is appended and signalled at once, so a test that waits on answers sees every
    // callback in the order it ran.
    m_answers.append(what);
    emit answersChanged();
}
