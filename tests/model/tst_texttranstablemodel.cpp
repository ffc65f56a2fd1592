/*
 * Tests TextTransTableModel, which answers every role from State's text history list. initTestCase
 * loads a table of language names once. Each roles row sets the interface language, replaces the
 * history with one row, builds a fresh model and reads roles 100 to 105 by number. followsTheList
 * checks that a hand-emitted history signal gives one layoutChanged and the new row count.
 */
#include "model/TextTransTableModel.h"
#include "state/State.h"

#include <QSignalSpy>
#include <QtTest>

// The history table model: every answer read from State's history list.
class TextTransTableModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roles_data();
    void roles();
    void followsTheList();
};

void TextTransTableModelTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    State* state = State::instance();
    // Each code maps to a Chinese "name" and an English "enName". Which one the pair role shows
    // depends on m_language.
    state->setTextTransLangData(QVariantMap{
        {"auto", QVariantMap{{"name", "自动检测"}, {"enName", "Auto"}}},
        {"zh", QVariantMap{{"name", "中文"}, {"enName", "Chinese"}}},
        {"en", QVariantMap{{"name", "英语"}, {"enName", "English"}}},
    });
}

void TextTransTableModelTest::roles_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("pair");
    QTest::addColumn<bool>("image");
    QTest::addColumn<QString>("sourceType");
    QTest::addColumn<QString>("targetType");

    // The row gives full names ("chinese", "english"), yet the type roles return the codes "zh"
    // and "en". The text's newlines become spaces in the display role.
    const QVariantMap known{{"id", "7"}, {"text", "one\ntwo\nthree"}, {"sourceLang", "chinese"},
                            {"targetLang", "english"}, {"type", "image"}};
    const QVariantMap unknown{{"id", "8"}, {"text", "x"}, {"sourceLang", "klingon"}, {"targetLang", "vulcan"}};
    QTest::newRow("english interface") << "en" << known << "one two three" << "Chinese→English" << true << "zh"
                                       << "en";
    QTest::newRow("chinese interface") << "zh" << known << "one two three" << "中文→英语" << true << "zh" << "en";
    // With zh-Hant and names missing from the table, both sides of the pair are empty. With "en"
    // the raw names are capitalised. The source type falls to "auto", and the target is empty.
    QTest::newRow("traditional interface, unknown names") << "zh-Hant" << unknown << "x" << "→" << false << "auto"
                                                          << "";
    QTest::newRow("english interface, unknown names") << "en" << unknown << "x" << "Klingon→Vulcan" << false
                                                      << "auto" << "";
    QTest::newRow("end row") << "en" << QVariantMap{{"id", "$end"}} << "" << "→" << false << "auto" << "";
}

void TextTransTableModelTest::roles()
{
    QFETCH(QString, language);
    QFETCH(QVariantMap, row);
    State* state = State::instance();
    // m_language is written directly, so no change signal runs. The model built next reads it.
    state->m_language = language;
    // false replaces the history with this single row.
    state->setTextTransHistory({row}, false);
    TextTransTableModel model;
    const QModelIndex index = model.index(0, 0);
    // QTEST compares the value with the current row's column of the same name.
    QTEST(model.data(index, 100).toString(), "display");
    QTEST(model.data(index, 101).toString(), "pair");
    QTEST(model.data(index, 102).toBool(), "image");
    QCOMPARE(model.data(index, 103).toString(), row.value("id").toString());
    QTEST(model.data(index, 104).toString(), "sourceType");
    QTEST(model.data(index, 105).toString(), "targetType");
    // Role 1 is not among the model's roles.
    QVERIFY(!model.data(index, Qt::DisplayRole + 1).isValid());
    // The only row is 0, so row 1 gives an invalid value.
    QVERIFY(!model.data(model.index(1, 0), 100).isValid());
}

void TextTransTableModelTest::followsTheList()
{
    State* state = State::instance();
    state->setTextTransHistory({}, false);
    TextTransTableModel model;
    // Role 103 carries the row's id and is named "itemId".
    QCOMPARE(model.roleNames().value(103), QByteArray("itemId"));
    QCOMPARE(model.columnCount(), 1);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    state->setTextTransHistory({QVariantMap{{"id", "1"}}, QVariantMap{{"id", "2"}}}, false);
    // The signal is emitted by hand after the list is set. The model must answer it with one
    // layoutChanged.
    emit state->textTransHistoryChange(1);
    QCOMPARE(layout.count(), 1);
    QCOMPARE(model.rowCount(), 2);
}

QTEST_MAIN(TextTransTableModelTest)
#include "tst_texttranstablemodel.moc"
