/*
 * Replaces State's document list with one FileTransHisData per record, in order, and signals once.
 */
#include "TestFileHistory.h"

#include "model/FileTransHisData.h"
#include "state/State.h"

void TestFileHistory::setRows(const QVariantList& records)
{
    State* state = State::instance();
    state->m_fileTransHistory.clear();
    for (const QVariant& record : records)
        state->m_fileTransHistory.append(FileTransHisData(record.toMap()));
    emit state->fileTransHistoryChange(0);
}
