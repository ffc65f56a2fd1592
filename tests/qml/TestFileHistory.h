#pragma once

#include <QObject>
#include <QVariantList>

// Lets a QML test fill State's document list ("$testFileHistory").
class TestFileHistory : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Each row a server record map ("file_id", "file_name", "trans_status", ...).
    Q_INVOKABLE void setRows(const QVariantList& records);
};
