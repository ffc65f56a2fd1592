#include "storage/TextTransStorage.h"

#include "storage/Storage.h"

bool TextTransStorage::insert(const QString& id, const QString& text, const QString& result,
                              const QString& source, const QString& target, const QString& time)
{
    return Storage::instance()->execQuery(
        QStringLiteral("insert into text_trans_history2 (id, text, result, source, target, time, type) "
                       "values(?, ?, ?, ?, ?, ?, ?)"),
        { id, text, result, source, target, time, QStringLiteral("text") });
}

QList<QVariantMap> TextTransStorage::query(const QString& id)
{
    static const char* const kColumns[] = { "id", "text", "result", "source", "target", "time", "type" };
    QList<QVariantMap> rows;
    const QSharedPointer<QSqlQuery> query = Storage::instance()->execQueryForRows(
        QStringLiteral("SELECT id, text, result, source, target, time, type FROM text_trans_history2 WHERE id = ?"),
        { id });
    while (query->next()) {
        QVariantMap row;
        for (int i = 0; i < 7; ++i)
            row.insert(QString::fromLatin1(kColumns[i]), query->value(i).toString());
        rows << row;
    }
    return rows;
}

bool TextTransStorage::clear()
{
    // No database, no rows: start-up need not create it to empty it.
    if (!Storage::exists())
        return true;
    return Storage::instance()->execQuery(QStringLiteral("DELETE FROM text_trans_history2"));
}
