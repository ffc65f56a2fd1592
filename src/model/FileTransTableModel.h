/*
 * Declares the one-column model of the document history. Its roles are named for QML by roleNames.
 * logo is static and needs no instance.
 */
#pragma once

#include <QAbstractTableModel>

// The document history of the document page, read straight from State's document list.
class FileTransTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles {
        DisplayRole = 100,
        TimeStrRole = 101,
        LogoRole = 102,
        SourceRole = 103,
        ProcessStatusRole = 104,
        ProcessTextRole = 105,
        CharCountRole = 106,
        FileIdRole = 120,
    };

    explicit FileTransTableModel(QObject* parent = nullptr);
    ~FileTransTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QString logo(const QString& sourceType);

public slots:
    void updateModel(int start = 0);

private:
    // Read once at construction from State's language.
    bool m_isZh;
};
