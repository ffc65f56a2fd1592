#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>

class State;

// The bases of one kind held in State, oldest first, filtered by the window's search
// text; chooses the oldest base when none is current.
class RepoListTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles {
        RepoNameRole = 100,
        RepoIdRole = 101,
        IndexRole = 120,
    };

    struct Kind
    {
        QVariantMap State::*map;
        QString State::*curId;
        QString State::*searchText;
        void (State::*listChange)(int);
        void (State::*searchTextChange)();
        void (State::*setCurId)(const QString&);
        int controller;
    };

    ~RepoListTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // For moving through the list by keyboard: the row shown for a base (-1 when it is
    // not shown) and the base of a row ("" past the end).
    Q_INVOKABLE int rowOf(const QString& repoId) const;
    Q_INVOKABLE QString repoIdAt(int row) const;

public slots:
    void updateModel(int start = 0);
    void searchUpdate();

protected:
    RepoListTableModel(const Kind& kind, QObject* parent);

private:
    using Row = QList<QVariant>; // id, name, creation time
    const QList<Row>& shown() const;
    void filter();

    const Kind& m_kind;
    QList<Row> m_list;
    QList<Row> m_searchList;
};
