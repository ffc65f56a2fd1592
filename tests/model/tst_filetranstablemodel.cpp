/*
 * Tests FileTransHisData records and FileTransTableModel, which reads them from State's
 * m_fileTransHistory. Records are built from server-style QVariantMaps and checked for their
 * derived status text, stored progress and in-progress flag. The model is checked for role values,
 * a language pair shown in the interface language, and a row list read from State on each call.
 * Tests write State's members directly and then build a model, because a model picks up the
 * interface language when it is made. init empties the history and sets "zh" before every test, so
 * expected texts are the Chinese ones.
 */
#include "model/FileTransHisData.h"
#include "model/FileTransTableModel.h"
#include "state/State.h"

#include <QSignalSpy>
#include <QtTest>

// Document records built from server maps and the history model over State's list.
class FileTransTableModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Test mode makes QStandardPaths hand out test locations, so anything State writes stays out
    // of the user's real folders.
    void initTestCase();
    // Runs before every test function and before each of its data rows.
    void init();

    void statusTexts_data();
    void statusTexts();
    void recordFromMap();
    void inProgress_data();
    void inProgress();
    void logo_data();
    void logo();
    void processStatus_data();
    void processStatus();
    void languagePairByInterfaceLanguage();
    void readsStateAfresh();

private:
    static FileTransHisData record(const QString& status, int progress, const QString& error = QString());
    State* state() const { return State::instance(); }
};

void FileTransTableModelTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void FileTransTableModelTest::init()
{
    // Without this, rows left by a previous test would shift row indexes and row counts. The same
    // goes for "en", which languagePairByInterfaceLanguage leaves set.
    state()->m_fileTransHistory.clear();
    state()->setLanguage("zh");
}

// Id "f1", name "a.docx" and type "docx" are fixed. Only status, progress and error vary, and the
// error defaults to empty.
FileTransHisData FileTransTableModelTest::record(const QString& status, int progress, const QString& error)
{
    return FileTransHisData(QVariantMap{{"file_id", "f1"},
                                        {"file_name", "a.docx"},
                                        {"source_type", "docx"},
                                        {"progress", progress},
                                        {"trans_status", status},
                                        {"error_message", error}});
}

void FileTransTableModelTest::statusTexts_data()
{
    // status, progress and error go into the record. text is the expected processText, and
    // progressAfter is the progress the record stores.
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("progressAfter");

    // These rows place 11 at 0% and 80 at 100%, with values between scaled: 45 shows 49%. The
    // stored progress stays what was given.
    QTest::newRow("translating at 11") << "translating" << 11 << "" << "正在翻译0%" << 11;
    QTest::newRow("translating at 45") << "translating" << 45 << "" << "正在翻译49%" << 45;
    QTest::newRow("translating at 80") << "translating" << 80 << "" << "正在翻译100%" << 80;
    QTest::newRow("translating at 95") << "translating" << 95 << "" << "正在翻译100%" << 95;
    // Below 11 the text goes negative rather than stopping at 0%.
    QTest::newRow("translating below 11") << "translating" << 5 << "" << "正在翻译-9%" << 5;
    // At the int limits, the stored progress is clamped to 100 and to 0. These rows keep both text
    // and field pinned at the extremes.
    QTest::newRow("progress near INT_MAX") << "translating" << 2147483647 << "" << "正在翻译100%" << 100;
    QTest::newRow("progress near INT_MIN") << "translating" << (-2147483647 - 1) << "" << "正在翻译-16%" << 0;
    QTest::newRow("preparing") << "preparing" << 0 << "" << "正在准备" << 0;
    QTest::newRow("queued") << "translate_waiting" << 11 << "" << "等待进入翻译队列" << 11;
    QTest::newRow("exporting") << "generate_tgt_file" << 95 << "" << "导出目标文件" << 95;
    // aborted and canceled store progress -1, whatever progress came in.
    QTest::newRow("aborted") << "aborted" << 5 << "cannot read" << "出错退出" << -1;
    // Only the capitalised "File is too large" message adds the limit note. The lower-case message
    // in the next row gives plain text.
    QTest::newRow("aborted too large") << "aborted" << 5 << "File is too large: 10 MB" << "出错退出（文件超出限制）" << -1;
    QTest::newRow("aborted, other case") << "aborted" << 5 << "file is too large" << "出错退出" << -1;
    QTest::newRow("canceled") << "canceled" << 30 << "" << "已取消" << -1;
    QTest::newRow("completed") << "completed" << 100 << "" << "自动翻译成功" << 100;
    // Both status spellings map to the same text.
    QTest::newRow("human, one spelling") << "human_translating" << 80 << "" << "正在人工翻译" << 80;
    QTest::newRow("human, other spelling") << "human_translation" << 80 << "" << "正在人工翻译" << 80;
    QTest::newRow("human done") << "human_translation_completed" << 100 << "" << "人工翻译完成" << 100;
}

void FileTransTableModelTest::statusTexts()
{
    QFETCH(QString, status);
    QFETCH(int, progress);
    QFETCH(QString, error);
    QFETCH(QString, text);
    QFETCH(int, progressAfter);
    const FileTransHisData data = record(status, progress, error);
    QCOMPARE(data.processText, text);
    QCOMPARE(data.progress, progressAfter);
    QCOMPARE(data.transStatus, status);

    // The same answer brought by a progress check to a record made earlier.
    FileTransHisData checked;
    // A check reply carries only progress, status and error. Applied to a default record, it must
    // reach the same text and progress as the full constructor, and applyCheck returns true for
    // every row.
    QVERIFY(checked.applyCheck({{"progress", progress}, {"trans_status", status}, {"error_message", error}}));
    QCOMPARE(checked.processText, text);
    QCOMPARE(checked.progress, progressAfter);

    // An unknown status keeps the text it had.
    FileTransHisData changed = data;
    // An unrecognised status leaves processText at the value the row produced.
    changed.setTransStatus("something_new", QString());
    QCOMPARE(changed.processText, text);
}

void FileTransTableModelTest::recordFromMap()
{
    // A full map with every field. create_time carries milliseconds.
    const FileTransHisData data(QVariantMap{{"file_id", "id9"},
                                            {"file_name", "r.md"},
                                            {"source_type", "md"},
                                            {"source_lang", "zh"},
                                            {"target_lang", "en"},
                                            {"progress", 25},
                                            {"word_count", 12},
                                            {"char_count", 40},
                                            {"create_time", "2023-01-05 10:20:30.123"},
                                            {"completed_time", ""},
                                            {"trans_status", "translating"}});
    QCOMPARE(data.fileId, QString("id9"));
    // The fractional seconds are dropped from timeStr.
    QCOMPARE(data.timeStr, QString("2023-01-05 10:20:30"));
    QCOMPARE(data.wordCount, 12);
    QCOMPARE(data.charCount, 40);
    // 25 falls between 11 and 80 on the same scale, and shows 20%.
    QCOMPARE(data.processText, QString("正在翻译20%"));
    // A time with no fraction is kept as given.
    QCOMPARE(FileTransHisData(QVariantMap{{"create_time", "2023-01-05 10:20:30"}}).timeStr,
             QString("2023-01-05 10:20:30"));
    // A default record has progress 0 and an empty id.
    const FileTransHisData empty;
    QCOMPARE(empty.progress, 0);
    QVERIFY(empty.fileId.isEmpty());
}

void FileTransTableModelTest::inProgress_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("error");
    // polled is the expected isInProgress() result.
    QTest::addColumn<bool>("polled");
    QTest::newRow("translating") << "translating" << "" << true;
    QTest::newRow("queued") << "translate_waiting" << "" << true;
    QTest::newRow("human translation") << "human_translation" << "" << true;
    QTest::newRow("completed") << "completed" << "" << false;
    QTest::newRow("canceled") << "canceled" << "" << false;
    // aborted with no error text still counts as not in progress.
    QTest::newRow("aborted without text") << "aborted" << "" << false;
    QTest::newRow("human done") << "human_translation_completed" << "" << false;
    // Any non-empty error makes a translating record stop counting as in progress.
    QTest::newRow("with an error") << "translating" << "broken" << false;
}

void FileTransTableModelTest::inProgress()
{
    QFETCH(QString, status);
    QFETCH(QString, error);
    QFETCH(bool, polled);
    // Progress is fixed at 30, since only status and error decide the answer.
    QCOMPARE(record(status, 30, error).isInProgress(), polled);
}

void FileTransTableModelTest::logo_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("logo");
    // Pins the source_type-to-logo mapping. It is case-sensitive ("PDF" gives "txt"), "jpeg" is
    // not an image, and any other type falls to "txt".
    const QList<QPair<QString, QString>> rows{{"doc", "doc"},   {"docx", "doc"}, {"xls", "excel"}, {"xlsx", "excel"},
                                              {"jpg", "image"}, {"png", "image"}, {"jpeg", "txt"}, {"md", "md"},
                                              {"ppt", "ppt"},   {"pptx", "ppt"}, {"pdf", "pdf"},   {"PDF", "txt"},
                                              {"txt", "txt"},   {"html", "txt"}, {"xml", "txt"}};
    for (const auto& row : rows)
        QTest::newRow(qPrintable(row.first)) << row.first << row.second;
}

void FileTransTableModelTest::logo()
{
    QFETCH(QString, type);
    QFETCH(QString, logo);
    FileTransHisData data;
    data.sourceType = type;
    // The list is set before the model is built, so row 0 exists when the model is asked.
    state()->m_fileTransHistory = {data};
    FileTransTableModel model;
    QCOMPARE(model.data(model.index(0, 0), FileTransTableModel::LogoRole).toString(), logo);
}

void FileTransTableModelTest::processStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("expected");
    // Expected ProcessStatusRole codes: 0 translating, 1 completed, 2 human translation running
    // (both spellings), 3 human done, 4 queued, -1 failed or canceled.
    QTest::newRow("completed") << "completed" << 100 << "" << 1;
    QTest::newRow("human running") << "human_translation" << 80 << "" << 2;
    QTest::newRow("human running, other spelling") << "human_translating" << 80 << "" << 2;
    QTest::newRow("human done") << "human_translation_completed" << 100 << "" << 3;
    QTest::newRow("queued") << "translate_waiting" << 11 << "" << 4;
    QTest::newRow("failed") << "aborted" << 5 << "bad" << -1;
    QTest::newRow("canceled") << "canceled" << 20 << "" << -1;
    QTest::newRow("translating") << "translating" << 40 << "" << 0;
    // An error message turns translating into -1.
    QTest::newRow("error while translating") << "translating" << 40 << "lost" << -1;
}

void FileTransTableModelTest::processStatus()
{
    QFETCH(QString, status);
    QFETCH(int, progress);
    QFETCH(QString, error);
    QFETCH(int, expected);
    state()->m_fileTransHistory = {record(status, progress, error)};
    FileTransTableModel model;
    QCOMPARE(model.data(model.index(0, 0), FileTransTableModel::ProcessStatusRole).toInt(), expected);
}

void FileTransTableModelTest::languagePairByInterfaceLanguage()
{
    // Each code has a Chinese "name" and an English "enName". Which one appears depends on the
    // interface language.
    state()->setFileTransLangData(QVariantMap{{"zh", QVariantMap{{"name", "中文"}, {"enName", "Chinese"}}},
                                              {"en", QVariantMap{{"name", "英语"}, {"enName", "English"}}}});
    FileTransHisData data = record("completed", 100);
    data.sourceLang = "zh";
    data.targetLang = "en";
    FileTransHisData unknown = data;
    // "xx" is absent from the names table, so the part after the arrow comes out empty.
    unknown.targetLang = "xx";
    state()->m_fileTransHistory = {data, unknown};

    FileTransTableModel zhModel;
    QCOMPARE(zhModel.data(zhModel.index(0, 0), FileTransTableModel::SourceRole).toString(), QString("中文→英语"));
    QCOMPARE(zhModel.data(zhModel.index(1, 0), FileTransTableModel::SourceRole).toString(), QString("中文→"));
    // The language is read once, when the model is made.
    state()->setLanguage("en");
    QCOMPARE(zhModel.data(zhModel.index(0, 0), FileTransTableModel::SourceRole).toString(), QString("中文→英语"));
    FileTransTableModel enModel;
    QCOMPARE(enModel.data(enModel.index(0, 0), FileTransTableModel::SourceRole).toString(), QString("Chinese→English"));
}

void FileTransTableModelTest::readsStateAfresh()
{
    // Built while the history is empty. It reports eight named roles.
    FileTransTableModel model;
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.roleNames().size(), 8);
    QCOMPARE(model.roleNames().value(FileTransTableModel::FileIdRole), QByteArray("fileId"));
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);

    FileTransHisData data = record("translating", 45);
    data.charCount = 77;
    state()->m_fileTransHistory = {data};
    // The signal is emitted by hand after the list is replaced. The model answers with exactly one
    // layoutChanged.
    emit state()->fileTransHistoryChange(0);
    QCOMPARE(layout.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.data(model.index(0, 0), FileTransTableModel::DisplayRole).toString(), QString("a.docx"));
    QCOMPARE(model.data(model.index(0, 0), FileTransTableModel::CharCountRole).toInt(), 77);
    QCOMPARE(model.data(model.index(0, 0), FileTransTableModel::FileIdRole).toString(), QString("f1"));

    // Edited in State with no signal, yet data() returns the new name at once. The model reads
    // State on every call and keeps no copy of the row.
    state()->m_fileTransHistory[0].fileName = "b.txt";
    QCOMPARE(model.data(model.index(0, 0), FileTransTableModel::DisplayRole).toString(), QString("b.txt"));
    // An unknown role, an out-of-range row and an invalid index each give an invalid QVariant.
    QVERIFY(!model.data(model.index(0, 0), Qt::UserRole + 999).isValid());
    QVERIFY(!model.data(model.index(3, 0), FileTransTableModel::DisplayRole).isValid());
    QVERIFY(!model.data(QModelIndex(), FileTransTableModel::DisplayRole).isValid());
}

// QCoreApplication only; nothing here needs a GUI.
QTEST_GUILESS_MAIN(FileTransTableModelTest)
#include "tst_filetranstablemodel.moc"
