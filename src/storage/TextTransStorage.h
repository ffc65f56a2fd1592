#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// The local copy of long text-translation history entries (table
// "text_trans_history2"); emptied at start, so rows never outlive a run: the calls here
// see the rows of this run only.
class TextTransStorage
{
public:
    // False when the id is already present (the old row stays).
    static bool insert(const QString& id, const QString& text, const QString& result,
                       const QString& source, const QString& target, const QString& time);
    // One map per row, keyed by column name: "id", "text", "result", "source",
    // "target", "time", "type".
    static QList<QVariantMap> query(const QString& id);
    // Deletes every row, the file's too (the last run's among them, where the emptying at
    // start could not run). Commits nothing where the file's table is empty already, and
    // creates no database.
    static bool clear();
    // The start-up emptying, on a thread and a connection of its own. It first moves the
    // last run's rows out of the table in one short step (the table is renamed and a new
    // one made), which this run's rows wait for before they are written to the file; then
    // it deletes them in batches of ClearBatchRows rows, each committed on its own, so that
    // this run's writes reach the file between two batches. Deleted text is overwritten where it lay, and at
    // last the file is rewritten without its free pages (and once, whatever it holds, when
    // an older version wrote it without overwriting what it deleted): nothing of it stays
    // readable in the file, and the space goes back to the file system. A failure is
    // logged (lcStorage).
    static void clearInBackground();
    static constexpr int ClearBatchRows = 500;
    // Until the emptying has ended.
    static void waitForClear();
    // Ends the emptying after the batch in hand (at exit): what is left is emptied at the
    // next start.
    static void stopClear();
};
