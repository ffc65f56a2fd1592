/*
 * Turns one kind of base held in State into rows of id, name and creation time, rebuilt by
 * updateModel whenever the kind's list signal fires. The Kind table picks the State members and
 * the controller, so one class serves each kind. Every read goes through shown(), so row numbers
 * from data, rowOf and repoIdAt agree with the list the view shows.
 */
#include "model/RepoListTableModel.h"

#include "ctrl/Dispatch.h"
#include "ctrl/RepoCtrl.h"
#include "state/State.h"

#include <algorithm>

RepoListTableModel::RepoListTableModel(const Kind& kind, QObject* parent)
    : QAbstractTableModel(parent)
    , m_kind(kind)
{
    // m_kind is only a reference: the subclasses pass a function-local static table, which lives
    // as long as the program.
    State* state = State::instance();
    connect(state, kind.listChange, this, &RepoListTableModel::updateModel);
    connect(state, kind.searchTextChange, this, &RepoListTableModel::searchUpdate);
}

RepoListTableModel::~RepoListTableModel()
{
    State::instance()->disconnect(this);
}

const QList<RepoListTableModel::Row>& RepoListTableModel::shown() const
{
    // An empty search text shows every row; any other text shows only the matches, even when there
    // are none.
    return (State::instance()->*m_kind.searchText).isEmpty() ? m_list : m_searchList;
}

int RepoListTableModel::rowCount(const QModelIndex&) const
{
    return shown().size();
}

int RepoListTableModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant RepoListTableModel::data(const QModelIndex& index, int role) const
{
    const QList<Row>& rows = shown();
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return QVariant();
    const Row& row = rows.at(index.row());
    switch (role) {
    case IndexRole:
        return index.row();
    case RepoNameRole:
        return row.at(1);
    case RepoIdRole:
        return row.at(0);
    default:
        return QVariant();
    }
}

int RepoListTableModel::rowOf(const QString& repoId) const
{
    const QList<Row>& rows = shown();
    for (int i = 0; i < rows.size(); ++i) {
        // Linear scan of the shown rows; the first matching id wins.
        if (rows.at(i).at(0).toString() == repoId)
            return i;
    }
    return -1;
}

QString RepoListTableModel::repoIdAt(int row) const
{
    const QList<Row>& rows = shown();
    return row >= 0 && row < rows.size() ? rows.at(row).at(0).toString() : QString();
}

QHash<int, QByteArray> RepoListTableModel::roleNames() const
{
    return {{IndexRole, "index"}, {RepoNameRole, "repoName"}, {RepoIdRole, "repoId"}};
}

void RepoListTableModel::updateModel(int start)
{
    State* state = State::instance();
    const QVariantMap& bases = state->*m_kind.map;
    QList<Row> rows;
    for (auto it = bases.constBegin(); it != bases.constEnd(); ++it) {
        // The RepoCtrl::EndKey entry gets no row.
        if (it.key() == RepoCtrl::EndKey)
            continue;
        const QVariantMap entry = it.value().toMap();
        rows.append(Row{it.key(), entry.value("name").toString(), entry.value("createTime").toLongLong()});
    }
    // Oldest first; equal times keep their key order. A base created here has no time
    // yet and comes first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.at(2).toLongLong() < b.at(2).toLongLong(); });

    // With no current base, the oldest becomes current and its sentences are requested; with times
    // unset, 3 and 5, the unset one is chosen.
    if (!rows.isEmpty() && (state->*m_kind.curId).isEmpty()) {
        const QString first = rows.first().at(0).toString();
        (state->*m_kind.setCurId)(first);
        Dispatch::instance()->run(m_kind.controller, QStringLiteral("updateRepoSentences"), {first, true});
    }
    m_list = rows;
    // Kept in step with the list, so that a search shows bases added or removed since.
    filter();
    // start names the row passed as the hint; index(start, 0) is invalid when start lies past the
    // shown rows.
    emit layoutChanged({QPersistentModelIndex(index(start, 0))});
}

void RepoListTableModel::filter()
{
    const QString text = State::instance()->*m_kind.searchText;
    m_searchList.clear();
    if (text.isEmpty())
        return;
    for (const Row& row : qAsConst(m_list)) {
        // Case-sensitive substring match on the name only, kept in the sorted order of m_list.
        if (row.at(1).toString().contains(text, Qt::CaseSensitive))
            m_searchList.append(row);
    }
}

void RepoListTableModel::searchUpdate()
{
    filter();
    emit layoutChanged({QPersistentModelIndex(index(0, 0))});
}
