#pragma once

#include "platform/ClipboardFormats.h"

#include <QObject>

#include <optional>

// A deep copy of the clipboard taken before a selection is copied onto it, and
// written back afterwards so that the user's clipboard ends as it was.
class OSXPasteboard : public QObject
{
    Q_OBJECT
public:
    OSXPasteboard();
    ~OSXPasteboard() override;

    // Copies every format with its bytes. A clipboard that cannot be read leaves
    // nothing saved.
    void save();
    // Writes the saved formats back; a saved empty clipboard is cleared again. Also
    // drops a copy still under way, so that it cannot land afterwards. Without a
    // save the clipboard is left alone. The saved copy is kept.
    void restore();
    void clear();

    // Whether save() could read the clipboard (an empty one counts).
    bool isSaved() const;
    ClipboardFormats savedFormats() const;

private:
    std::optional<ClipboardFormats> m_savedItems;
};
