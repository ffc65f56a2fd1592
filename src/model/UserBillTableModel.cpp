/*
 * Presents State's cost records as a one-column list read directly from State, with dates as
 * year-month-day text and costs through formatCost; the constructor connects to the history signal
 * and signals one layout change at the start.
 */
#include "model/UserBillTableModel.h"

#include <QRegularExpression>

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
    // Drops the connections of this model's own signals before those it receives from State.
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
    // Never in exponent form; more decimals only where two would hide a charge.
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    QString text = QString::number(cost, 'f', 2);
    // Adds decimals until a non-zero digit shows, so 0.004 gives "0.00" and then "0.004"; a cost
    // of zero skips the loop.
    for (int decimals = 3; decimals <= 6 && cost != 0 && !text.contains(nonZero); ++decimals)
        text = QString::number(cost, 'f', decimals);
    // All zeros even at six decimals, as for -0.0000001 written "-0.000000", falls back to "0.00".
    if (!text.contains(nonZero))
        text = QString::number(0.0, 'f', 2);
    return text + tr("元");
}

QVariant UserBillTableModel::data(const QModelIndex& index, int role) const
{
    const QVariantList& rows = State::instance()->userBillHistory();
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const QVariantMap entry = rows.at(index.row()).toMap();
    switch (role) {
    case CostTimeRole:
        // A time that does not convert to a valid date gives an empty string.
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
