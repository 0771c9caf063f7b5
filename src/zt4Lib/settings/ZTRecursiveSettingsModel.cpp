#include "ZTRecursiveSettingsModel.h"

ZTRecursiveSettingsModel::ZTRecursiveSettingsModel(const AMenu &menu, QObject *parent)
    : QAbstractListModel(parent)
    , m_settings(menu)
{
    // The rows point into this tree; it must not share storage with the caller's copy.
    m_settings.detach();
    updateCurrMenu();
}

ZTRecursiveSettingsModel::~ZTRecursiveSettingsModel() = default;

int ZTRecursiveSettingsModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return int(m_rows.size());
}

QVariant ZTRecursiveSettingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const AMenuItem *item = m_rows.at(index.row());
    switch (role) {
    case NameRole:
        return item->name();
    case ValueRole:
        return item->value();
    case AdditionalDataRole:
        return item->realValue();
    case DataTypeRole:
        return QString::fromLatin1(item->value().typeName());
    case OptionsRole:
        return item->menuNames();
    case LevelRole:
        return item->level();
    case IsTitleRole:
        return item->isTitle();
    case IsRequiredRole:
        return item->isRequired();
    case CommentRole:
        return item->comment();
    case ErrorTextRole:
        return item->errorText();
    case IsLoadingRole:
        return item->loading();
    case OnlyVariantsRole:
        return item->onlyVariants();
    case WidgetTypeRole:
        return item->widgetType();
    default:
        return QVariant();
    }
}

bool ZTRecursiveSettingsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != ValueRole || !index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return true;

    AMenuItem *item = m_rows.at(index.row());
    item->setValue(value);
    item->setErrorText(QString());

    // Only a change of the chosen variant changes the rows; a plain edit is already
    // on screen in the editor that made it.
    if (item->hasVariants()
        && (item->menuNames().contains(value.toString()) || qstrcmp(value.typeName(), "bool") == 0))
        updateCurrMenu();
    return true;
}

QHash<int, QByteArray> ZTRecursiveSettingsModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {ValueRole, "value"},
        {AdditionalDataRole, "additionalData"},
        {DataTypeRole, "dataType"},
        {OptionsRole, "options"},
        {LevelRole, "level"},
        {IsTitleRole, "isTitle"},
        {IsRequiredRole, "isRequired"},
        {CommentRole, "comment"},
        {ErrorTextRole, "errorText"},
        {IsLoadingRole, "isLoading"},
        {OnlyVariantsRole, "onlyVariants"},
        {WidgetTypeRole, "widgetType"},
    };
}

EUsefulTypes ZTRecursiveSettingsModel::minUsefulLevel() const
{
    return m_minUsefulLevel;
}

void ZTRecursiveSettingsModel::setMinUsefulLevel(EUsefulTypes level)
{
    if (level == m_minUsefulLevel)
        return;
    m_minUsefulLevel = level;
    updateCurrMenu();
    emit minUsefulLevelChanged();
}

AMenu ZTRecursiveSettingsModel::settings() const
{
    AMenu copy = m_settings;
    copy.detach();
    return copy;
}

void ZTRecursiveSettingsModel::setSettings(AMenu newSettings)
{
    m_settings = std::move(newSettings);
    m_settings.detach();
    updateCurrMenu();
}

void ZTRecursiveSettingsModel::updateCurrMenu()
{
    beginResetModel();
    m_rows.clear();
    const QList<AMenuItem *> current = m_settings.currMenu();
    for (AMenuItem *item : current) {
        if (item->usefulLevel() <= m_minUsefulLevel)
            m_rows.append(item);
    }
    endResetModel();
}

void ZTRecursiveSettingsModel::resetError()
{
    const QList<AMenuItem *> current = m_settings.currMenu();
    for (AMenuItem *item : current)
        item->setErrorText(QString());
}

bool ZTRecursiveSettingsModel::setValueByName(const QString &realName, const QVariant &value)
{
    const bool isBool = value.metaType().id() == QMetaType::Bool;
    const QList<AMenuItem *> items = m_settings.byNames(realName);
    for (AMenuItem *item : items) {
        if (item->hasVariants() && !isBool) {
            const QVariant title = item->valueByRealValue(value);
            if (title.isValid()) {
                item->setValue(title);
                return true;
            }
            continue;
        }
        item->setValue(value);
    }
    return false;
}
