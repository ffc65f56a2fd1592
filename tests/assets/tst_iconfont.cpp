/*
 * Checks that the bundled icon font loads, carries the expected family name both as a raw font and
 * once registered with the font database, and draws a real outline for every code point it must
 * carry. covers_data gathers those code points from two places: the mapping table's first column,
 * and private-use hex literals in the interface's QML and JavaScript resources. A shared set keeps
 * each code point to one row, and a table row is added before any literal. covers runs once per
 * row against the font that initTestCase loaded.
 */
#include <QDirIterator>
#include <QPainterPath>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QRegularExpression>
#include <QtTest>

// The committed icon font carries every code point of its mapping table and every
// private-use code point the interface writes.
namespace {

QString repoDir()
{
    // __FILE__ is the path of this source file at compile time, so the repository root is two
    // folders above it.
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath("../..");
}

} // namespace

class IconFontTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void family();
    void covers_data();
    void covers();

private:
    QRawFont m_font;
};

void IconFontTest::initTestCase()
{
    QFile file(":/assets/fonts/iconfont.ttf");
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_font.loadFromData(file.readAll(), 24, QFont::PreferDefaultHinting);
    QVERIFY(m_font.isValid());
}

void IconFontTest::family()
{
    QCOMPARE(m_font.familyName(), QStringLiteral("glossamericon"));
    const int id = QFontDatabase::addApplicationFont(":/assets/fonts/iconfont.ttf");
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{"glossamericon"});
}

void IconFontTest::covers_data()
{
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<QString>("where");
    QSet<uint> seen;

    QFile table(repoDir() + "/tools/iconfont/mapping.tsv");
    QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        bool ok = false;
        // Column 0 is read as hex without a prefix, so "e001" gives 0xe001; a line that is not hex
        // fails the whole data function, with that line as the message.
        const uint cp = line.section('\t', 0, 0).toUInt(&ok, 16);
        QVERIFY2(ok, qPrintable(line));
        if (!seen.contains(cp)) {
            seen.insert(cp);
            // The location column is the table's third tab-separated field through to the end of
            // the line.
            QTest::addRow("table 0x%x", cp) << cp << line.section('\t', 2);
        }
    }

    // Four or five hex digits must end at a word boundary, so a longer literal such as 0x10e000
    // matches nothing.
    static const QRegularExpression literal(QStringLiteral("0x([0-9a-fA-F]{4,5})\\b"));
    QDirIterator it(":/ui", {"*.qml", "*.js"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile qml(path);
        QVERIFY(qml.open(QIODevice::ReadOnly));
        auto matches = literal.globalMatch(QString::fromUtf8(qml.readAll()));
        while (matches.hasNext()) {
            const uint cp = matches.next().captured(1).toUInt(nullptr, 16);
            // Only the Basic Multilingual Plane private-use range counts; a literal such as 0x1000
            // is skipped.
            if (cp < 0xe000 || cp > 0xf8ff || seen.contains(cp))
                continue;
            seen.insert(cp);
            QTest::addRow("%s 0x%x", qPrintable(path), cp) << cp << path;
        }
    }
}

void IconFontTest::covers()
{
    QFETCH(uint, codePoint);
    QVERIFY(m_font.supportsCharacter(codePoint));
    // A real drawing, not an empty glyph.
    const QVector<quint32> glyphs = m_font.glyphIndexesForString(QString(QChar(codePoint)));
    QCOMPARE(glyphs.size(), 1);
    QVERIFY(!m_font.pathForGlyph(glyphs.first()).isEmpty());
}

QTEST_MAIN(IconFontTest)
#include "tst_iconfont.moc"
