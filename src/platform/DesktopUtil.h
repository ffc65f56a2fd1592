#pragma once

#include <QString>
#include <QWindow>

// The desktop helper calls of the portable code, made through Platform.
namespace DesktopUtil {

// Key code of the C key and the Command flag of the copy keystroke.
constexpr int KeyCodeC = 8;
constexpr quint64 CommandFlag = 0x100000;

enum StandardPathKind { DocumentsPath = 0, LibraryPath = 1, TemporaryPath = 2 };

void setWindowStyle(WId window);
// Makes the code the application's only preferred language ("AppleLanguages").
void changeDefaultLanguage(const QString& code);
// Both false when the store could not be written.
bool setUserDefault(const QString& key, const QString& value);
// Empty when missing.
QString userDefault(const QString& key);
bool removeUserDefault(const QString& key);
// Seen by reads at once, written with the next write or writePendingUserDefaults().
void setUserDefaultSoon(const QString& key, const QString& value);
bool writePendingUserDefaults();
// Only the copy keystroke (C with Command, pressed) has an effect: the current
// selection is captured (Platform::captureSelection). Other keys are logged and dropped.
void postKeyEvent(int keyCode, bool keyDown, quint64 flags);
// Never prompts.
bool isAccessibilityTrusted(bool prompt);
void openAccessibilitySettings();
// 0 documents, 1 the application's data folder, anything else the temporary folder.
QString standardPath(int kind);

}
