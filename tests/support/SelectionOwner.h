#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

// Another X client that owns CLIPBOARD and PRIMARY as a test tells it, written
// straight on xcb so that it can answer late, never, or in pieces: a program that
// embeds this starts itself again with "--selection-owner" and lets run() take over
// there. It reports on its output what happened to it ("clear CLIPBOARD" when it lost
// a selection, "incr done" when a transfer in pieces was read to its end).
class SelectionOwner
{
public:
    static constexpr const char* Argument = "--selection-owner";
    // The formats it puts on CLIPBOARD: target name and bytes, served as they stand.
    static QList<QPair<QByteArray, QByteArray>> clipboardFormats();

    // In the child.
    static int run(int argc, char** argv);
    // The bytes another client reads from the clipboard for this target, as they
    // stand (no conversion on the way); "<no answer>" when none comes. The event
    // loop keeps running meanwhile.
    static QByteArray readClipboard(const QByteArray& target);

    ~SelectionOwner();
    bool start();
    void stop();

    // Takes CLIPBOARD with clipboardFormats().
    bool ownClipboard();
    // Takes PRIMARY with this text (UTF8_STRING and STRING, or only STRING); texts
    // over 64 KiB are served in pieces. Reports "asked PRIMARY <target>" for each
    // request.
    bool ownPrimary(const QByteArray& text, bool latin1Only = false);
    // Answers requests for PRIMARY this many ms late (HoldMs: until answerHeld());
    // -1: never.
    bool setDelay(int ms);
    static constexpr int HoldMs = 3600 * 1000;
    // Answers every request held back so far, now; a requestor receives these answers
    // before anything the caller makes happen afterwards.
    bool answerHeld();

    // Waits (running the event loop) for a report line.
    bool waitFor(const QString& line, int timeoutMs);
    QStringList reports();

private:
    bool command(const QByteArray& line, const QString& acknowledgement);
    void readReports();

    QProcess m_process;
    QStringList m_reports;
};
