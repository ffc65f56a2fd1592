/*
 * Presents State's text translation history as a one-column list without copying it: the row count
 * and each role are read from State on every call, and updateModel only tells views to reread
 * after the history signal. Language names in a row are turned into codes through State's language
 * name index, and into a display pair whose form depends on the interface language.
 */
#include "model/TextTransTableModel.h"

#include "state/State.h"

namespace {

// Upper-cases only the first character, so "auto" becomes "Auto" and an empty name stays empty.
QString capitalised(QString name)
{
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name;
}

} // namespace

TextTransTableModel::TextTransTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    connect(State::instance(), &State::textTransHistoryChange, this, &TextTransTableModel::updateModel);
}

TextTransTableModel::~TextTransTableModel()
{
    State::instance()->disconnect(this);
}

int TextTransTableModel::rowCount(const QModelIndex&) const
{
    return State::instance()->textTransHistory().size();
}

int TextTransTableModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TextTransTableModel::data(const QModelIndex& index, int role) const
{
    const State* state = State::instance();
    const QVariantList& rows = state->textTransHistory();
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const QVariantMap row = rows.at(index.row()).toMap();
    const QMap<QString, QString>& codes = state->languageNameIndex();
    const QString sourceLang = row.value(QStringLiteral("sourceLang")).toString();
    const QString targetLang = row.value(QStringLiteral("targetLang")).toString();
    switch (role) {
    case DisplayRole:
        // Newlines become spaces, so a multi-line text shows on one line.
        return row.value(QStringLiteral("text")).toString().replace(QLatin1Char('\n'), QLatin1Char(' '));
    case SwitchPaireRole: {
        const QString language = state->language();
        // For Chinese interfaces each name is looked up as a code and shown by that code's name in
        // textTransLangData; a name missing from the index leaves its side empty, as in "→X".
        if (language == QLatin1String("zh") || language == QLatin1String("zh-Hant")) {
            const QVariantMap langs = state->textTransLangData();
            auto name = [&](const QString& lang) {
                const auto code = codes.constFind(lang);
                if (code == codes.cend())
                    return QString();
                return langs.value(*code).toMap().value(QStringLiteral("name")).toString();
            };
            return QStringLiteral("%1→%2").arg(name(sourceLang), name(targetLang));
        }
        return QStringLiteral("%1→%2").arg(capitalised(sourceLang), capitalised(targetLang));
    }
    case ImageIconRole:
        return row.value(QStringLiteral("type")).toString() == QLatin1String("image");
    case ItemIdRole:
        return row.value(QStringLiteral("id"));
    case SourceTypeRole:
        // A name missing from the index is sent as "auto" for the source but as empty for the
        // target.
        return codes.value(sourceLang, QStringLiteral("auto"));
    case TargetTypeRole:
        return codes.value(targetLang, QString());
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> TextTransTableModel::roleNames() const
{
    return {{ItemIdRole, "itemId"},         {DisplayRole, "display"},         {SwitchPaireRole, "switchPaire"},
            {ImageIconRole, "imageIcon"},   {SourceTypeRole, "sourceType"},   {TargetTypeRole, "targetType"}};
}

void TextTransTableModel::updateModel(int start)
{
    emit layoutChanged({QPersistentModelIndex(index(start, 0))});
}
