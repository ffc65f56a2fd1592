#include "app/StartupWarmUp.h"

#include "crash/AltSignalStack.h"

#include <QDBusConnection>
#include <QImageReader>

#include <fontconfig/fontconfig.h>

StartupWarmUp::StartupWarmUp()
{
    m_thread = std::thread([application = m_application.get_future()]() mutable {
        AltSignalStack crashStack;
        FcInit();
        if (!application.get())
            return;
        QDBusConnection::sessionBus();
        // The first picture asks which formats can be read, which loads every image
        // format plugin; the plugins stay loaded for it.
        QImageReader::supportedImageFormats();
    });
}

StartupWarmUp::~StartupWarmUp()
{
    finish();
}

void StartupWarmUp::applicationReady()
{
    if (m_applicationTold)
        return;
    m_applicationTold = true;
    m_application.set_value(true);
}

void StartupWarmUp::finish()
{
    if (!m_applicationTold) {
        m_applicationTold = true;
        m_application.set_value(false);
    }
    if (m_thread.joinable())
        m_thread.join();
}
