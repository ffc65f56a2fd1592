#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// The local copy of long text-translation history entries (table
// "text_trans_history2"); emptied at start, so rows never outlive a run.
class TextTransStorage
{
public:
    // False when the id is already present (the old row stays).
    static bool insert(const QString& id, const QString& text, const QString& result,
                       const QString& source, const QString& target, const QString& time);
    // One map per row, keyed by column name: "id", "text", "result", "source",
    // "target", "time", "type".
    static QList<QVariantMap> query(const QString& id);
    // Writes nothing when the table is already empty, and creates no database.
    static bool clear();
    // The start-up emptying: on a thread and a connection of its own, since with many
    // rows it takes a while, in batches of ClearBatchRows rows, each committed on its
    // own. Every other call here waits for it to end first, so rows of this run are
    // never emptied with those of the last. A failure is logged (lcStorage).
    static void clearInBackground();
    static constexpr int ClearBatchRows = 500;
    static void waitForClear();
};
