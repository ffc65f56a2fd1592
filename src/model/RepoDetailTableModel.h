/*
 * Declares the entry model shared by every kind of base. The constructor is protected, so
 * instances come from subclasses that each supply a Kind.
 */
#pragma once

#include <QAbstractTableModel>
#include <QVariantList>

class State;

// The entries of the current page of the current base of one kind, read from State.
class RepoDetailTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles {
        SourceTextRole = 100,
        TargetTextRole = 101,
        SentIdRole = 102,
        SentIndexRole = 120,
    };

    // Pointers into State for one kind: the map of bases, the current id, the current page, the
    // detail signal (with its start row) and the current-id signal.
    struct Kind
    {
        QVariantMap State::*map;
        QString State::*curId;
        int State::*sentPage;
        void (State::*detailChange)(int);
        void (State::*curIdChange)();
    };

    ~RepoDetailTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    void updateModel(int start = 0);

protected:
    RepoDetailTableModel(const Kind& kind, QObject* parent);

private:
    QVariantList currentPage() const;

    // Only a reference is kept, so the Kind passed in must outlive the model.
    const Kind& m_kind;
};
