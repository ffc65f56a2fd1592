/*
 * Tests that a Pasteboard saves the clipboard, lets a selection copy overwrite it, and puts the
 * saved content back. The X11 cases start this same binary again as a helper client, which main
 * picks from the first argument. The helper owns the clipboard either through Qt, offering three
 * formats, or through raw xcb without ever answering requests. The result is read through xclip as
 * a third client. restoreRules runs over FakePlatform instead, where each row switches whether the
 * clipboard can be read and writeClipboard calls are counted.
 */
#include "platform/fake/FakePlatform.h"
#include "platform/Pasteboard.h"
#include "platform/x11/X11Platform.h"

#include "TestClipboard.h"
#include "TestSandbox.h"

#include <QtTest>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace {
// Mixes ASCII with multi-byte UTF-8 and a newline, so a restore that re-encodes the text or cuts
// it at a line end would not compare equal.
const QByteArray kPlain = QByteArray("plain text \xe4\xb8\xad\xe6\x96\x87\nsecond line");
const QByteArray kHtml = QByteArray("<p>rich <b>text</b> &amp; more</p>");
const QByteArray kCustomType = QByteArray("application/x-glossamer-sample");
// The explicit length of 13 keeps the leading and trailing NUL bytes; without it the constructor
// stops at the first NUL and the value would be empty.
const QByteArray kCustom = QByteArray("\x00\x01\xff binary\r\n\x00", 13);

// Helper modes: this binary started again as another X client.
int ownClipboard(int argc, char* argv[])
{
    // The helper needs its own application object, since the Qt clipboard owner answers requests
    // from its event loop; app.exec() keeps it serving until the test kills it.
    QGuiApplication app(argc, argv);
    auto* data = new QMimeData();
    data->setData("text/plain", kPlain);
    data->setData("text/html", kHtml);
    data->setData(kCustomType, kCustom);
    // The clipboard takes ownership of the QMimeData and offers all three formats to other clients
    // from here on.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    // startHelper waits for this line, so it is printed and flushed only after ownership is set.
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

// Takes the clipboard and never answers a request for it.
int ownClipboardSilently()
{
    // Raw xcb with no event loop: the selection is owned but no SelectionRequest is ever read, so
    // a reader gets no answer.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // 9 is the length of the atom name passed with it.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, 9, "CLIPBOARD"), nullptr);
    xcb_set_selection_owner(connection, window, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    // Blocks until stdin reaches its end, keeping the window and its ownership alive; cleanup ends
    // it with kill.
    while (std::fgets(line, sizeof line, stdin)) { }
    xcb_disconnect(connection);
    return 0;
}
}

// Clipboard save and restore: against the real X server with other clients owning
// and reading the clipboard, and over the fake for the copy that lands late.
class PasteboardTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<QProcess> m_helper;

    // main selects xcb only when DISPLAY is set and offscreen otherwise, so this tells whether a
    // real X server is there.
    bool x11() const { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // Succeeds once the helper printed its first line, i.e. after it took the clipboard; stderr is
    // forwarded to the test log while stdout stays readable here.
    bool startHelper(const QString& mode)
    {
        m_helper = std::make_unique<QProcess>();
        m_helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_helper->start(QCoreApplication::applicationFilePath(), { mode });
        return m_helper->waitForStarted(5000)
            && QTest::qWaitFor([this] { return m_helper->canReadLine(); }, 10000);
    }

    // What another client reads from the clipboard as this type; the event loop
    // runs meanwhile since this process may be the owner.
    static QByteArray readElsewhere(const QByteArray& type, bool* ok = nullptr)
    {
        QProcess reader;
        bool finished = false;
        QObject::connect(&reader, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         [&finished] { finished = true; });
        reader.start("xclip", { "-selection", "clipboard", "-o", "-t", QString::fromLatin1(type) });
        // Waiting on the finished flag instead of waitForFinished keeps the event loop running, so
        // this process can answer xclip while it owns the clipboard; a timeout yields the marker
        // text.
        if (!QTest::qWaitFor([&finished] { return finished; }, 10000))
            return "<no answer>";
        // ok is left untouched on timeout; the empty-clipboard test relies on a non-zero exit when
        // nothing is offered.
        if (ok)
            *ok = reader.exitCode() == 0;
        return reader.readAllStandardOutput();
    }

    // The copy of a selection as the controller makes it: the clipboard emptied,
    // then the selection put on it.
    static void copySelection(const QString& text)
    {
        TestClipboard::clear();
        TestClipboard::setText(text);
    }

private slots:
    void init()
    {
        m_sandbox = std::make_unique<TestSandbox>();
    }
    void cleanup()
    {
        // The helper's X ownership must end before the next test, which would otherwise read the
        // old owner.
        if (m_helper && m_helper->state() != QProcess::NotRunning) {
            m_helper->kill();
            m_helper->waitForFinished(5000);
        }
        m_helper.reset();
        Platform::install(nullptr);
        m_sandbox.reset();
    }

    void everyFormatRestoredByteForByte()
    {
        if (!x11() || QStandardPaths::findExecutable("xclip").isEmpty())
            QSKIP("needs an X display and xclip");
        QVERIFY(startHelper("--own-clipboard"));
        // Waits until this process sees the helper's custom format offered, so save() reads the
        // helper's data and not an earlier owner's.
        QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->formats().contains(kCustomType));

        Pasteboard pasteboard;
        pasteboard.save();
        QVERIFY(pasteboard.isSaved());
        copySelection("the selection");
        // Shows the selection really replaced the content before anything is restored.
        QCOMPARE(readElsewhere("UTF8_STRING"), QByteArray("the selection"));
        // The owner goes away: only the saved copy can bring the content back.
        m_helper->kill();
        m_helper->waitForFinished(5000);

        pasteboard.restore();
        // Read through another client, so restore must have made this process the owner of every
        // saved format; text/plain and UTF8_STRING both yield the bytes of kPlain.
        QCOMPARE(readElsewhere("text/plain"), kPlain);
        QCOMPARE(readElsewhere("UTF8_STRING"), kPlain);
        QCOMPARE(readElsewhere("text/html"), kHtml);
        QCOMPARE(readElsewhere(kCustomType), kCustom);
        // No describing target is offered twice.
        const QList<QByteArray> targets = readElsewhere("TARGETS").split('\n');
        QCOMPARE(targets.count("TARGETS"), 1);
    }

    void emptyClipboardRestoredEmpty()
    {
        if (!x11() || QStandardPaths::findExecutable("xclip").isEmpty())
            QSKIP("needs an X display and xclip");
        // Owning and then clearing leaves no owner, which the first read confirms with empty
        // output and a failed exit.
        TestClipboard::setText("someone's");
        TestClipboard::clear();
        bool ok = true;
        QCOMPARE(readElsewhere("UTF8_STRING", &ok), QByteArray());
        QVERIFY(!ok);

        Pasteboard pasteboard;
        pasteboard.save();
        QVERIFY(pasteboard.isSaved());
        // An empty clipboard still counts as saved, with no formats, so restore must empty the
        // clipboard again instead of leaving the selection there.
        QVERIFY(pasteboard.savedFormats().isEmpty());
        copySelection("the selection");
        pasteboard.restore();
        ok = true;
        QCOMPARE(readElsewhere("UTF8_STRING", &ok), QByteArray());
        QVERIFY(!ok);
    }

    void silentOwnerIsNeverCleared()
    {
        if (!x11())
            QSKIP("needs an X display");
        QVERIFY(startHelper("--own-clipboard-silently"));
        // Passes once ownership moved to the helper, i.e. this process no longer owns the
        // clipboard.
        QTRY_VERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        Pasteboard pasteboard;
        pasteboard.save();
        // The silent owner never answers, so save ends with nothing saved.
        QVERIFY(!pasteboard.isSaved());
        pasteboard.restore();
        // The other client still owns it: nothing was written or cleared.
        QVERIFY(!QGuiApplication::clipboard()->ownsClipboard());
    }

    // readable switches the fake's clipboard read, restore says whether restore() runs before the
    // Pasteboard is destroyed, after is the final clipboard text; for example, in the unreadable
    // row save fails, so the selection stays and no write happens.
    void restoreRules_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QString>("after");
        QTest::newRow("text comes back") << true << "user text" << true << "user text";
        QTest::newRow("empty comes back empty") << true << "" << true << "";
        QTest::newRow("unreadable is left alone") << false << "user text" << true << "selection";
        QTest::newRow("no restore keeps the copy") << true << "user text" << false << "selection";
    }
    void restoreRules()
    {
        QFETCH(bool, readable);
        QFETCH(QString, before);
        QFETCH(bool, restore);
        QFETCH(QString, after);
        auto* platform = new FakePlatform();
        Platform::install(platform);
        // An empty before stands for a cleared clipboard, not for empty text.
        if (before.isEmpty())
            TestClipboard::clear();
        else
            TestClipboard::setText(before);
        platform->setClipboardReadable(readable);
        {
            // The scope destroys the Pasteboard before the checks, so the no-restore row shows
            // that destruction alone puts nothing back.
            Pasteboard pasteboard;
            pasteboard.save();
            QCOMPARE(pasteboard.isSaved(), readable);
            TestClipboard::setText("selection");
            if (restore)
                pasteboard.restore();
        }
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), after);
        // A write happens only for a clipboard that was saved and restored; the empty row counts
        // one write as well.
        QCOMPARE(platform->callCount("writeClipboard"), readable && restore ? 1 : 0);
    }
};

// Helper modes are dispatched before any application object exists; --own-clipboard forces xcb so
// the helper joins the same X server, while the silent helper uses no Qt at all.
int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--own-clipboard") == 0) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return ownClipboard(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], "--own-clipboard-silently") == 0)
        return ownClipboardSilently();
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    PasteboardTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pasteboard.moc"
