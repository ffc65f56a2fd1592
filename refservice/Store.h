#pragma once

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QList>
#include <QString>

struct sqlite3;

// The service's SQLite file. Callers serialise access (the router holds one lock around
// every handler), so this class does no locking of its own.
class Store
{
public:
    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool open(const QString& path, QString* error);
    // Runs one statement with positional parameters bound in order.
    // Returns the rows of a query; for other statements an empty list.
    QList<QVariantMap> query(const QString& sql, const QVariantList& binds = {});
    QVariantMap queryOne(const QString& sql, const QVariantList& binds = {});
    bool exec(const QString& sql, const QVariantList& binds = {});
    // Page `number` (of `size` rows) of "SELECT <columns> FROM <fromWhere> ORDER BY
    // <orderBy>", and in `total` the count of all its rows. The clauses are ours; only
    // the binds come from outside.
    QList<QVariantMap> page(const QString& columns, const QString& fromWhere, const QString& orderBy,
                            const QVariantList& binds, int number, int size, qint64* total);
    // Runs several statements with no parameters (schema set-up).
    bool execScript(const QString& sql);
    qint64 lastInsertId() const;
    int changes() const;

private:
    sqlite3* m_db = nullptr;
};
