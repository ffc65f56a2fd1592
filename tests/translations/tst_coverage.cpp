/*
 * Checks the program's translation files against the texts the source marks for translation.
 * initTestCase runs lupdate over the source tree once and keeps what it extracts. Each data row
 * then reads one checked-in .ts file with readTs and compares it with that extraction. Window
 * titles found in QML files are compared between their own context and the QObject context. The
 * last test loads the compiled .qm files from resources and translates a few known texts.
 */
#include <QDirIterator>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

// Every text the code translates must be in both translation files, finished; and a
// window must translate its title as the window registry does, or it is not found.
namespace {

// Built from this source file's own compile-time path, so the tests find src two levels up
// wherever they are run from.
QString sourceDir()
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath("../../src");
}

struct Message
{
    QString translation;
    // Set only when the translation element has no type attribute and its text is not empty.
    bool finished = false;
};

// context -> source -> message
using Catalog = QMap<QString, QMap<QString, Message>>;

// Reads a .ts file element by element. Each name element sets the current context and each source
// sets the current text, so a translation is filed under the last context and source seen. A file
// that cannot be opened yields an empty catalog; in everyTextIsTranslated that shows as every
// extracted text missing.
Catalog readTs(const QString& path)
{
    Catalog catalog;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return catalog;
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value("type").toString();
            Message message;
            message.translation = xml.readElementText();
            // A translation with any type attribute, or an empty one, counts as not finished.
            message.finished = type.isEmpty() && !message.translation.isEmpty();
            catalog[context][source] = message;
        }
    }
    return catalog;
}

} // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextIsTranslated_data();
    void everyTextIsTranslated();
    void windowTitlesMatchTheRegistry_data();
    void windowTitlesMatchTheRegistry();
    void compiledFilesLoad();

private:
    // The catalog lupdate extracted from the source, filled once in initTestCase and shared by
    // every row of every test.
    Catalog m_extracted;
};

void TranslationsTest::initTestCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ts = dir.filePath("extracted.ts");
    const QString lupdate = QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/lupdate";
    QProcess process;
    // With -locations none, no file positions are written; only contexts, texts and translation
    // states are read back.
    process.start(lupdate, {"-silent", "-locations", "none", sourceDir(), "-ts", ts});
    QVERIFY2(process.waitForFinished(120000), "lupdate did not finish");
    QCOMPARE(process.exitCode(), 0);
    m_extracted = readTs(ts);
    QVERIFY2(!m_extracted.isEmpty(), "lupdate found no texts");
}

void TranslationsTest::everyTextIsTranslated_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("en") << "en.ts";
    QTest::newRow("zh-Hant") << "zh-Hant.ts";
}

void TranslationsTest::everyTextIsTranslated()
{
    QFETCH(QString, file);
    const Catalog catalog = readTs(sourceDir() + "/translations/" + file);
    QStringList problems;
    for (auto ctx = m_extracted.constBegin(); ctx != m_extracted.constEnd(); ++ctx) {
        for (auto msg = ctx.value().constBegin(); msg != ctx.value().constEnd(); ++msg) {
            // A context absent from the file gives an empty map, so every text in it reports as
            // missing.
            const auto known = catalog.value(ctx.key());
            if (!known.contains(msg.key()))
                problems << QStringLiteral("missing: %1 \"%2\"").arg(ctx.key(), msg.key());
            else if (!known.value(msg.key()).finished)
                problems << QStringLiteral("unfinished: %1 \"%2\"").arg(ctx.key(), msg.key());
        }
    }
    QVERIFY2(problems.isEmpty(),
             qPrintable("run tools/translations/update.py:\n" + problems.join('\n')));
}

void TranslationsTest::windowTitlesMatchTheRegistry_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("title");
    // Only files that declare a Window or ApplicationWindow are searched, and only titles written
    // as one qsTr string literal are matched.
    static const QRegularExpression window(QStringLiteral("\\b(Application)?Window\\s*\\{"));
    static const QRegularExpression title(QStringLiteral("\\btitle\\s*:\\s*qsTr\\(\\s*\"([^\"]+)\"\\s*\\)"));
    const QStringList files{"en.ts", "zh-Hant.ts"};
    QDirIterator it(sourceDir() + "/ui", {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
    int rows = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile qml(path);
        QVERIFY(qml.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(qml.readAll());
        if (!window.match(text).hasMatch())
            continue;
        // The context of a QML file's texts is its file name without the last extension, as
        // completeBaseName gives it: Settings.qml gives Settings.
        const QString context = QFileInfo(path).completeBaseName();
        auto matches = title.globalMatch(text);
        while (matches.hasNext()) {
            const QString source = matches.next().captured(1);
            for (const QString& file : files) {
                QTest::addRow("%s %s %s", qPrintable(file), qPrintable(context), qPrintable(source))
                    << file << context << source;
                ++rows;
            }
        }
    }
    // When no title was found, one row of empty values is added; the test function returns at once
    // when its file is empty.
    if (rows == 0)
        QTest::newRow("no translated window titles yet") << QString() << QString() << QString();
}

void TranslationsTest::windowTitlesMatchTheRegistry()
{
    QFETCH(QString, file);
    QFETCH(QString, context);
    QFETCH(QString, title);
    if (file.isEmpty())
        return;
    const Catalog catalog = readTs(sourceDir() + "/translations/" + file);
    const auto registry = catalog.value("QObject");
    if (!registry.contains(title))
        return; // not a registered window title
    // A title registered under QObject must carry the same translation in its window's own
    // context, or the two lookups disagree.
    QCOMPARE(catalog.value(context).value(title).translation, registry.value(title).translation);
}

void TranslationsTest::compiledFilesLoad()
{
    QTranslator en, hant;
    // Loads from the resource prefix, so the .qm files must be compiled into this test's
    // resources.
    QVERIFY(en.load("en.qm", ":/translations"));
    QVERIFY(hant.load("zh-Hant.qm", ":/translations"));
    QCOMPARE(en.translate("QObject", "取消"), QStringLiteral("Cancel"));
    QCOMPARE(en.translate("QObject", "例句库"), QStringLiteral("Example Sentence Library"));
    QCOMPARE(hant.translate("QObject", "设置"), QStringLiteral("設定"));
    QCOMPARE(hant.translate("PTextArea", "撤销"), QStringLiteral("復原"));
}

QTEST_GUILESS_MAIN(TranslationsTest)
#include "tst_coverage.moc"
