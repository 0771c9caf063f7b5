#pragma once

#include "settings/AMenu.h"

#include <QAbstractListModel>
#include <QList>

// Base of every settings form model: keeps the form tree and shows, one row each,
// the items that are part of the form now and useful enough for the chosen level.
// Derived forms build the tree, load a stored record with setValueByName, set
// error texts on items found by AMenu::byName and save m_settings.currRealSettings().
class ZTRecursiveSettingsModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(EUsefulTypes minUsefulLevel READ minUsefulLevel WRITE setMinUsefulLevel NOTIFY
                   minUsefulLevelChanged FINAL)

public:
    enum Roles {
        NameRole = Qt::UserRole + 1,
        ValueRole,
        AdditionalDataRole,
        DataTypeRole,
        OptionsRole,
        LevelRole,
        IsTitleRole,
        IsRequiredRole,
        CommentRole,
        ErrorTextRole,
        IsLoadingRole,
        OnlyVariantsRole,
        WidgetTypeRole,
    };

    explicit ZTRecursiveSettingsModel(const AMenu &menu = AMenu(), QObject *parent = nullptr);
    ~ZTRecursiveSettingsModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

    EUsefulTypes minUsefulLevel() const;
    void setMinUsefulLevel(EUsefulTypes level);

    // A copy with every value as chosen now; later edits of the form do not reach it.
    Q_INVOKABLE AMenu settings() const;
    Q_INVOKABLE void setSettings(AMenu newSettings);

    void updateCurrMenu();
    // Clears the error texts of the current items at every level; emits nothing.
    void resetError();
    // Loads one stored value: true when a choice item took the variant that carries it.
    bool setValueByName(const QString &realName, const QVariant &value);

Q_SIGNALS:
    void minUsefulLevelChanged();

protected:
    AMenu m_settings;
    QList<AMenuItem *> m_rows;
    EUsefulTypes m_minUsefulLevel = Extended;
};
