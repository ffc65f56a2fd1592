#pragma once

#include <QString>
#include <QTemporaryDir>

#include "AppDriver.h"
#include "AppProcess.h"

// The executable with the item map it writes, and the driver that reads it.
struct MappedAppRun
{
    MappedAppRun() : driver(app, scratch.filePath("items.json"))
    {
        app.setEnvironmentValue("GLOSSAMER_TEST_ITEM_MAP", scratch.filePath("items.json"));
    }
    QTemporaryDir scratch;
    AppProcess app;
    AppDriver driver;
    // The main window's X id, once it shows.
    QString mainId;
};
