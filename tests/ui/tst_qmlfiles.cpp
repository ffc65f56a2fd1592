#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include "app/Startup.h"

// Every QML file in the resources compiles: a mistake in a file that no test loads
// would otherwise show only when its page opens.
class QmlFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // The native table models, as start-up registers them before the QML loads.
    void initTestCase() { Startup::registerTableModels(); }
    void compiles_data();
    void compiles();
};

void QmlFilesTest::compiles_data()
{
    QTest::addColumn<QString>("url");
    QDirIterator it(":/ui", {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QTest::newRow(qPrintable(path)) << QStringLiteral("qrc") + path;
        ++count;
    }
    QVERIFY2(count > 0, "no QML in the resources");
}

void QmlFilesTest::compiles()
{
    QFETCH(QString, url);
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(url));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
}

QTEST_MAIN(QmlFilesTest)
#include "tst_qmlfiles.moc"
