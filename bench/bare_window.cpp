// The baseline of the start-up benchmark: the smallest Qt Quick window.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                    "Window { title: \"BareWindow\"; visible: true; width: 1280; height: 720 }");
    return app.exec();
}
