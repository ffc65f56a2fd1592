#pragma once

#include <QString>

// A small file system of the test's own mounted over a folder (root may mount one), that
// fills up as a full disk does, until it is emptied again; unmounted when this goes.
class FullDisk
{
public:
    explicit FullDisk(const QString& folder, int kilobytes = 256);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // False where nothing can be mounted here: the test skips.
    bool isMounted() const { return m_mounted; }
    // Takes every byte that is left; false when the filler could not be made.
    bool fill();
    // Gives the bytes back.
    void empty();

private:
    QString m_folder;
    bool m_mounted = false;
};
