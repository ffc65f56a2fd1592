#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Gives a test its own home folder, so that every settings file and database the
// standard paths lead to (in test mode) lies in a temporary folder removed at the
// end. Create it before the first store is used.
class TestSandbox
{
public:
    explicit TestSandbox(const QString& applicationName = QStringLiteral("GlossamerTest"),
                         const QString& organizationName = QStringLiteral("GlossamerOrg"));
    ~TestSandbox();

    bool isValid() const;
    QString path() const;

    // Makes a file or folder unwritable or writable again: by its permissions, and for
    // root, whom permissions do not stop, by the file system's immutable flag. False when
    // that cannot be done here (the test then has nothing to try).
    static bool setWritable(const QString& path, bool writable);
    // Takes every right to a file or folder away (mode 000, as a run under another user
    // may leave it), or gives the owner's back. For root, whom permissions do not stop,
    // the calling thread also lays down the rights that pass them until they are given
    // back; other threads keep theirs. False when that cannot be done here.
    static bool setAccessible(const QString& path, bool accessible);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};
