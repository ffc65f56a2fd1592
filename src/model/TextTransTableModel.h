#pragma once

#include <QAbstractTableModel>

// The text translation history of the text page, read straight from State's history
// list; it holds no rows of its own.
class TextTransTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles {
        DisplayRole = 100,
        SwitchPaireRole = 101,
        ImageIconRole = 102,
        ItemIdRole = 103,
        SourceTypeRole = 104,
        TargetTypeRole = 105,
    };

    explicit TextTransTableModel(QObject* parent = nullptr);
    ~TextTransTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    void updateModel(int start = 0);
};
