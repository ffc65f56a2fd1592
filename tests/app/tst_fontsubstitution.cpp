/*
 * Installs the font substitution for a UI language, then checks that the requested family resolves
 * to the expected installed CJK family, both in the substitute table and in the face Qt picks, and
 * that this face covers a Chinese character.
 */
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <QtTest>

#include "app/FontSubstitution.h"

class FontSubstitutionTest : public QObject
{
    Q_OBJECT

private slots:
    void chineseResolvesToNotoCjk_data();
    void chineseResolvesToNotoCjk();
};

void FontSubstitutionTest::chineseResolvesToNotoCjk_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("family");
    QTest::newRow("zh") << "zh" << "Noto Sans CJK SC";
    // An English interface still maps to the simplified Chinese family.
    QTest::newRow("en") << "en" << "Noto Sans CJK SC";
    QTest::newRow("zh-Hant") << "zh-Hant" << "Noto Sans CJK TC";
}

void FontSubstitutionTest::chineseResolvesToNotoCjk()
{
    QFETCH(QString, language);
    QFETCH(QString, family);
    // A missing font fails here first, so it is not mistaken for a wrong mapping.
    QVERIFY2(QFontDatabase().families().contains(family), "fonts-noto-cjk is missing");

    FontSubstitution::install(language);
    QCOMPARE(QFont::substitutes("PingFang SC").value(0), family.toLower());
    QFont font("PingFang SC");
    QCOMPARE(QFontInfo(font).family(), family);
    // The face really draws Chinese.
    QVERIFY(QRawFont::fromFont(font).supportsCharacter(QChar(0x8bd1)));
}

QTEST_MAIN(FontSubstitutionTest)
#include "tst_fontsubstitution.moc"
