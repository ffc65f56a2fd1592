#pragma once

#include <QString>

// Sets or clears the clipboard as the test process. On X11 the claim carries a
// fresh server time first: after another client has owned the selection, Qt's last
// seen event time can be older than that client's claim, and the server then
// ignores ours without a word.
namespace TestClipboard {
void setText(const QString& text);
void clear();
}
