#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

// Every format of one clipboard content with its bytes, in the order offered.
using ClipboardFormats = QVector<QPair<QString, QByteArray>>;
