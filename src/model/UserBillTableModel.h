#pragma once

#include <QAbstractTableModel>

// The cost records of the user page, read straight from State's userBillHistory.
class UserBillTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles {
        CostTimeRole = 100,
        CostValueRole = 101,
    };

    explicit UserBillTableModel(QObject* parent = nullptr);
    ~UserBillTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Money in fixed notation, followed by the unit: two decimals, or up to six where
    // two would show a non-zero amount as zero.
    static QString formatCost(double cost);

public slots:
    void updateModel(int start = 0);
};
