/*
 * Presents State's document history as a one-column table, reading State's list on every call
 * instead of keeping a copy. When State signals a change, the model emits layoutChanged so views
 * query again. The language of the language names is fixed when the model is built.
 */
#include "model/FileTransTableModel.h"

#include "model/FileTransHisData.h"
#include "state/State.h"

FileTransTableModel::FileTransTableModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_isZh(State::instance()->isZhLanguage())
{
    connect(State::instance(), &State::fileTransHistoryChange, this, &FileTransTableModel::updateModel);
}

FileTransTableModel::~FileTransTableModel()
{
    // Removes every connection from State to this model.
    State::instance()->disconnect(this);
}

int FileTransTableModel::rowCount(const QModelIndex&) const
{
    return State::instance()->fileTransHistory().size();
}

int FileTransTableModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// Maps a file extension to an icon name. Unlisted types, including other image extensions such as
// "jpeg", fall back to "txt".
QString FileTransTableModel::logo(const QString& sourceType)
{
    if (sourceType == QLatin1String("doc") || sourceType == QLatin1String("docx"))
        return QStringLiteral("doc");
    if (sourceType == QLatin1String("xls") || sourceType == QLatin1String("xlsx"))
        return QStringLiteral("excel");
    if (sourceType == QLatin1String("jpg") || sourceType == QLatin1String("png"))
        return QStringLiteral("image");
    if (sourceType == QLatin1String("md"))
        return QStringLiteral("md");
    if (sourceType == QLatin1String("ppt") || sourceType == QLatin1String("pptx"))
        return QStringLiteral("ppt");
    if (sourceType == QLatin1String("pdf"))
        return QStringLiteral("pdf");
    return QStringLiteral("txt");
}

QVariant FileTransTableModel::data(const QModelIndex& index, int role) const
{
    const State* state = State::instance();
    const QList<FileTransHisData>& rows = state->fileTransHistory();
    // Guards against the list having shrunk since the view last counted.
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const FileTransHisData& row = rows.at(index.row());
    switch (role) {
    case FileIdRole:
        return row.fileId;
    case DisplayRole:
        return row.fileName;
    case TimeStrRole:
        return row.timeStr;
    case LogoRole:
        return logo(row.sourceType);
    // Each code is looked up in State's language table; an unknown code gives an empty name on its
    // side of the arrow.
    case SourceRole: {
        const QVariantMap langs = state->fileTransLangData();
        const QString key = m_isZh ? QStringLiteral("name") : QStringLiteral("enName");
        auto name = [&](const QString& code) { return langs.value(code).toMap().value(key).toString(); };
        return QStringLiteral("%1→%2").arg(name(row.sourceLang), name(row.targetLang));
    }
    // The checks run in order, so "completed" gives 1 even with an error text. Only rows matching
    // none of the named statuses fall through to -1 (error, aborted or canceled) or 0 (running).
    case ProcessStatusRole:
        if (row.transStatus == QLatin1String("completed"))
            return 1;
        if (FileTransHisData::isHumanTranslating(row.transStatus))
            return 2;
        if (row.transStatus == QLatin1String("human_translation_completed"))
            return 3;
        if (row.transStatus == QLatin1String("translate_waiting"))
            return 4;
        if (!row.errorMessage.isEmpty() || row.progress == -1)
            return -1;
        return 0;
    case ProcessTextRole:
        return row.processText;
    case CharCountRole:
        return row.charCount;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> FileTransTableModel::roleNames() const
{
    return {{FileIdRole, "fileId"},       {DisplayRole, "display"},         {TimeStrRole, "timeStr"},
            {LogoRole, "logo"},           {SourceRole, "source"},           {ProcessStatusRole, "processStatus"},
            {ProcessTextRole, "processText"}, {CharCountRole, "charCount"}};
}

// Only layoutChanged is sent, with no row insert or remove signals, so views re-read rowCount and
// every role.
void FileTransTableModel::updateModel(int start)
{
    emit layoutChanged({QPersistentModelIndex(index(start, 0))});
}
