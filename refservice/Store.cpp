#include "Store.h"

#include <sqlite3.h>
#include <cstdio>

Store::~Store()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool Store::open(const QString& path, QString* error)
{
    // SQLite usually hands back a handle even when opening fails, so the error message is read
    // from m_db and the destructor still closes it.
    if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    // While another connection holds a lock, statements retry for up to 5000 ms before failing as
    // busy.
    sqlite3_busy_timeout(m_db, 5000);
    // WAL lets readers run alongside a writer. foreign_keys is a per-connection setting, so it
    // must be turned on at every open.
    execScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"));
    return true;
}

// Null or invalid values bind as SQL NULL. Bool and every integer type bind as int64, so true is
// stored as 1. Any type not listed, such as a date, binds as the text of toString.
static void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, because bytes and text are destroyed at
        // the end of the case.
        sqlite3_bind_blob(stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), text.size(), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Columns are keyed by name, so if two result columns share a name the later one replaces the
// earlier. Each value's type follows what is stored in that row, so one column can come back as
// qint64 in one row and QString in another.
QList<QVariantMap> Store::query(const QString& sql, const QVariantList& binds)
{
    QList<QVariantMap> rows;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), text.size(), &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "refservice: sql error %s in %s\n", sqlite3_errmsg(m_db), text.constData());
        return rows;
    }
    // SQLite numbers parameters from 1: binds[0] fills the first "?".
    for (int i = 0; i < binds.size(); ++i)
        bindValue(stmt, i + 1, binds.at(i));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantMap row;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row.insert(name, static_cast<qint64>(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.insert(name, sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                row.insert(name, QVariant());
                break;
            case SQLITE_BLOB:
                row.insert(name, QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                            sqlite3_column_bytes(stmt, c)));
                break;
            default:
                row.insert(name, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                   sqlite3_column_bytes(stmt, c)));
                break;
            }
        }
        rows.append(row);
    }
    // If a step fails partway, the rows collected before the failure are still returned.
    if (rc != SQLITE_DONE)
        std::fprintf(stderr, "refservice: sql error %s in %s\n", sqlite3_errmsg(m_db), text.constData());
    sqlite3_finalize(stmt);
    return rows;
}

// An empty map means either no row or a failed query; callers cannot tell the two apart.
QVariantMap Store::queryOne(const QString& sql, const QVariantList& binds)
{
    const QList<QVariantMap> rows = query(sql, binds);
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

bool Store::exec(const QString& sql, const QVariantList& binds)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), text.size(), &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "refservice: sql error %s in %s\n", sqlite3_errmsg(m_db), text.constData());
        return false;
    }
    for (int i = 0; i < binds.size(); ++i)
        bindValue(stmt, i + 1, binds.at(i));
    // Steps only once. SQLITE_ROW is also accepted, so a statement that yields rows counts as a
    // success.
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "refservice: sql error %s in %s\n", sqlite3_errmsg(m_db), text.constData());
        return false;
    }
    return true;
}

// sqlite3_exec runs the statements in order and stops at the first failure; statements that
// already ran stay applied.
bool Store::execScript(const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "refservice: sql error %s\n", message ? message : "?");
        sqlite3_free(message);
        return false;
    }
    return true;
}

qint64 Store::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Store::changes() const
{
    return sqlite3_changes(m_db);
}

// number counts from 0: number 2 with size 20 gives LIMIT 20 OFFSET 40, computed in qint64 so the
// product cannot overflow int. The same binds feed both queries, so every placeholder must sit in
// fromWhere, and columns and orderBy must contain none.
QList<QVariantMap> Store::page(const QString& columns, const QString& fromWhere, const QString& orderBy,
                               const QVariantList& binds, int number, int size, qint64* total)
{
    *total = queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM ") + fromWhere, binds).value("n").toLongLong();
    return query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT ? OFFSET ?").arg(columns, fromWhere, orderBy),
                 binds + QVariantList{size, qint64(number) * size});
}
