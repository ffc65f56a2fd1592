#pragma once

#include <QObject>
#include <QString>

// The string settings store over the user defaults. Every write but setValueSoon()
// reaches the disk before it returns.
class QuickStorage : public QObject
{
    Q_OBJECT
public:
    static QuickStorage* instance();

    void setValue(const QString& key, const QString& value);
    // Read back at once, written with the next write or writePending(): for what
    // start-up stores before the first frame.
    void setValueSoon(const QString& key, const QString& value);
    void writePending();
    // Empty when missing.
    QString value(const QString& key) const;
    // The default when the stored text is missing or empty.
    QString valueOr(const QString& key, const QString& defaultValue) const;
    void remove(const QString& key);

    // Whether a write has failed in this run (a read-only settings file or folder).
    bool writeFailed() const { return m_writeFailed; }

signals:
    // Once, at the first write that could not reach the disk; the owner of the settings
    // file names it to the user.
    void firstWriteFailure();

private:
    QuickStorage() = default;
    void noteWrite(bool ok);

    bool m_writeFailed = false;
};
