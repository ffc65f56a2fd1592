/*
 * Presents one page of entries of the current base for one kind, reaching State only through the
 * member pointers in Kind, so a single class serves every kind. Every count and cell goes through
 * currentPage, with nothing cached. A detail change or a new current id makes the model emit
 * layoutChanged.
 */
#include "model/RepoDetailTableModel.h"

#include "state/Constant.h"
#include "state/State.h"

RepoDetailTableModel::RepoDetailTableModel(const Kind& kind, QObject* parent)
    : QAbstractTableModel(parent)
    , m_kind(kind)
{
    connect(State::instance(), kind.detailChange, this, &RepoDetailTableModel::updateModel);
    // The window picks a base by writing the id alone; the rows of the base shown before
    // must not stay under the new one's name until (or unless) its page arrives.
    connect(State::instance(), kind.curIdChange, this, [this] { updateModel(0); });
}

RepoDetailTableModel::~RepoDetailTableModel()
{
    State::instance()->disconnect(this);
}

QVariantList RepoDetailTableModel::currentPage() const
{
    const State* state = State::instance();
    const QVariantMap& bases = state->*m_kind.map;
    const auto it = bases.constFind(state->*m_kind.curId);
    if (it == bases.constEnd())
        return {};
    // With curId "7" and sentPage 2 this reads bases["7"]["sentences"]["2"]. A missing base, page
    // or key gives an empty list.
    return it.value().toMap().value("sentences").toMap().value(QString::number(state->*m_kind.sentPage)).toList();
}

int RepoDetailTableModel::rowCount(const QModelIndex&) const
{
    return currentPage().size();
}

int RepoDetailTableModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant RepoDetailTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QVariantList page = currentPage();
    // The page is read again for each call, so a stale row index can exceed it.
    if (index.row() < 0 || index.row() >= page.size())
        return QVariant();
    const QVariantMap entry = page.at(index.row()).toMap();
    switch (role) {
    case SourceTextRole:
        return entry.value("source").toString();
    case TargetTextRole:
        return entry.value("target").toString();
    case SentIdRole:
        return entry.value("id").toString();
    case SentIndexRole:
        // Counted wide: the page number follows the server's page count.
        return qlonglong(State::instance()->*m_kind.sentPage) * Constant::SentPageSize + index.row();
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> RepoDetailTableModel::roleNames() const
{
    return {{SentIndexRole, "sentIndex"}, {SentIdRole, "sentId"}, {SourceTextRole, "sourceText"},
            {TargetTextRole, "targetText"}};
}

void RepoDetailTableModel::updateModel(int start)
{
    emit layoutChanged({QPersistentModelIndex(index(start, 0))});
}
