#pragma once

#include <QRect>
#include <QString>

class QQmlApplicationEngine;
class QQmlContext;
class QUrl;

// The process entry: prepares Qt, sizes and shows the main window, runs the event
// loop and restarts the application after a change of interface language.
class Startup
{
public:
    static constexpr int kRestartCode = -10086;

    static int run(int argc, char* argv[]);

    // "zh" for a Chinese system locale, else "en".
    static QString defaultLanguage();
    // The "language" setting when it is one the interface has, else the default
    // (which is then stored).
    static QString chooseLanguage(const QString& stored, const QString& fallback);
    // The saved font-size level: empty or no number gives 0, below -1 gives 0.
    static int fontSizeLevel(const QString& stored);
    // "$iconfont", "$state", "$dispatch" and "$mainfont", in this order, then the
    // others; "$startFrame" is where the main window first shows (it is mapped there,
    // or where its frame comes into the work area, and never moved after);
    // "$preferencesKey" opens the settings.
    static void setContextProperties(QQmlContext* context, const QString& iconFamily,
                                     const QString& mainFont,
                                     const QRect& startFrame = QRect(0, 0, 960, 600));
    // Ends the event loop with -1 when the main QML yields no object.
    static void watchMainLoad(QQmlApplicationEngine* engine, const QUrl& url);
    // The table models under "TableModel" 0.1, before the QML loads.
    static void registerTableModels();

private:
    static int runApplication(int argc, char* argv[], QString& program);
};
