#include "platform/Pasteboard.h"

#include "platform/Platform.h"

Pasteboard::Pasteboard()
    : QObject(nullptr)
{
}

Pasteboard::~Pasteboard()
{
    clear();
}

void Pasteboard::save()
{
    clear();
    ClipboardFormats formats;
    if (!Platform::instance()->readClipboard(&formats)) {
        qCInfo(lcPlatform) << "Pasteboard: the clipboard cannot be read; nothing saved";
        return;
    }
    m_savedItems = formats;
}

void Pasteboard::restore()
{
    if (!m_savedItems)
        return;
    // An empty saved clipboard is written back as an empty one, so that the copied
    // selection does not stay behind.
    Platform::instance()->writeClipboard(*m_savedItems);
}

void Pasteboard::clear()
{
    m_savedItems.reset();
}

bool Pasteboard::isSaved() const
{
    return m_savedItems.has_value();
}

ClipboardFormats Pasteboard::savedFormats() const
{
    return m_savedItems.value_or(ClipboardFormats());
}
