#include "TestSandbox.h"

#include <QCoreApplication>
#include <QStandardPaths>

TestSandbox::TestSandbox(const QString& applicationName, const QString& organizationName)
    : m_oldHome(qgetenv("HOME"))
{
    QStandardPaths::setTestModeEnabled(true);
    if (m_dir.isValid())
        qputenv("HOME", QFile::encodeName(m_dir.path()));
    QCoreApplication::setOrganizationName(organizationName);
    QCoreApplication::setApplicationName(applicationName);
}

TestSandbox::~TestSandbox()
{
    qputenv("HOME", m_oldHome);
}

bool TestSandbox::isValid() const
{
    return m_dir.isValid();
}

QString TestSandbox::path() const
{
    return m_dir.path();
}
