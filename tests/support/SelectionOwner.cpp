/*
 * Runs a separate X client, in a child copy of the test program, that owns CLIPBOARD or PRIMARY
 * and answers selection requests as the test directs, plus the parent-side handle that drives it.
 * The parent writes one command per line to the child's standard input and waits for the matching
 * report line the child prints on standard output; each parent method is one command followed by
 * that wait. In the child, run() polls stdin and the X connection together: commands change the
 * Owner's state, selection requests are queued with a due time and then answered by answer(), and
 * the requestor's property deletions drive transfers in pieces through nextPiece(). Clipboard
 * reads go through a second child, so they come from yet another client.
 */
#include "SelectionOwner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace {

// Size above which Auto answers go in pieces, and the default piece size; the header's
// Answer::pieceBytes default matches it.
constexpr size_t kPiece = 64 * 1024;

// Interns with a blocking round trip; a failed reply yields XCB_ATOM_NONE instead of an error.
xcb_atom_t intern(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// Each report is one line flushed at once, because the parent reads whole lines from a pipe and
// would otherwise see nothing until the buffer fills.
void report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Milliseconds on the steady clock; the queue's due times are compared against it.
long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// All state of the child owner; one instance lives in run() and is used only from its single loop.
struct Owner
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t clipboard = 0, targets = 0, utf8 = 0, incr = 0;
    // CLIPBOARD formats as interned target atom and bytes, filled once in run() from
    // clipboardFormats().
    std::vector<std::pair<xcb_atom_t, QByteArray>> formats;
    bool ownsClipboard = false;
    bool ownsPrimary = false;
    QByteArray primary;
    // Serves PRIMARY only as STRING, as older clients do.
    bool latin1Only = false;
    // How PRIMARY's text is answered (SelectionOwner::Answer); type 0: the target.
    xcb_atom_t answerType = 0;
    // Type of the pieces after the first; 0 means the same type as the first piece.
    xcb_atom_t laterType = 0;
    int format = 8;
    SelectionOwner::Answer::Transfer mode = SelectionOwner::Answer::Transfer::Auto;
    int pieceBytes = int(kPiece);
    // The requestor's property PRIMARY's text is answered into; 0: the one asked for.
    xcb_atom_t answerProperty = 0;
    // Window of the most recent PRIMARY requestor, which scribble() writes to.
    xcb_window_t lastRequestor = 0;
    // Pending flood size, used up by the next PRIMARY request and then set back to 0.
    int floodCount = 0;
    // Total bytes nextPiece() has written across all transfers, printed by the count command.
    long long served = 0;
    // Delay for PRIMARY answers; a negative value means requests are dropped.
    int delayMs = 0;
    // Requests with their due time in ms, answered from the front.
    std::deque<std::pair<long long, xcb_selection_request_event_t>> queue;
    // One transfer in pieces that is still running; offset counts the bytes already sent.
    struct Transfer
    {
        xcb_atom_t type;
        xcb_atom_t laterType;
        int format;
        int pieceBytes;
        QByteArray data;
        qint64 offset;
        bool endless;
    };
    // Keyed by requestor window and property, so one requestor can run several transfers on
    // different properties.
    std::map<std::pair<xcb_window_t, xcb_atom_t>, Transfer> transfers;

    std::string name(xcb_atom_t selection) const
    {
        return selection == clipboard ? "CLIPBOARD" : selection == XCB_ATOM_PRIMARY ? "PRIMARY" : "OTHER";
    }

    std::string targetName(xcb_atom_t target) const
    {
        return target == utf8 ? "UTF8_STRING" : target == XCB_ATOM_STRING ? "STRING" : target == targets ? "TARGETS"
                                                                                                         : "OTHER";
    }

    void put(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, int format, const void* data, uint32_t count)
    {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, uint8_t(format), count, data);
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        // A request with property None comes from an old-style requestor, so the target atom is
        // used as the property name.
        xcb_atom_t property = request.property ? request.property : request.target;
        const bool clip = request.selection == clipboard && ownsClipboard;
        const bool prim = request.selection == XCB_ATOM_PRIMARY && ownsPrimary;
        // TARGETS on CLIPBOARD lists TARGETS itself, then each configured format atom.
        if (clip && request.target == targets) {
            std::vector<xcb_atom_t> list { targets };
            for (const auto& format : formats)
                list.push_back(format.first);
            put(request.requestor, property, XCB_ATOM_ATOM, 32, list.data(), uint32_t(list.size()));
        } else if (prim && request.target == targets) {
            const xcb_atom_t list[] = { targets, XCB_ATOM_STRING, utf8 };
            // A count of 2 leaves UTF8_STRING out of the list when only STRING is served.
            put(request.requestor, property, XCB_ATOM_ATOM, 32, list, latin1Only ? 2 : 3);
        } else if (prim && ((request.target == utf8 && !latin1Only) || request.target == XCB_ATOM_STRING)) {
            using Mode = SelectionOwner::Answer::Transfer;
            if (answerProperty)
                property = answerProperty;
            const xcb_atom_t type = answerType ? answerType : request.target;
            // Example: under Auto a 100000-byte text exceeds 65536 and goes in pieces, while a
            // 1000-byte text goes whole unless Pieces or Endless forces pieces.
            const bool pieces = mode == Mode::Pieces || mode == Mode::Endless
                || (mode == Mode::Auto && size_t(primary.size()) > kPiece);
            if (pieces) {
                const uint32_t events[] = { XCB_EVENT_MASK_PROPERTY_CHANGE };
                // The owner must hear when the requestor deletes the property, so it selects
                // PropertyChange on the requestor's window before starting; the event mask is per
                // client, so the requestor's own mask is untouched.
                xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, events);
                const uint32_t size = uint32_t(primary.size());
                // The INCR property holds the total size as one 32-bit item; the requestor
                // deleting it triggers the first piece through nextPiece().
                put(request.requestor, property, incr, 32, &size, 1);
                const Transfer transfer { type, laterType ? laterType : type, format, pieceBytes, primary, 0,
                                          mode == Mode::Endless };
                // A new request on the same window and property replaces the earlier transfer.
                transfers[{ request.requestor, property }] = transfer;
                report("incr start");
            } else {
                // The count is in items of format/8 bytes, so the bytes must fill whole items:
                // with format 16, a 10-byte text is 5 items.
                put(request.requestor, property, type, format, primary.constData(),
                    uint32_t(primary.size() / (format / 8)));
            }
        } else {
            // Any other request is refused with property None, unless the target matches a
            // CLIPBOARD format, which is then written as 8-bit data.
            property = XCB_ATOM_NONE;
            if (clip) {
                for (const auto& format : formats) {
                    if (format.first == request.target) {
                        property = request.property ? request.property : request.target;
                        put(request.requestor, property, format.first, 8, format.second.constData(),
                            uint32_t(format.second.size()));
                    }
                }
            }
        }
        // The notify copies the request's time, selection and target so the requestor can match
        // it; property None tells it the conversion failed.
        xcb_selection_notify_event_t notify {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        // An empty event mask sends the event to the client that created the requestor window.
        xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(connection);
        report("served " + name(request.selection));
        // On the monotonic clock, which the tests' QElapsedTimer shares.
        report("served at " + std::to_string(nowMs()));
    }

    // Notices a requestor cannot take for the answer to this request: half name its
    // property with other times, half its time with another property.
    void flood(const xcb_selection_request_event_t& request)
    {
        // Example: with count 4 and request time 100, the times are 100, 102, 100 and 104, paired
        // with CUT_BUFFER0, the asked-for property, CUT_BUFFER2 and the asked-for property.
        for (int i = 0; i < floodCount; ++i) {
            xcb_selection_notify_event_t notify {};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.requestor = request.requestor;
            notify.selection = request.selection;
            notify.target = request.target;
            if (i % 2) {
                notify.time = request.time + 1 + uint32_t(i % 1000);
                // A wrap to 0 would give CurrentTime rather than another time, so it is moved to
                // 1.
                if (notify.time == XCB_CURRENT_TIME)
                    notify.time = 1;
                notify.property = request.property;
            } else {
                notify.time = request.time;
                notify.property = XCB_ATOM_CUT_BUFFER0 + uint32_t(i % 8);
            }
            xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
        }
        xcb_flush(connection);
        report("flooded " + std::to_string(floodCount));
        // Reset so that one flood command floods only one PRIMARY request.
        floodCount = 0;
    }

    void scribble()
    {
        // Stays 0 when the property list can't be read, which scribbleOnRequestor() treats as
        // failure.
        int count = 0;
        xcb_list_properties_reply_t* list =
            xcb_list_properties_reply(connection, xcb_list_properties(connection, lastRequestor), nullptr);
        if (list) {
            const xcb_atom_t* atoms = xcb_list_properties_atoms(list);
            count = xcb_list_properties_atoms_length(list);
            for (int i = 0; i < count; ++i)
                put(lastRequestor, atoms[i], XCB_ATOM_STRING, 8, "scribbled", 9);
            std::free(list);
        }
        // A round trip: the changes are made before the report is out.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        report("scribbled " + std::to_string(count) + " properties");
        report("scribble done");
    }

    void nextPiece(xcb_window_t requestor, xcb_atom_t property)
    {
        // Deletions of properties that belong to no transfer are ignored.
        auto found = transfers.find({ requestor, property });
        if (found == transfers.end())
            return;
        Transfer& transfer = found->second;
        QByteArray piece;
        // Endless pieces wrap around the data: with 5 bytes, pieceBytes 8 and offset 3, the loop
        // takes bytes 3–4, then 0–4, then 0, and offset moves to 11. Empty data gives an empty
        // piece, which ends even an endless transfer.
        if (!transfer.endless) {
            // A transfer that isn't endless gives an empty piece once offset reaches the data's
            // size.
            piece = transfer.data.mid(int(transfer.offset), transfer.pieceBytes);
        } else {
            // The bytes over and over.
            while (piece.size() < transfer.pieceBytes && !transfer.data.isEmpty())
                piece += transfer.data.mid(int((transfer.offset + piece.size()) % transfer.data.size()),
                                           transfer.pieceBytes - piece.size());
        }
        const int length = piece.size();
        // The first piece uses type and later ones laterType, chosen by whether offset is still 0.
        put(requestor, property, transfer.offset ? transfer.laterType : transfer.type, transfer.format,
            piece.constData(), uint32_t(length / (transfer.format / 8)));
        xcb_flush(connection);
        transfer.offset += length;
        served += length;
        // The zero-length property marks the end of the transfer; the entry is erased only after
        // it is written, so the requestor's deletion of it finds nothing.
        if (length == 0) {
            transfers.erase(found);
            report("incr done");
        }
    }

    // Handles one stdin line; each branch ends with the report that the parent's command() waits
    // for, and an unknown line gets no report, so it times out there.
    void command(const std::string& line)
    {
        if (line == "clipboard") {
            xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
            ownsClipboard = true;
            xcb_flush(connection);
            report("owned CLIPBOARD");
        } else if (line.rfind("primary ", 0) == 0 || line.rfind("primary-latin1 ", 0) == 0) {
            // Plain primary sets every Answer setting back to its default, so an earlier
            // primary-as does not carry over to this text.
            latin1Only = line.rfind("primary-latin1 ", 0) == 0;
            answerType = laterType = answerProperty = 0;
            format = 8;
            pieceBytes = int(kPiece);
            mode = SelectionOwner::Answer::Transfer::Auto;
            // Everything after the first space is the base64 text.
            primary = QByteArray::fromBase64(QByteArray::fromStdString(line.substr(line.find(' ') + 1)));
            xcb_set_selection_owner(connection, window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
            ownsPrimary = true;
            xcb_flush(connection);
            report("owned PRIMARY");
        } else if (line.rfind("primary-as ", 0) == 0) {
            // primary-as <type|-> <format> <transfer> <later type|-> <piece bytes> <property|-> <base64>
            std::istringstream words(line.substr(11));
            std::string type, later, into, data;
            int transfer = 0;
            // Words come in the order ownPrimary(bytes, Answer) writes them; format and pieceBytes
            // go straight into the owner's fields, and '-' stands for an empty name, mapped to 0.
            words >> type >> format >> transfer >> later >> pieceBytes >> into >> data;
            answerType = type == "-" ? 0 : intern(connection, type.c_str());
            laterType = later == "-" ? 0 : intern(connection, later.c_str());
            answerProperty = into == "-" ? 0 : intern(connection, into.c_str());
            // The integer is the enumerator's position: 0 Auto, 1 Whole, 2 Pieces, 3 Endless.
            mode = SelectionOwner::Answer::Transfer(transfer);
            latin1Only = false;
            primary = QByteArray::fromBase64(QByteArray::fromStdString(data));
            xcb_set_selection_owner(connection, window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
            ownsPrimary = true;
            xcb_flush(connection);
            report("owned PRIMARY");
        } else if (line.rfind("flood ", 0) == 0) {
            // atoi gives 0 for junk, which leaves flooding off.
            floodCount = std::atoi(line.c_str() + 6);
            report("flood set");
        } else if (line == "scribble") {
            scribble();
        } else if (line == "count") {
            report("served bytes " + std::to_string(served));
        } else if (line.rfind("delay ", 0) == 0) {
            // The delay applies only to requests that arrive later; queued ones keep their due
            // time.
            delayMs = std::atoi(line.c_str() + 6);
            report("delay set");
        } else if (line == "answer held") {
            // Held requests are answered oldest first, whatever their due time.
            while (!queue.empty()) {
                answer(queue.front().second);
                queue.pop_front();
            }
            // A round trip: the answers are with the server before the report is, so
            // whatever the test does next reaches the requestor after them.
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            report("answered held");
        }
    }

    void event(xcb_generic_event_t* event)
    {
        // The top bit marks events sent by another client, so it is masked off before the type is
        // matched.
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST: {
            auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            if (request->selection == XCB_ATOM_PRIMARY) {
                lastRequestor = request->requestor;
                report("asked PRIMARY " + targetName(request->target));
            }
            // The flood goes out now while the real answer is only queued, so the requestor sees
            // the stray notices first.
            if (request->selection == XCB_ATOM_PRIMARY && floodCount > 0)
                flood(*request);
            // Only PRIMARY is slow: the clipboard is read back to check it.
            const int delay = request->selection == XCB_ATOM_PRIMARY ? delayMs : 0;
            // A negative delay drops the request unanswered; zero still queues it, and it is
            // answered on the loop's next pass.
            if (delay < 0)
                report("ignored " + name(request->selection));
            else
                queue.push_back({ nowMs() + delay, *request });
            break;
        }
        case XCB_SELECTION_CLEAR: {
            auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(event);
            // Any selection other than CLIPBOARD is taken to be PRIMARY.
            if (clear->selection == clipboard)
                ownsClipboard = false;
            else
                ownsPrimary = false;
            report("clear " + name(clear->selection));
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            // Only deletions matter: the requestor deletes each piece's property after reading it,
            // which asks for the next piece.
            if (notify->state == XCB_PROPERTY_DELETE)
                nextPiece(notify->window, notify->atom);
            break;
        }
        default:
            break;
        }
    }
};

} // namespace

// The same list feeds the child's CLIPBOARD targets and the tests' expected bytes, so both sides
// agree.
QList<QPair<QByteArray, QByteArray>> SelectionOwner::clipboardFormats()
{
    QByteArray html;
    // UTF-16 with its byte-order mark, as browsers offer it.
    const QString markup = QStringLiteral("<b>kept</b> words");
    html.append("\xff\xfe", 2);
    // Two bytes per UTF-16 code unit, in host byte order, after the mark.
    html.append(reinterpret_cast<const char*>(markup.utf16()), markup.size() * 2);
    // The last format contains a NUL byte, so its length is given explicitly.
    return { { "UTF8_STRING", QByteArray("kept words \xe2\x9c\x93") },
             { "text/html", html },
             { "text/x-moz-url", QByteArray("https://example.invalid/\nThe title") },
             { "application/x-glossamer-flow", QByteArray("\x00\x7f\xff\r\n", 5) } };
}

namespace {
// The child's reading mode: prints the clipboard's bytes for the target in hex.
int readInChild(const char* target)
{
    // Exits with 0 after printing the hex, 1 on a connection or property failure, 2 when the owner
    // refuses, and 3 after 5 s with no answer.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    // A 1x1 input-only window is enough to receive the SelectionNotify and to hold the property.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t property = intern(connection, "SELECTION_OWNER_READ");
    xcb_convert_selection(connection, window, intern(connection, "CLIPBOARD"), intern(connection, target), property,
                          XCB_CURRENT_TIME);
    xcb_flush(connection);
    const long long deadline = nowMs() + 5000;
    while (nowMs() < deadline) {
        pollfd fd = { xcb_get_file_descriptor(connection), POLLIN, 0 };
        // Polls in 50 ms slices, so the deadline is checked even when no event arrives.
        poll(&fd, 1, 50);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool answered = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
            const bool refused = answered && reinterpret_cast<xcb_selection_notify_event_t*>(event)->property == 0;
            std::free(event);
            // Other events are skipped; the first SelectionNotify ends the read, whatever it
            // carries.
            if (!answered)
                continue;
            if (refused)
                return 2;
            // Reads up to 1<<24 32-bit units of any type and deletes the property.
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection, xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24),
                nullptr);
            if (!reply)
                return 1;
            const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                                   xcb_get_property_value_length(reply));
            std::free(reply);
            report(bytes.toHex().toStdString());
            return 0;
        }
    }
    return 3;
}
} // namespace

// The read runs in another process, so it is another X client, while this process keeps its event
// loop running through qWaitFor so that an in-process owner can answer.
QByteArray SelectionOwner::readClipboard(const QByteArray& target)
{
    QProcess reader;
    bool finished = false;
    QObject::connect(&reader, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     [&finished] { finished = true; });
    reader.start(QCoreApplication::applicationFilePath(),
                 { QString::fromLatin1(Argument), QStringLiteral("read"), QString::fromLatin1(target) });
    // A timeout after 10 s, or any nonzero exit code such as a refusal, gives the marker bytes.
    if (!QTest::qWaitFor([&finished] { return finished; }, 10000) || reader.exitCode() != 0)
        return "<no answer>";
    // The child prints one hex line; trimming removes the newline before decoding.
    return QByteArray::fromHex(reader.readAllStandardOutput().trimmed());
}

// With "read <target>" after the flag the child acts as a reader; otherwise it becomes the owner
// and loops until stdin ends or the connection fails.
int SelectionOwner::run(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[2], "read") == 0)
        return readInChild(argv[3]);
    Owner owner;
    owner.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(owner.connection))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(owner.connection)).data;
    owner.window = xcb_generate_id(owner.connection);
    xcb_create_window(owner.connection, XCB_COPY_FROM_PARENT, owner.window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    owner.clipboard = intern(owner.connection, "CLIPBOARD");
    owner.targets = intern(owner.connection, "TARGETS");
    owner.utf8 = intern(owner.connection, "UTF8_STRING");
    owner.incr = intern(owner.connection, "INCR");
    // Formats are interned in list order, which is also the order TARGETS lists them in.
    for (const auto& format : clipboardFormats())
        owner.formats.push_back({ intern(owner.connection, format.first.constData()), format.second });
    // start() waits for "ready", which is printed only after every atom is interned.
    report("ready");

    std::string input;
    for (;;) {
        int timeout = -1;
        // Poll sleeps until the front request is due, or with no limit when the queue is empty.
        if (!owner.queue.empty())
            timeout = int(std::max<long long>(0, owner.queue.front().first - nowMs()));
        pollfd fds[2] = { { xcb_get_file_descriptor(owner.connection), POLLIN, 0 }, { 0, POLLIN, 0 } };
        poll(fds, 2, timeout);
        // Requests that are due are answered before new commands or events are handled in this
        // pass.
        while (!owner.queue.empty() && owner.queue.front().first <= nowMs()) {
            owner.answer(owner.queue.front().second);
            owner.queue.pop_front();
        }
        // POLLHUP counts too, so a closed pipe is read, returns 0, and ends the child with exit
        // code 0.
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[65536];
            const ssize_t got = read(0, buffer, sizeof buffer);
            if (got <= 0)
                return 0;
            input.append(buffer, size_t(got));
            size_t end;
            // A partial line stays in input until its newline arrives.
            while ((end = input.find('\n')) != std::string::npos) {
                owner.command(input.substr(0, end));
                input.erase(0, end + 1);
            }
        }
        // xcb may already hold events read during earlier replies, so the event queue is drained
        // on every pass, not only when poll reports the socket readable.
        while (xcb_generic_event_t* event = xcb_poll_for_event(owner.connection)) {
            owner.event(event);
            std::free(event);
        }
        if (xcb_connection_has_error(owner.connection))
            return 1;
    }
}

SelectionOwner::~SelectionOwner()
{
    stop();
}

bool SelectionOwner::start()
{
    // Any previous child is stopped and its reports dropped, so waitFor("ready") cannot match an
    // old line.
    stop();
    m_reports.clear();
    // The child's stderr goes to the test's own stderr, which keeps stdout for reports only.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(Argument) });
    return m_process.waitForStarted(5000) && waitFor("ready", 10000);
}

void SelectionOwner::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing stdin makes the child's read return 0 so it exits by itself; kill is the fallback
    // after 3 s.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool SelectionOwner::ownClipboard()
{
    return command("clipboard", "owned CLIPBOARD");
}

bool SelectionOwner::ownPrimary(const QByteArray& text, bool latin1Only)
{
    // Base64 keeps arbitrary bytes, newlines included, on one command line.
    return command((latin1Only ? "primary-latin1 " : "primary ") + text.toBase64(), "owned PRIMARY");
}

bool SelectionOwner::ownPrimary(const QByteArray& bytes, const Answer& answer)
{
    // Empty names become "-" so the child's word split keeps every field in its place.
    const QByteArray line = "primary-as " + (answer.type.isEmpty() ? QByteArray("-") : answer.type) + ' '
        + QByteArray::number(answer.format) + ' ' + QByteArray::number(int(answer.transfer)) + ' '
        + (answer.laterType.isEmpty() ? QByteArray("-") : answer.laterType) + ' '
        + QByteArray::number(answer.pieceBytes) + ' '
        + (answer.property.isEmpty() ? QByteArray("-") : answer.property) + ' ' + bytes.toBase64();
    return command(line, "owned PRIMARY");
}

bool SelectionOwner::scribbleOnRequestor()
{
    if (!command("scribble", "scribble done"))
        return false;
    const QStringList scribbled = reports().filter(QRegularExpression("^scribbled "));
    // False when the child could not list the requestor's properties or found none.
    return !scribbled.isEmpty() && scribbled.last() != QLatin1String("scribbled 0 properties");
}

bool SelectionOwner::flood(int count)
{
    return command("flood " + QByteArray::number(count), "flood set");
}

qint64 SelectionOwner::bytesServed()
{
    const QString prefix = QStringLiteral("served bytes ");
    // Lines already received are skipped, so an older count report is never taken.
    const int before = reports().size();
    m_process.write("count\n");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        readReports();
        for (int i = before; i < m_reports.size(); ++i) {
            if (m_reports.at(i).startsWith(prefix))
                return m_reports.at(i).mid(prefix.size()).toLongLong();
        }
        QTest::qWait(5);
    }
    return -1;
}

bool SelectionOwner::answerHeld()
{
    return command("answer held", "answered held");
}

bool SelectionOwner::setDelay(int ms)
{
    return command("delay " + QByteArray::number(ms), "delay set");
}

bool SelectionOwner::command(const QByteArray& line, const QString& acknowledgement)
{
    // Counting the earlier copies of the acknowledgement lets the same command be repeated: the
    // wait ends only on a new copy.
    const int before = m_reports.count(acknowledgement);
    m_process.write(line + '\n');
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        readReports();
        if (m_reports.count(acknowledgement) > before)
            return true;
        // qWait runs the event loop, so an in-process client can answer the child in the meantime.
        QTest::qWait(5);
    }
    return false;
}

void SelectionOwner::readReports()
{
    // Only whole lines are taken; a partial line stays in QProcess's buffer.
    while (m_process.canReadLine())
        m_reports << QString::fromUtf8(m_process.readLine()).trimmed();
}

bool SelectionOwner::waitFor(const QString& line, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The do-while checks at least once, so a zero timeout still sees lines already out; any line
    // since start() matches, not only new ones.
    do {
        readReports();
        if (m_reports.contains(line))
            return true;
        QTest::qWait(5);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

QStringList SelectionOwner::reports()
{
    readReports();
    return m_reports;
}
