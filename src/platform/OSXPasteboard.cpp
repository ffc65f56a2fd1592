#include "platform/OSXPasteboard.h"

#include "platform/Platform.h"

OSXPasteboard::OSXPasteboard()
    : QObject(nullptr)
{
}

OSXPasteboard::~OSXPasteboard()
{
    clear();
}

void OSXPasteboard::save()
{
    clear();
    ClipboardFormats formats;
    if (!Platform::instance()->readClipboard(&formats)) {
        qCInfo(lcPlatform) << "OSXPasteboard: the clipboard cannot be read; nothing saved";
        return;
    }
    m_savedItems = formats;
}

void OSXPasteboard::restore()
{
    if (!m_savedItems)
        return;
    // An empty saved clipboard is written back as an empty one, so that the copied
    // selection does not stay behind.
    Platform::instance()->writeClipboard(*m_savedItems);
}

void OSXPasteboard::clear()
{
    m_savedItems.reset();
}

bool OSXPasteboard::isSaved() const
{
    return m_savedItems.has_value();
}

ClipboardFormats OSXPasteboard::savedFormats() const
{
    return m_savedItems.value_or(ClipboardFormats());
}
