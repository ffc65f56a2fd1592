/*
 * Tests the base list models and base content (detail) models for both repository kinds with one
 * set of test bodies. Most tests take a "kind" data column, and prefix() turns it into "termRepo"
 * or "termSentRepo". The helpers use that prefix to pick the model class and the State setter, and
 * to reach State properties by name such as "termRepoCurId". Each run checks list order, the
 * automatic choice of a base when none is current, search filtering, and detail rows for a loaded
 * page. init resets both kinds, so every data row starts from empty maps and an empty current id.
 */
#include "TestSandbox.h"
#include "ctrl/Dispatch.h"
#include "model/TermDetailTableModel.h"
#include "model/TermRepoTableModel.h"
#include "model/TermSentDetailTableModel.h"
#include "model/TermSentRepoTableModel.h"
#include "state/State.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The base list and base content models of both kinds over State.
class RepoModelsTest : public QObject
{
    Q_OBJECT

private slots:
    // A sandbox is made once and held for the whole run.
    void initTestCase();
    void init();

    void listOrder_data();
    void listOrder();
    // Test functions with only the kind column share addKinds() as their data function.
    void firstBaseChosenOnlyWhenNoneIs_data() { addKinds(); }
    void firstBaseChosenOnlyWhenNoneIs();
    void search_data() { addKinds(); }
    void search();
    void searchFollowsTheList_data() { addKinds(); }
    void searchFollowsTheList();
    void detailRows_data() { addKinds(); }
    void detailRows();

private:
    static void addKinds();
    QByteArray prefix() const;
    std::unique_ptr<QAbstractItemModel> listModel() const;
    std::unique_ptr<QAbstractItemModel> detailModel() const;
    void setBases(const QVariantMap& map, bool merge = false);
    void setProp(const char* name, const QVariant& v) { State::instance()->setProperty(prefix() + name, v); }
    QVariant prop(const char* name) const { return State::instance()->property(prefix() + name); }
    static QStringList column(QAbstractItemModel& m, int role);
    static QVariantMap base(const QString& id, const QString& name, const QVariant& time = QVariant());

    std::unique_ptr<TestSandbox> m_sandbox;
};

void RepoModelsTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_sandbox.reset(new TestSandbox(QStringLiteral("GlossamerRepoModels")));
}

// Every row runs the test once per kind: term, then termSent.
void RepoModelsTest::addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("term") << "term";
    QTest::newRow("termSent") << "termSent";
}

// QFETCH works only inside a test function whose data table has a "kind" column. All helpers that
// call prefix() share that need.
QByteArray RepoModelsTest::prefix() const
{
    QFETCH(QString, kind);
    return kind == "term" ? "termRepo" : "termSentRepo";
}

std::unique_ptr<QAbstractItemModel> RepoModelsTest::listModel() const
{
    if (prefix() == "termRepo")
        return std::make_unique<TermRepoTableModel>();
    return std::make_unique<TermSentRepoTableModel>();
}

std::unique_ptr<QAbstractItemModel> RepoModelsTest::detailModel() const
{
    if (prefix() == "termRepo")
        return std::make_unique<TermDetailTableModel>();
    return std::make_unique<TermSentDetailTableModel>();
}

// merge is passed straight to State: true adds entries to the current map, false replaces it.
void RepoModelsTest::setBases(const QVariantMap& map, bool merge)
{
    if (prefix() == "termRepo")
        State::instance()->setTermRepoMap(map, merge);
    else
        State::instance()->setTermSentRepoMap(map, merge);
}

// createTime is added only when a time is given. An entry without one stands for a base that has
// no time field.
QVariantMap RepoModelsTest::base(const QString& id, const QString& name, const QVariant& time)
{
    QVariantMap entry{{"id", id}, {"name", name}, {"sentences", QVariantMap()}};
    if (time.isValid())
        entry.insert("createTime", time);
    return entry;
}

// Reads the role from column 0 of each row, top to bottom, so a list's order can be compared as a
// whole.
QStringList RepoModelsTest::column(QAbstractItemModel& m, int role)
{
    QStringList values;
    for (int r = 0; r < m.rowCount(); ++r)
        values << m.data(m.index(r, 0), role).toString();
    return values;
}

// Resets the current id, search text and page of both kinds, then replaces both maps with empty
// ones.
void RepoModelsTest::init()
{
    State* state = State::instance();
    for (const QByteArray p : {QByteArray("termRepo"), QByteArray("termSentRepo")}) {
        state->setProperty(p + "CurId", QString());
        state->setProperty(p + "SearchText", QString());
        state->setProperty(p + "SentPage", 0);
    }
    state->setTermRepoMap({}, false);
    state->setTermSentRepoMap({}, false);
}

void RepoModelsTest::listOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariantMap>("bases");
    QTest::addColumn<QStringList>("order");
    // c (time 1) lists first. a and b tie at 5 and keep their key order. The "$end" entry does not
    // appear as a row.
    const QVariantMap equalTimes{{"a", base("a", "A", 5)}, {"b", base("b", "B", 5)}, {"c", base("c", "C", 1)},
                                 {"$end", QVariantMap{{"id", "$end"}}}};
    // z has no createTime, and the expected order puts it before a.
    const QVariantMap createdHere{{"a", base("a", "A", 3)}, {"z", base("z", "Z")}};
    // a's time is the largest unsigned 32-bit value, and the expected order puts a after b.
    const QVariantMap unreadable{{"a", base("a", "A", 4294967295u)}, {"b", base("b", "B", 7)}};
    for (const QString kind : {"term", "termSent"}) {
        QTest::newRow(qPrintable(kind + " equal times keep key order")) << kind << equalTimes << QStringList{"c", "a", "b"};
        QTest::newRow(qPrintable(kind + " created here first")) << kind << createdHere << QStringList{"z", "a"};
        QTest::newRow(qPrintable(kind + " unreadable time last")) << kind << unreadable << QStringList{"b", "a"};
    }
}

void RepoModelsTest::listOrder()
{
    QFETCH(QVariantMap, bases);
    QFETCH(QStringList, order);
    auto model = listModel();
    // A non-empty current id keeps the model from choosing a base while the list loads.
    setProp("CurId", "x"); // nothing chosen here
    setBases(bases);
    QCOMPARE(column(*model, RepoListTableModel::RepoIdRole), order);
    // IndexRole returns the row number.
    QCOMPARE(model->data(model->index(1, 0), RepoListTableModel::IndexRole).toInt(), 1);
    QCOMPARE(model->roleNames().value(RepoListTableModel::RepoNameRole), QByteArray("repoName"));
    // The row one past the last gives an invalid value.
    QVERIFY(!model->data(model->index(order.size(), 0), RepoListTableModel::RepoIdRole).isValid());
}

void RepoModelsTest::firstBaseChosenOnlyWhenNoneIs()
{
    auto model = listModel();
    // The dispatch key the choice is expected to send: "Term_updateRepoSentences" or
    // "TermSent_updateRepoSentences".
    const QString expectKey = QString(prefix() == "termRepo" ? "Term_" : "TermSent_") + "updateRepoSentences";
    // The signal name is built at run time, so it is given in SIGNAL-macro form: "2" followed by
    // the signature.
    QSignalSpy curId(State::instance(), QByteArray("2") + prefix() + "CurIdChange()");

    // The current id is empty, so one base is chosen: "old" (time 2), which lists before "new"
    // (time 9). The change signal fires once.
    setBases({{"new", base("new", "N", 9)}, {"old", base("old", "O", 2)}});
    QCOMPARE(prop("CurId").toString(), QString("old"));
    QCOMPARE(curId.count(), 1);
    QVERIFY(Dispatch::instance()->history().last().startsWith(expectKey));

    // A current id, even of a base that is gone, is left alone.
    setProp("CurId", "gone");
    // A copy of the history shows afterwards that loading the new list dispatched nothing.
    const QStringList before = Dispatch::instance()->history();
    setBases({{"other", base("other", "X", 1)}});
    QCOMPARE(prop("CurId").toString(), QString("gone"));
    QCOMPARE(Dispatch::instance()->history(), before);

    // An empty list chooses nothing.
    setProp("CurId", QString());
    setBases({});
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(prop("CurId").toString().isEmpty());
}

void RepoModelsTest::search()
{
    auto model = listModel();
    setProp("CurId", "x");
    // Times 1, 2, 3 keep the rows in id order.
    setBases({{"1", base("1", "term", 1)}, {"2", base("2", "Terms", 2)}, {"3", base("3", "other", 3)}});
    QCOMPARE(model->rowCount(), 3);
    // Pinned by these rows: "Te" matches only "Terms", so the match on names is case-sensitive.
    // "er" matches all three.
    setProp("SearchText", "Te");
    QCOMPARE(column(*model, RepoListTableModel::RepoNameRole), QStringList{"Terms"});
    setProp("SearchText", "er");
    QCOMPARE(column(*model, RepoListTableModel::RepoNameRole), (QStringList{"term", "Terms", "other"}));
    setProp("SearchText", "zzz");
    QCOMPARE(model->rowCount(), 0);
    setProp("SearchText", QString());
    QCOMPARE(model->rowCount(), 3);
}

void RepoModelsTest::searchFollowsTheList()
{
    // A search text left from an earlier window: a new model filters by it from its
    // first list, and bases created or removed while it is set show at once.
    setProp("SearchText", "gloss");
    auto model = listModel();
    setProp("CurId", "x");
    setBases({{"1", base("1", "glossary", 1)}, {"2", base("2", "memo", 2)}});
    QCOMPARE(column(*model, RepoListTableModel::RepoIdRole), QStringList{"1"});
    // The merge adds base 3, which has no time, so it lists before base 1.
    setBases({{"3", base("3", "glossary 2")}}, true);
    QCOMPARE(column(*model, RepoListTableModel::RepoIdRole), (QStringList{"3", "1"}));
    // This replaces the map. Only "memo" remains, and it does not match "gloss".
    setBases({{"2", base("2", "memo", 2)}}, false);
    QCOMPARE(model->rowCount(), 0);
}

void RepoModelsTest::detailRows()
{
    auto model = detailModel();
    QVariantList page2;
    // Four entries, each with id, source and target.
    for (int i = 0; i < 4; ++i)
        page2 << QVariantMap{{"id", QString("e%1").arg(i)}, {"source", QString("s%1").arg(i)}, {"target", QString("t%1").arg(i)}};
    setProp("CurId", "b");
    setBases({{"b", base("b", "B", 1)}});
    QCOMPARE(model->rowCount(), 0); // no page loaded yet

    QSignalSpy layout(model.get(), &QAbstractItemModel::layoutChanged);
    // The page is set before the update for that page arrives.
    setProp("SentPage", 2);
    if (prefix() == "termRepo")
        State::instance()->updateTermRepoSentences("b", 2, page2, 104, 3);
    else
        State::instance()->updateTermSentRepoSentences("b", 2, page2, 104, 3);
    // One update gives one layoutChanged.
    QCOMPARE(layout.count(), 1);
    QCOMPARE(model->rowCount(), 4);
    const QModelIndex fourth = model->index(3, 0);
    // The sentence index is the page times 50 plus the row: page 2, row 3 gives 103.
    QCOMPARE(model->data(fourth, RepoDetailTableModel::SentIndexRole).toInt(), 103);
    QCOMPARE(model->data(fourth, RepoDetailTableModel::SentIdRole).toString(), QString("e3"));
    QCOMPARE(model->data(fourth, RepoDetailTableModel::SourceTextRole).toString(), QString("s3"));
    QCOMPARE(model->data(fourth, RepoDetailTableModel::TargetTextRole).toString(), QString("t3"));
    QVERIFY(!model->data(model->index(4, 0), RepoDetailTableModel::SourceTextRole).isValid());
    QVERIFY(!model->data(fourth, 999).isValid());

    // A server page count near 2^31 lets the window page that far: numbers do not wrap.
    const int farPage = 2147483647;
    setProp("SentPage", farPage);
    if (prefix() == "termRepo")
        State::instance()->updateTermRepoSentences("b", farPage, page2, 104, farPage);
    else
        State::instance()->updateTermSentRepoSentences("b", farPage, page2, 104, farPage);
    // 2147483647 × 50 + 3 exceeds int. The role must hold the full value, so it is read as
    // qlonglong.
    QCOMPARE(model->data(model->index(3, 0), RepoDetailTableModel::SentIndexRole).toLongLong(),
             qlonglong(farPage) * 50 + 3);

    // Page 0 shows no rows. Page 2 is set again so the change of current id below is the only
    // change that matters.
    setProp("SentPage", 0);
    QCOMPARE(model->rowCount(), 0);
    setProp("SentPage", 2);
    // The window writes the id alone when the user picks a base: the rows follow.
    layout.clear();
    setProp("CurId", "missing");
    QCOMPARE(layout.count(), 1);
    QCOMPARE(model->rowCount(), 0);
}

QTEST_MAIN(RepoModelsTest)
#include "tst_repomodels.moc"
