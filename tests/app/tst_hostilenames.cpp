/*
 * Signs one account in against the reference service and gives it, a member, a workgroup,
 * glossaries, entries, language names and a document record names carrying markup and image tags
 * that point at a local listener. Each case loads a real page, walks its objects to find the text
 * items showing those names, and records any that would not draw them as plain text. Image fetches
 * are caught by the listener: a deliberate rich-text probe is rendered, and only probe paths may
 * have been requested. Delete questions must carry the names escaped.
 */
#include "RefServiceControl.h"
#include "ServiceSession.h"
#include "ServiceTestEnv.h"
#include "app/Startup.h"
#include "ctrl/Dispatch.h"
#include "ctrl/GlobalCtrl.h"
#include "platform/Platform.h"
#include "service/RepoService.h"
#include "service/RequestService.h"
#include "service/TermSentService.h"
#include "service/TermService.h"
#include "service/UserService.h"
#include "state/State.h"
#include "state/User.h"

#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// Names other people chose, drawn by the real pages against the reference service:
// markup in them must be shown as typed, and an image in them must never be fetched.
namespace {

// A web server that answers nothing useful and remembers which paths were asked.
class Bait : public QTcpServer
{
public:
    // Answers every request on each accepted connection with an empty 404 and closes it, so a
    // fetch fails at once while its path is still recorded.
    Bait()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Only the request line is read: "GET /self.png HTTP/1.1" splits into three
                    // parts and the second, "/self.png", is kept; a line without a space records
                    // nothing.
                    const QList<QByteArray> line = socket->readLine().split(' ');
                    if (line.size() > 1)
                        m_paths << QString::fromLatin1(line.at(1));
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                // The socket deletes itself once the connection closes after the reply.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QStringList paths() const { return m_paths; }

private:
    // Paths accumulate for the whole run and are never cleared, so probe paths of earlier cases
    // stay in the list.
    QStringList m_paths;
};

} // namespace

class HostileNamesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Each case starts with no marked texts, so a failure message lists only its own findings.
    void init() { m_marked.clear(); }
    void userPage();
    void documentHistory();
    // Last: the main window's idle connections may keep the service's workers busy a
    // while, and these cases need no test control.
    void baseWindows_data();
    void baseWindows();

private:
    // Used as the signed-in account's name, so every page that shows the user carries this markup
    // and image.
    QString ownName() const { return "<b>me</b>" + image("self"); }
    QString image(const QString& tag) const
    {
        return QString("<img src=\"http://127.0.0.1:%1/%2.png\">").arg(m_bait.serverPort()).arg(tag);
    }
    // The text items under the root that show one of the names; those that would draw
    // it as markup are added to m_marked.
    int checkTexts(QObject* root, const QStringList& names);
    // Draws the same kind of markup with rich text on purpose, waits until its image is
    // asked for, then checks that nothing before it asked for the pages' images.
    void proveNothingFetched(QQuickWindow* window, const QString& tag);

    ServiceTestEnv m_env;
    RefServiceControl* m_control = nullptr;
    Bait m_bait;
    // Counts probes made so far, giving each a distinct path: control1, control2 and so on.
    int m_controls = 0;
    QStringList m_marked;
};

void HostileNamesTest::initTestCase()
{
    // Any free port on the loopback address; image() reads it back with serverPort().
    QVERIFY(m_bait.listen(QHostAddress::LocalHost));
    QVERIFY(m_env.start());
    m_control = m_env.control();
    RequestService::setAttemptTimeoutForTesting(10000);
    Startup::registerTableModels();
    // One account, whose own name is markup, for every page.
    QVERIFY(ServiceSession::signIn(*m_control, ownName()));
}

void HostileNamesTest::cleanupTestCase()
{
    Platform::install(nullptr);
}

// Table rows and pop-up contents are children by item only, not by QObject: both trees.
static QList<QObject*> everything(QObject* root)
{
    // Breadth-first walk over both trees; an object reached both as a QObject child and as a child
    // item is listed once thanks to the seen set, and null entries are skipped.
    QList<QObject*> out;
    QSet<QObject*> seen;
    QList<QObject*> queue{root};
    while (!queue.isEmpty()) {
        QObject* object = queue.takeFirst();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        out << object;
        for (QObject* child : object->children())
            queue << child;
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            for (QQuickItem* child : item->childItems())
                queue << child;
        }
    }
    return out;
}

static QQuickItem* findItem(QObject* root, const QString& name)
{
    // Returns the first match in breadth-first order; the type check skips non-visual objects with
    // the same name.
    for (QObject* object : everything(root)) {
        if (object->objectName() == name && qobject_cast<QQuickItem*>(object))
            return static_cast<QQuickItem*>(object);
    }
    return nullptr;
}

int HostileNamesTest::checkTexts(QObject* root, const QStringList& names)
{
    // One hit per name contained in a text, so a text showing two names counts twice; the callers'
    // lower bounds count hits, not items.
    int found = 0;
    for (QObject* object : everything(root)) {
        // Only objects exposing a textFormat property count as text items; anything else is
        // ignored even if it has a text property.
        const QVariant format = object->property("textFormat");
        if (!format.isValid())
            continue;
        const QString text = object->property("text").toString();
        for (const QString& name : names) {
            if (!text.contains(name))
                continue;
            ++found;
            // PlainText is 0 in Qt Quick, so AutoText and StyledText are marked too, as both may
            // interpret tags in the text.
            if (format.toInt() != 0) // not Text.PlainText
                m_marked << QString("%1 \"%2\": %3").arg(object->metaObject()->className(), object->objectName(), text);
        }
    }
    return found;
}

void HostileNamesTest::proveNothingFetched(QQuickWindow* window, const QString& tag)
{
    const QString control = QString("control%1").arg(++m_controls);
    QQmlComponent component(qmlEngine(window->contentItem()));
    // A Text in RichText format showing an image tag at a fresh control path; single quotes are
    // escaped because the tag sits inside a single-quoted QML string.
    component.setData(QString("import QtQuick 2.15\nText { textFormat: Text.RichText; text: '%1' }")
                          .arg(QString(image(control)).replace('\'', "\\'"))
                          .toUtf8(),
                      QUrl());
    // Created in the window's own engine and context, the ones the pages use.
    QObject* probe = component.create(qmlContext(window->contentItem()));
    QVERIFY2(probe, qPrintable(component.errorString()));
    qobject_cast<QQuickItem*>(probe)->setParentItem(window->contentItem());
    // The first call waits up to 20 seconds for "/control1.png" to be recorded.
    QTRY_VERIFY_WITH_TIMEOUT(m_bait.paths().contains("/" + control + ".png"), 20000);
    delete probe;
    // Every recorded path, earlier probes included, must be a probe's; a page image such as
    // "/self.png" fails the case and the message names the tag passed in.
    for (const QString& path : m_bait.paths())
        QVERIFY2(path.startsWith("/control"), qPrintable(QString("%1 fetched %2").arg(tag, path)));
}

void HostileNamesTest::userPage()
{
    const QString own = ownName();
    // A second account whose name holds a line-break tag and its own image; it becomes the
    // workgroup's member.
    const QString member = "a<br>b" + image("member");
    const QString group = "<i>crew</i>" + image("group");
    QVERIFY(!m_control->addUser(member, "", "pw").isEmpty());
    const User* user = User::instance();
    // The workgroup is created with the signed-in user's name and id; its id comes from the
    // service's answer.
    const QVariantMap created = ServiceTestEnv::awaitUser(
        [&](UserService& s, RequestCallback cb) { s.addWorkgroup(group, own, user->userId, cb); });
    const QString groupId = created.value("id").toString();
    QVERIFY(!groupId.isEmpty());
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) {
                s.addWorkgroupMem(groupId, member, cb);
            }).value("$ok").toBool());
    // The group is made the default before the page loads; the page is then expected to select it
    // as current.
    QVERIFY(ServiceTestEnv::awaitUser([&](UserService& s, RequestCallback cb) {
                s.updateDefaultWorkgroup(groupId, cb);
            }).value("$ok").toBool());

    QQmlApplicationEngine engine;
    Startup::setContextProperties(engine.rootContext(), "glossamericon", "PingFang SC");
    engine.loadData("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                    "Window { width: 1400; height: 900; visible: true\n"
                    "  Loader { anchors.fill: parent; source: \"qrc:/ui/pages/user/UserPage.qml\" } }");
    QCOMPARE(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    State* state = State::instance();
    QTRY_COMPARE_WITH_TIMEOUT(state->workgroupCurId(), groupId, 10000);
    // Two members: the signed-in account and the one added above.
    QTRY_VERIFY_WITH_TIMEOUT(
        state->workgroupInfo().value(groupId).toMap().value("members").toList().size() == 2, 10000);
    QTRY_COMPARE(state->userName(), own);

    // The member list, the group list and details, the account's name.
    QQuickItem* page = findItem(window->contentItem(), "userPage");
    QVERIFY(page);
    QTRY_VERIFY(findItem(page, "member_1"));
    QVERIFY(checkTexts(window->contentItem(), {own, member, group}) >= 4);
    QVERIFY2(m_marked.isEmpty(), qPrintable(m_marked.join('\n')));
    QCOMPARE(findItem(page, "nameValue")->property("text").toString(), own);

    // The default-entity pop-up names the workgroup.
    QObject* pop = page->findChild<QObject*>("defaultGroupPop");
    QVERIFY(pop);
    // The pop-up is opened through its open method; its content is reached through the contentItem
    // property rather than as a child.
    QMetaObject::invokeMethod(pop, "open");
    QTRY_VERIFY(pop->property("opened").toBool());
    auto* content = pop->property("contentItem").value<QQuickItem*>();
    QVERIFY(content);
    QTRY_COMPARE(findItem(content, "currentDefault")->property("text").toString(), group);
    QVERIFY(checkTexts(content, {group}) >= 2); // the current entity and the drop-down
    QVERIFY2(m_marked.isEmpty(), qPrintable(m_marked.join('\n')));
    proveNothingFetched(window, "user page");
}

void HostileNamesTest::baseWindows_data()
{
    QTest::addColumn<QString>("name");
    // The controller id travels as an int so it can be test data and be passed to Dispatch::run.
    QTest::addColumn<int>("ctrl");
    QTest::addColumn<QString>("loader");
    QTest::newRow("term") << "term" << int(Dispatch::Ctrl_Term) << "termLoader";
    QTest::newRow("termSent") << "termSent" << int(Dispatch::Ctrl_TermSent) << "termSentLoader";
}

void HostileNamesTest::baseWindows()
{
    QFETCH(QString, name);
    QFETCH(int, ctrl);
    QFETCH(QString, loader);
    const QString base = "<u>glossary</u>" + image(name + "-base");
    // Language names come from the service's list too.
    const QString language = "<s>en</s>" + image(name + "-lang");
    // The interface language and the language list are set directly in state before the window
    // opens; the en entry's name carries markup and its own image tag.
    State::instance()->setLanguage("zh");
    State::instance()->setTextTransLangData(
        {{"en", QVariantMap{{"name", language}, {"enName", "English"}}},
         {"zh", QVariantMap{{"name", QString::fromUtf8("中文")}, {"enName", "Chinese"}}}});
    const QString source = "<br>" + image(name + "-source");
    const QString target = "<br/><b>t</b>" + image(name + "-target");
    QSharedPointer<RepoService> service = ctrl == Dispatch::Ctrl_Term
                                              ? QSharedPointer<RepoService>(QSharedPointer<TermService>::create())
                                              : QSharedPointer<RepoService>(QSharedPointer<TermSentService>::create());
    const QVariantMap added =
        ServiceTestEnv::await([&](RequestCallback done) { service->addRepo(base, "en", "zh", false, done); });
    const QString repoId = added.value("id").toString();
    QVERIFY(!repoId.isEmpty());
    QVERIFY(ServiceTestEnv::await([&](RequestCallback done) { service->addRepoSent(repoId, source, target, done); })
                .value("$ok")
                .toBool());

    QQmlApplicationEngine engine;
    Startup::setContextProperties(engine.rootContext(), "glossamericon", "PingFang SC");
    // The full main window is loaded because the base windows are raised from it through the
    // global controller into its named loaders.
    engine.load(QUrl("qrc:/ui/main.qml"));
    QVERIFY(!engine.rootObjects().isEmpty());
    GlobalCtrl::instance()->setMainWindow(engine.rootObjects().first()->findChild<QQuickWindow*>("mainWindow"));
    QObject* windowLoader = engine.rootObjects().first()->findChild<QObject*>(loader);
    QVERIFY(windowLoader);
    // Raising makes the loader create the window; the loader's item is that window.
    QVERIFY(Dispatch::instance()->run(Dispatch::Ctrl_Global, "raiseWindow", {name}));
    QTRY_VERIFY(windowLoader->property("item").value<QObject*>());
    auto* window = qobject_cast<QQuickWindow*>(windowLoader->property("item").value<QObject*>());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* table = window->findChild<QObject*>("repoTable");
    QVERIFY(table);
    QTRY_COMPARE_WITH_TIMEOUT(table->property("rows").toInt(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(findItem(window->contentItem(), "repoDetailName")
                                 && findItem(window->contentItem(), "repoDetailName")->property("text").toString() == base,
                             10000);
    // The list row, the title, the exchange, the entry's two sides.
    QTRY_VERIFY_WITH_TIMEOUT(checkTexts(window->contentItem(), {base, language, source, target}) >= 5, 10000);
    QVERIFY2(m_marked.isEmpty(), qPrintable(m_marked.join('\n')));

    // The delete question is styled text: the name in it arrives escaped.
    QVERIFY(Dispatch::instance()->run(ctrl, "deleteRepo", {repoId, base, "", "zh", false}));
    // Asking to delete pushes a question onto the window hud list; the last entry is that
    // question.
    const QVariantMap question = State::instance()->windowHud().last().toMap();
    QVERIFY(question.value("message").toString().contains(base.toHtmlEscaped()));
    // The raw name must not also appear, so an unescaped copy beside the escaped one still fails.
    QVERIFY(!question.value("message").toString().contains(base));
    proveNothingFetched(window, name);
    // The hud is cleared and the window closed, and the case waits for the loader to drop its item
    // before its engine goes out of scope.
    State::instance()->setWindowHud({});
    window->close();
    QTRY_VERIFY(!windowLoader->property("item").value<QObject*>());
}

void HostileNamesTest::documentHistory()
{
    // The name carries an attribute-bearing tag and ends in .docx so it still looks like a
    // document.
    const QString file = "<img src=x onerror=y>" + image("file") + ".docx";
    // Shown up to its first dot, like a time with fractions of a second.
    const QString time = "<b>2024</b><i>10:00";
    const QString language = "<u>en</u>" + image("language");
    // More than three languages held: the page asks for no new list.
    State::instance()->setFileTransLangData({{"en", QVariantMap{{"name", language}, {"enName", language}}},
                                             {"zh", QVariantMap{{"name", "zh"}, {"enName", "zh"}}},
                                             {"fr", QVariantMap{{"name", "fr"}, {"enName", "fr"}}},
                                             {"de", QVariantMap{{"name", "de"}, {"enName", "de"}}}});
    // One completed record in the service's field names, carrying the markup-bearing name and
    // time.
    const QJsonObject record{{"file_id", "f1"},       {"file_name", file},      {"source_type", "docx"},
                             {"source_lang", "en"},   {"target_lang", "zh"},    {"progress", 100},
                             {"create_time", time},   {"trans_status", "completed"}};
    // The reference service is told to answer /api/imt with a successful header and this one
    // record.
    m_control->reply("/api/imt",
                     {{"header", QJsonObject{{"ret_code", "succ"}}}, {"file_list", QJsonArray{record}}}, 1);
    // Mounting asks for the list.
    QVERIFY(Dispatch::instance()->initController(Dispatch::Ctrl_FileTrans));
    QTRY_COMPARE_WITH_TIMEOUT(State::instance()->fileTransHistory().size(), 1, 10000);

    QQmlApplicationEngine engine;
    Startup::setContextProperties(engine.rootContext(), "glossamericon", "PingFang SC");
    engine.loadData("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                    "Window { width: 1200; height: 600; visible: true\n"
                    "  Loader { anchors.fill: parent; source: \"qrc:/ui/pages/fileTrans/FileTransHistory.qml\" } }");
    QCOMPARE(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(checkTexts(window->contentItem(), {file, time, language}) >= 3);
    QVERIFY2(m_marked.isEmpty(), qPrintable(m_marked.join('\n')));
    proveNothingFetched(window, "document history");

    // The delete question is styled text: the name and time in it arrive escaped.
    QVERIFY(Dispatch::instance()->run(Dispatch::Ctrl_FileTrans, "removeTransHistory",
                                      {QVariantMap{{"id", "f1"}, {"name", file}, {"time", time}, {"cancel", false}}}));
    const QString message = State::instance()->windowHud().last().toMap().value("message").toString();
    QVERIFY2(message.contains(file.toHtmlEscaped()) && message.contains(QString(time).toHtmlEscaped()),
             qPrintable(message));
    QVERIFY(!message.contains(file));
    State::instance()->setWindowHud({});
    // The controller was created by this case rather than by a page, so it is released here.
    Dispatch::instance()->releaseController(Dispatch::Ctrl_FileTrans);
}

QTEST_MAIN(HostileNamesTest)
#include "tst_hostilenames.moc"
