/*
 * Tests the reference service's document function of "/api/imt", sending each request through
 * m_control. call() adds a header with the current User's session, client key and user name.
 * submit() base64-encodes content for an en to zh job, waitForEnd() polls "check", and
 * loadResult() decodes the translated bytes. initTestCase must run first: it starts the service
 * and signs in as "writer", whose session every later call() sends. init resets the document pace
 * before each test, and listRemoveAndOwnership swaps the shared User session and puts it back.
 */
#include "FakeSecretStore.h"
#include "OfficePackage.h"
#include "RefService.h"
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "TestSandbox.h"
#include "state/User.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

// The reference service's document pipeline, spoken to directly: what each format
// becomes, the statuses a document moves through, failures, limits and ownership.
class DocumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this before every test function, so a slower pace set by one test does not
    // carry into the next.
    void init();

    void textFormats_data();
    void textFormats();
    void officePackages();
    void movesThroughTheStatuses();
    void unreadableDocuments_data();
    void unreadableDocuments();
    void refusals_data();
    void refusals();
    void listRemoveAndOwnership();

private:
    QJsonObject call(const QString& action, QJsonObject body);
    QJsonObject submit(const QString& name, const QString& type, const QByteArray& content,
                       const QString& targetType = QString());
    // Waits until the document's check reports a final status; its last check.
    QJsonObject waitForEnd(const QString& id);
    // The optional reply receives the whole "load" answer, so callers can check its file name and
    // content type as well as the bytes.
    QByteArray loadResult(const QString& id, QJsonObject* reply = nullptr);

    // Created in initTestCase only after QStandardPaths test mode is on.
    std::unique_ptr<TestSandbox> m_sandbox;
    // Started in initTestCase; its base URL is the address m_control posts to.
    RefService m_ref;
    // Every request of these tests, including "/test/..." pace settings, goes through this
    // control.
    std::unique_ptr<RefServiceControl> m_control;
};

// A reply without "header" or "ret_code" gives an empty string here, because Qt's JSON accessors
// return empty values for missing keys, so a malformed reply fails the QCOMPARE rather than
// crashing.
static QString retCode(const QJsonObject& reply)
{
    return reply.value("header").toObject().value("ret_code").toString();
}

void DocumentsTest::initTestCase()
{
    // Test mode redirects QStandardPaths to test locations, and it is switched on before the
    // sandbox and the service are created.
    QStandardPaths::setTestModeEnabled(true);
    m_sandbox = std::make_unique<TestSandbox>();
    QVERIFY(m_ref.start());
    // Built only after start() succeeded, since it needs the started service's base URL.
    m_control = std::make_unique<RefServiceControl>(m_ref.baseUrl());
    User::instance()->setSecretStore(QSharedPointer<FakeSecretStore>::create());
    // Every test acts as "writer" unless it changes the session itself, as listRemoveAndOwnership
    // does.
    QVERIFY(ServiceSession::signIn(*m_control, "writer"));
}

void DocumentsTest::init()
{
    // With 10 ms steps a document finishes well inside waitForEnd's 10 s window.
    m_control->post("/test/documentPace", QJsonObject{{"step_ms", 10}});
}

// The header is rebuilt from User::instance() on every call, so a session changed or cleared by a
// test is sent from the next call on. insert() replaces any "header" already in the body.
QJsonObject DocumentsTest::call(const QString& action, QJsonObject body)
{
    const User* user = User::instance();
    body.insert("header", QJsonObject{{"fn", "auto_translation_file"},
                                      {"action", action},
                                      {"session", user->session},
                                      {"client_key", user->clientKey},
                                      {"user", user->userName}});
    return m_control->post("/api/imt", body);
}

QJsonObject DocumentsTest::submit(const QString& name, const QString& type, const QByteArray& content,
                                  const QString& targetType)
{
    // The languages are fixed at en to zh. The target type falls back to the source type when
    // empty, so only unreadableDocuments passes a different one, such as pdf to docx.
    return call("submit", QJsonObject{{"source", QJsonObject{{"lang", "en"},
                                                              {"type", type},
                                                              {"name", name},
                                                              {"content_base64", QString::fromLatin1(content.toBase64())}}},
                                      {"target", QJsonObject{{"lang", "zh"},
                                                              {"type", targetType.isEmpty() ? type : targetType}}}});
}

// Polls every 20 ms for at most 10 s. The loop always runs at least once. On a timeout the last
// non-final check is returned, and the caller's status comparison then fails.
QJsonObject DocumentsTest::waitForEnd(const QString& id)
{
    QJsonObject last;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        last = call("check", QJsonObject{{"file_id", id}});
        const QString status = last.value("trans_status").toString();
        if (status == "completed" || status == "aborted")
            break;
        // qWait keeps the event loop running while waiting, unlike a plain sleep.
        QTest::qWait(20);
    }
    return last;
}

QByteArray DocumentsTest::loadResult(const QString& id, QJsonObject* reply)
{
    const QJsonObject loaded = call("load", QJsonObject{{"file_id", id}});
    if (reply)
        *reply = loaded;
    // A reply without "target_base64" decodes to an empty array, which then fails the comparison
    // with the expected text.
    return QByteArray::fromBase64(loaded.value("target_base64").toString().toLatin1());
}

// words and chars are the counts returned by submit. In the txt row, 23 is the number of non-space
// characters in "Hello world." and "Good morning!" (11 + 12), and 4 is its four words.
void DocumentsTest::textFormats_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("chars");

    QTest::newRow("txt keeps its lines") << "txt" << "Hello world.\n\n  Good morning!\n"
                                          << "你好世界。\n\n  好早上！\n" << 4 << 23;
    // The 4 words and 21 characters count only "Hello world" and "good morning", leaving out the
    // markers and the fenced "hello".
    QTest::newRow("md keeps its markers and code")
        << "md" << "# Hello world\n- good morning\n```\nhello\n```\n"
        << "# 你好世界\n- 好早上\n```\nhello\n```\n" << 4 << 21;
    // The script body is neither translated nor counted: 2 words, 10 characters.
    QTest::newRow("html keeps tags, attributes and scripts")
        << "html" << "<p class=\"hello\">Hello <b>world</b></p><script>hello()</script>"
        << "<p class=\"hello\">你好 <b>世界</b></p><script>hello()</script>" << 2 << 10;
    // The attribute value "cat" and the comment "dog" stay as they are; only the element text is
    // translated. Its 7 characters are cat, the ampersand and dog.
    QTest::newRow("xml text with entities")
        << "xml" << "<?xml version=\"1.0\"?><a x=\"cat\"><b>cat &amp; dog</b><!-- dog --></a>"
        << "<?xml version=\"1.0\"?><a x=\"cat\"><b>猫&amp;狗</b><!-- dog --></a>" << 2 << 7;
    // An escaped ampersand before a name is the text "&lt;", not a "<".
    QTest::newRow("xml escaped ampersand") << "xml" << "<a>cat &#38;lt; dog</a>" << "<a>猫&amp;lt； 狗</a>" << 3 << 10;
}

// Each row goes through the whole path: submit with counts, wait for completion, then load and
// compare bytes, name and type.
void DocumentsTest::textFormats()
{
    QFETCH(QString, type);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QFETCH(int, words);
    QFETCH(int, chars);

    const QJsonObject submitted = submit("notes." + type, type, source.toUtf8());
    QCOMPARE(retCode(submitted), QString("succ"));
    QCOMPARE(submitted.value("word_count").toInt(), words);
    QCOMPARE(submitted.value("char_count").toInt(), chars);
    const QString id = submitted.value("file_id").toString();
    // An abort or a timeout in waitForEnd fails here, before any load is tried.
    QCOMPARE(waitForEnd(id).value("trans_status").toString(), QString("completed"));
    QJsonObject loaded;
    QCOMPARE(QString::fromUtf8(loadResult(id, &loaded)), expected);
    // The name given at submit comes back unchanged with the result.
    QCOMPARE(loaded.value("file_name").toString(), "notes." + type);
    QCOMPARE(loaded.value("content_type").toString(), type);
}

// Every package holds the same two texts, so each case expects the same word count and the same
// two translated runs.
void DocumentsTest::officePackages()
{
    // Rewrites the package's end as a zip64 end record carrying the values read from its ordinary
    // end record.
    const auto zip64 = [](const QByteArray& package) {
        return OfficePackage::withZip64EndRecord(package, OfficePackage::endRecord(package));
    };
    struct Case
    {
        QString type;
        QByteArray package;
        QString part;
        QString element;
    };
    // part names the entry where the runs must live, and element the tag whose text holds them.
    const QList<Case> cases{
        {"docx", OfficePackage::docx({"Hello world.", "I love you & cat <3"}), "word/document.xml", "w:t"},
        {"pptx", OfficePackage::pptx({"Hello world.", "I love you & cat <3"}), "ppt/slides/slide2.xml", "a:t"},
        {"xlsx", OfficePackage::xlsx({"Hello world.", "I love you & cat <3"}), "xl/sharedStrings.xml", "t"},
        // As a writer of large packages ends it.
        {"pptx", zip64(OfficePackage::pptx({"Hello world.", "I love you & cat <3"})), "ppt/slides/slide2.xml", "a:t"},
    };
    for (const Case& c : cases) {
        const QJsonObject submitted = submit("deck." + c.type, c.type, c.package);
        QCOMPARE(retCode(submitted), QString("succ"));
        QCOMPARE(submitted.value("word_count").toInt(), 7);
        const QString id = submitted.value("file_id").toString();
        QCOMPARE(waitForEnd(id).value("trans_status").toString(), QString("completed"));
        // read() gives a QMap, whose keys are sorted, so the part lists compare equal whatever
        // order the archive stores them in.
        const QMap<QString, QByteArray> entries = OfficePackage::read(loadResult(id));
        // Every part survives; the runs are translated, the markup around them kept.
        QCOMPARE(entries.keys(), OfficePackage::read(c.package).keys());
        QStringList runs;
        // Runs are gathered from every entry in key order, so the two translations must appear
        // exactly once each across all parts.
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            runs += OfficePackage::texts(it.value(), c.element);
        QCOMPARE(runs, (QStringList{"你好世界。", "我爱你&猫<3"}));
        // Only the docx case checks that the bold run properties survive translation.
        if (c.type == "docx")
            QVERIFY(entries.value(c.part).contains("<w:rPr><w:b/></w:rPr>"));
        QVERIFY2(entries.contains(c.part), qPrintable(c.type));
    }
}

// Steps of 150 ms against 15 ms polling give several checks per status, so intermediate statuses
// can be observed. init restores the fast pace for the next test.
void DocumentsTest::movesThroughTheStatuses()
{
    m_control->post("/test/documentPace", QJsonObject{{"step_ms", 150}});
    const QJsonObject submitted = submit("story.txt", "txt", "Hello world.");
    // The submit reply itself already reports the first status with progress 0.
    QCOMPARE(submitted.value("trans_status").toString(), QString("preparing"));
    QCOMPARE(submitted.value("progress").toInt(), 0);
    QVERIFY(submitted.value("create_time").toString().contains('.'));
    const QString id = submitted.value("file_id").toString();

    // Loading before the end is refused.
    QCOMPARE(retCode(call("load", QJsonObject{{"file_id", id}})), QString("NotReady"));

    // Holds each status once per change: consecutive repeats are collapsed, so a status seen on
    // many polls appears once.
    QStringList statuses;
    int lastProgress = -1;
    QJsonObject check;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        check = call("check", QJsonObject{{"file_id", id}});
        const int progress = check.value("progress").toInt();
        // Progress must never go down between two checks.
        QVERIFY(progress >= lastProgress);
        lastProgress = progress;
        const QString status = check.value("trans_status").toString();
        if (statuses.isEmpty() || statuses.last() != status)
            statuses.append(status);
        if (status == "completed")
            break;
        QTest::qWait(15);
    }
    // If the 10 s loop ran out before "completed", progress stays under 100 and the test fails
    // here.
    QCOMPARE(check.value("progress").toInt(), 100);
    QVERIFY(!check.value("completed_time").toString().isEmpty());
    // What was seen follows the pipeline's order (a busy machine may miss a step).
    const QStringList pipeline{"preparing", "process_src_start", "process_src_file", "convert_src_content_file",
                               "convert_src_task_doc", "translate_waiting", "translating", "translate_completed",
                               "generate_tgt_task_doc", "generate_tgt_content_file", "generate_tgt_file", "completed"};
    // Each status seen must come strictly later in the pipeline than the one before. A status
    // missing from the list has index -1 and fails the first comparison, since -1 is not greater
    // than -1.
    int at = -1;
    for (const QString& status : statuses) {
        const int next = pipeline.indexOf(status);
        QVERIFY2(next > at, qPrintable(statuses.join(',')));
        at = next;
    }
    // Skipped steps are allowed, but "translating" must still be seen.
    QVERIFY2(statuses.contains("translating"), qPrintable(statuses.join(',')));
    QCOMPARE(statuses.last(), QString("completed"));
}

// Every row is accepted by submit and only fails later, ending "aborted" with an error message
// containing the row's text.
void DocumentsTest::unreadableDocuments_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("targetType");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");

    // These rows carry only a few bytes, and their target type differs from their source type.
    QTest::newRow("pdf") << "pdf" << "docx" << QByteArray("%PDF-1.4") << "cannot read pdf";
    QTest::newRow("png") << "png" << "txt" << QByteArray("\x89PNG") << "cannot read png";
    QTest::newRow("jpeg") << "jpeg" << "txt" << QByteArray("\xff\xd8") << "cannot read jpeg";
    QTest::newRow("broken docx") << "docx" << "docx" << QByteArray("not a zip") << "not a valid docx";
    // 10 * 1024 * 1024 + 1 = 10,485,761 bytes, one byte over the limit the row name gives.
    QTest::newRow("txt over 10 MB") << "txt" << "txt" << QByteArray(10 * 1024 * 1024 + 1, 'a')
                                    << "File is too large";

    // Packages of a few kilobytes that would unpack to far more than a document holds.
    const QByteArray part = "<w:document><w:t>Hello world.</w:t></w:document>";
    // A few hundred bytes once packed, used as the base for the rows below that only change
    // declared sizes.
    const QByteArray small = OfficePackage::build({{"word/document.xml", part}});
    // 300u << 20 is 314,572,800 bytes, declared for a part that actually holds a single short
    // sentence.
    QTest::newRow("docx part declaring 300 MiB")
        << "docx" << "docx" << OfficePackage::withDeclaredSize(small, "word/document.xml", 300u << 20)
        << "File is too large";
    QTest::newRow("docx parts declaring 300 MiB each")
        << "docx" << "docx"
        << OfficePackage::withDeclaredSize(
               OfficePackage::withDeclaredSize(OfficePackage::build({{"word/document.xml", part}, {"word/header1.xml", part}}),
                                               "word/document.xml", 300u << 20),
               "word/header1.xml", 300u << 20)
        << "File is too large";
    // Declares 100 bytes, but the part inflates to 1 << 20 = 1,048,576 spaces, so a small declared
    // size is not enough to pass.
    QTest::newRow("docx part inflating beyond what it declares")
        << "docx" << "docx"
        << OfficePackage::withDeclaredSize(OfficePackage::build({{"word/document.xml", QByteArray(1 << 20, ' ')}}),
                                           "word/document.xml", 100)
        << "File is too large";
    // 33 << 20 = 34,603,008 bytes, honestly declared, in a single part.
    QTest::newRow("docx part of 33 MiB")
        << "docx" << "docx" << OfficePackage::build({{"word/document.xml", QByteArray(33 << 20, ' ')}})
        << "File is too large";
    // Each part is smaller than the single 33 MiB part above; together the three hold 90 MiB.
    QTest::newRow("docx parts of 3 x 30 MiB")
        << "docx" << "docx"
        << OfficePackage::build({{"word/document.xml", QByteArray(30 << 20, ' ')},
                                 {"word/header1.xml", QByteArray(30 << 20, ' ')},
                                 {"word/footer1.xml", QByteArray(30 << 20, ' ')}})
        << "File is too large";
    // Sizes are taken from what the parts declare before any is inflated.
    const QByteArray three = OfficePackage::build(
        {{"word/document.xml", part}, {"word/header1.xml", part}, {"word/footer1.xml", part}});
    // The same 90 MiB total as above, but only declared, so the refusal must come before anything
    // is inflated.
    QTest::newRow("docx parts declaring 3 x 30 MiB")
        << "docx" << "docx"
        << OfficePackage::withDeclaredSize(
               OfficePackage::withDeclaredSize(OfficePackage::withDeclaredSize(three, "word/document.xml", 30u << 20),
                                               "word/header1.xml", 30u << 20),
               "word/footer1.xml", 30u << 20)
        << "File is too large";
    // One slide plus 10,000 empty media entries makes 10,001 entries.
    QMap<QString, QByteArray> entries{{"ppt/slides/slide1.xml", "<a:t>Hello</a:t>"}};
    for (int i = 0; i < 10000; ++i)
        entries.insert(QStringLiteral("ppt/media/m%1.bin").arg(i), QByteArray());
    QTest::newRow("pptx of 10,001 entries") << "pptx" << "pptx" << OfficePackage::build(entries)
                                            << "File is too large";
    // The count in the end record is taken before the directory is read: a package
    // declaring too many entries is refused as such, however few it holds.
    const QByteArray presentation = OfficePackage::pptx({"Hello"});
    // The real directory size and offset are reused, so the declared entry count is the only false
    // value.
    const OfficePackage::EndRecord presentationEnd = OfficePackage::endRecord(presentation);
    QTest::newRow("pptx declaring 60,000 entries")
        << "pptx" << "pptx"
        << OfficePackage::withEndRecord(presentation,
                                        {60000, presentationEnd.directoryBytes, presentationEnd.directoryAt})
        << "File is too large";
    // Packages whose end records name places outside them: each is answered as
    // unreadable, and the service goes on to answer the checks that follow.
    QTest::newRow("pptx of 42 bytes, zip64 record 1 GiB on")
        << "pptx" << "pptx" << OfficePackage::zip64Tail(1ULL << 30) << "not a valid pptx";
    // Read as a signed 64-bit offset, this value is -2^31, as the row name says.
    QTest::newRow("docx of 42 bytes, zip64 record at -2^31")
        << "docx" << "docx" << OfficePackage::zip64Tail(0xffffffff80000000ULL) << "not a valid docx";
    const QByteArray document = OfficePackage::docx({"Hello"});
    // The directory is declared 0x100 = 256 bytes long at 2^64 - 128, so offset plus size wraps
    // past 2^64 to 128.
    QTest::newRow("docx whose zip64 directory wraps past 2^64")
        << "docx" << "docx"
        << OfficePackage::withZip64EndRecord(document, {OfficePackage::endRecord(document).entries, 0x100, ~0ULL - 0x7f})
        << "not a valid docx";
}

// submit still answers "succ"; the failure only shows in the final check, and afterwards the
// document cannot be loaded.
void DocumentsTest::unreadableDocuments()
{
    QFETCH(QString, type);
    QFETCH(QString, targetType);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);

    const QJsonObject submitted = submit("scan." + type, type, content, targetType);
    QCOMPARE(retCode(submitted), QString("succ"));
    const QString id = submitted.value("file_id").toString();
    const QJsonObject end = waitForEnd(id);
    QCOMPARE(end.value("trans_status").toString(), QString("aborted"));
    QVERIFY2(end.value("error_message").toString().contains(error), qPrintable(end.value("error_message").toString()));
    // An aborted document never reports full progress.
    QVERIFY(end.value("progress").toInt() < 100);
    QCOMPARE(retCode(call("load", QJsonObject{{"file_id", id}})), QString("NotReady"));
}

// Every row must be refused at submit time with "InvalidParam" and a message.
void DocumentsTest::refusals_data()
{
    QTest::addColumn<QJsonObject>("source");
    QTest::addColumn<QJsonObject>("target");

    // Valid base64 of "hello", so in every row but the last only the type or language is wrong.
    const QString content = QString::fromLatin1(QByteArray("hello").toBase64());
    auto source = [&](const QString& lang, const QString& type, const QString& data) {
        return QJsonObject{{"lang", lang}, {"type", type}, {"name", "a." + type}, {"content_base64", data}};
    };
    QTest::newRow("unknown type") << source("en", "exe", content) << QJsonObject{{"lang", "zh"}, {"type", "exe"}};
    QTest::newRow("wrong target type") << source("en", "pdf", content) << QJsonObject{{"lang", "zh"}, {"type", "pdf"}};
    QTest::newRow("same languages") << source("en", "txt", content) << QJsonObject{{"lang", "en"}, {"type", "txt"}};
    // "@@@" is not base64 content.
    QTest::newRow("bad base64") << source("en", "txt", "@@@") << QJsonObject{{"lang", "zh"}, {"type", "txt"}};
}

// Calls "submit" through call() rather than submit(), so the target object is sent exactly as the
// row gives it.
void DocumentsTest::refusals()
{
    QFETCH(QJsonObject, source);
    QFETCH(QJsonObject, target);
    const QJsonObject reply = call("submit", QJsonObject{{"source", source}, {"target", target}});
    QCOMPARE(retCode(reply), QString("InvalidParam"));
    QVERIFY(!reply.value("message").toString().isEmpty());
}

// list answers newest first. The size check is >= 2 because documents from earlier tests of the
// same account stay listed.
void DocumentsTest::listRemoveAndOwnership()
{
    const QString first = submit("one.txt", "txt", "cat").value("file_id").toString();
    const QString second = submit("two.txt", "txt", "dog").value("file_id").toString();
    QJsonArray files = call("list", {}).value("file_list").toArray();
    QVERIFY(files.size() >= 2);
    QCOMPARE(files.at(0).toObject().value("file_id").toString(), second);
    QCOMPARE(files.at(1).toObject().value("file_id").toString(), first);

    // Another account sees none of them and cannot touch them.
    const QString session = User::instance()->session;
    // Signing in as "stranger" changes the session that call() sends. The saved writer session is
    // put back afterwards without signing in again.
    QVERIFY(ServiceSession::signIn(*m_control, "stranger"));
    QVERIFY(call("list", {}).value("file_list").toArray().isEmpty());
    QCOMPARE(retCode(call("check", QJsonObject{{"file_id", first}})), QString("NotFound"));
    QCOMPARE(retCode(call("remove", QJsonObject{{"file_id", first}})), QString("NotFound"));
    User::instance()->session = session;

    // The owner's removal succeeds, and afterwards the document is gone from both check and list.
    QCOMPARE(retCode(call("remove", QJsonObject{{"file_id", first}})), QString("succ"));
    QCOMPARE(retCode(call("check", QJsonObject{{"file_id", first}})), QString("NotFound"));
    files = call("list", {}).value("file_list").toArray();
    for (const QJsonValue& file : files)
        QVERIFY(file.toObject().value("file_id").toString() != first);

    // Without a session nothing is answered.
    User::instance()->session = QString();
    // The empty session is put back to the saved one so the account is usable again.
    QCOMPARE(retCode(call("list", {})), QString("Session-Out"));
    User::instance()->session = session;
}

// A GUI-less main: the test needs only a core application.
QTEST_GUILESS_MAIN(DocumentsTest)
#include "tst_documents.moc"
