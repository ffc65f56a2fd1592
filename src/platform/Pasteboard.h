#pragma once

#include "platform/ClipboardFormats.h"

#include <QObject>

#include <optional>

// A deep copy of the clipboard, written back later so that the clipboard ends as it
// was. The selection flow on X11 reads the selection without touching the clipboard
// and so has nothing to save.
class Pasteboard : public QObject
{
    Q_OBJECT
public:
    Pasteboard();
    ~Pasteboard() override;

    // Copies every format with its bytes. A clipboard that cannot be read leaves
    // nothing saved.
    void save();
    // Writes the saved formats back; a saved empty clipboard is cleared again.
    // Without a save the clipboard is left alone. The saved copy is kept.
    void restore();
    void clear();

    // Whether save() could read the clipboard (an empty one counts).
    bool isSaved() const;
    ClipboardFormats savedFormats() const;

private:
    std::optional<ClipboardFormats> m_savedItems;
};
