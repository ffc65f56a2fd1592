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
    // How a hostile or odd owner answers a request for PRIMARY's text (either target).
    struct Answer
    {
        enum class Transfer {
            Auto,    // in pieces above 64 KiB
            Whole,   // one property whatever the size
            Pieces,  // in pieces whatever the size
            Endless, // in pieces (the bytes over and over) that never end
        };
        // The property's type; empty: the target asked for.
        QByteArray type;
        // 8, 16 or 32; the bytes fill whole items.
        int format = 8;
        Transfer transfer = Transfer::Auto;
        // The type of the pieces after the first; empty: the same.
        QByteArray laterType;
        int pieceBytes = 64 * 1024;
        // The requestor's property it answers into; empty: the one asked for.
        QByteArray property;
    };
    bool ownPrimary(const QByteArray& bytes, const Answer& answer);
    // Before it answers the next request for PRIMARY, sends its requestor this many
    // SelectionNotify events that answer nothing it asked (another time or another
    // property), as any client may.
    bool flood(int count);
    // Gives every property on the window of the last client that asked it for PRIMARY
    // another type and value, as any client may; the requestor gets the change
    // notices before anything the caller makes happen afterwards.
    bool scribbleOnRequestor();
    // The bytes it has put in pieces so far.
    qint64 bytesServed();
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
