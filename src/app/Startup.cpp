#include "app/Startup.h"

#include <QGuiApplication>

int Startup::run(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    return 0;
}
