import QtQuick 2.15

// A PlainTextArea that keeps the size it is given and scrolls its text.
PlainTextArea {
    scrolls: true
}
