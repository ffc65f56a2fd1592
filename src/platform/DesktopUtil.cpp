/*
 * Forwards each desktop helper call to the Platform singleton, adding only small rules of its own:
 * a string-only read of user defaults with a dark-appearance fallback, a filter that passes only
 * the copy keystroke, and a mapping from path kinds to Platform folders.
 */
#include "platform/DesktopUtil.h"

#include "platform/Platform.h"

#include <QStringList>

namespace DesktopUtil {

void setWindowStyle(WId window)
{
    Platform::instance()->styleWindow(window);
}

void changeDefaultLanguage(const QString& code)
{
    // Stored as a one-element list, not as a plain string.
    Platform::instance()->setUserDefaultValue(QStringLiteral("AppleLanguages"), QStringList { code });
    qCInfo(lcPlatform) << "ChangeDefaultLanguage:" << code;
}

bool setUserDefault(const QString& key, const QString& value)
{
    return Platform::instance()->setUserDefaultValue(key, value);
}

void setUserDefaultSoon(const QString& key, const QString& value)
{
    Platform::instance()->setUserDefaultValueSoon(key, value);
}

bool writePendingUserDefaults()
{
    return Platform::instance()->writePendingUserDefaults();
}

QString userDefault(const QString& key)
{
    Platform* platform = Platform::instance();
    const QVariant stored = platform->userDefaultValue(key);
    // A stored value of any other type reads as empty.
    const QString value = stored.type() == QVariant::String ? stored.toString() : QString();
    // An empty interface style is answered from the platform's dark preference: "Dark", or still
    // empty.
    if (value.isEmpty() && key == QLatin1String("AppleInterfaceStyle"))
        return platform->prefersDarkAppearance() ? QStringLiteral("Dark") : QString();
    return value;
}

bool removeUserDefault(const QString& key)
{
    return Platform::instance()->removeUserDefault(key);
}

void postKeyEvent(int keyCode, bool keyDown, quint64 flags)
{
    // Only the Command bit is tested, so other modifier bits may be set as well; the key-up of a
    // copy returns without a log.
    if (keyCode == KeyCodeC && (flags & CommandFlag)) {
        if (keyDown)
            Platform::instance()->captureSelection(Platform::Selection::Current);
        return;
    }
    qCDebug(lcPlatform) << "postKeyEvent: key not posted" << keyCode << keyDown << flags;
}

bool isAccessibilityTrusted(bool prompt)
{
    Q_UNUSED(prompt)
    return Platform::instance()->isAccessibilityTrusted();
}

void openAccessibilitySettings()
{
    Platform::instance()->openAccessibilitySettings();
}

QString standardPath(int kind)
{
    // Any kind other than 0 or 1 keeps the temporary folder.
    Platform::Folder folder = Platform::Folder::Temporary;
    if (kind == DocumentsPath)
        folder = Platform::Folder::Documents;
    else if (kind == LibraryPath)
        folder = Platform::Folder::Library;
    return Platform::instance()->folder(folder);
}

}
