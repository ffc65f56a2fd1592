#include "model/UserBillTableModel.h"

#include "state/State.h"

#include <QDate>

UserBillTableModel::UserBillTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    connect(State::instance(), &State::userBillHistoryChange, this, &UserBillTableModel::updateModel);
    updateModel(0);
}

UserBillTableModel::~UserBillTableModel()
{
    disconnect();
    State::instance()->disconnect(this);
}

int UserBillTableModel::rowCount(const QModelIndex&) const
{
    return State::instance()->userBillHistory().size();
}

int UserBillTableModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QString UserBillTableModel::formatCost(double cost)
{
    return QString::number(cost, 'f', 2) + tr("元");
}

QVariant UserBillTableModel::data(const QModelIndex& index, int role) const
{
    const QVariantList& rows = State::instance()->userBillHistory();
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const QVariantMap entry = rows.at(index.row()).toMap();
    switch (role) {
    case CostTimeRole:
        return entry.value("time").toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case CostValueRole:
        return formatCost(entry.value("cost").toDouble());
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> UserBillTableModel::roleNames() const
{
    return {{CostTimeRole, "costTime"}, {CostValueRole, "costValue"}};
}

void UserBillTableModel::updateModel(int start)
{
    emit layoutChanged({QPersistentModelIndex(index(start, 0))});
}
