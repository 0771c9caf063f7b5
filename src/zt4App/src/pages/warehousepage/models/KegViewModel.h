#pragma once

#include "KegRow.h"

#include "viewmodel/AbstractViewModel.h"

#include <QtQml/qqmlregistration.h>

class AppEnv;

// The kegs that are not deleted, oldest first, with the dish each is sold as,
// what is left in it and its tap, for the warehouse page's keg panel.
class KegViewModel : public AbstractViewModel<KegRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the warehouse page")
public:
    enum Roles {
        UuidRole = Qt::UserRole + 1,
        NameRole,
        QuantityRole,
        UsedQuantityRole,
        ResidueRole,
        ExpiredAtRole,
        RottedAtRole,
        OpennedAtRole,
        MarkcodeRole,
        TapIdRole,
        TapNameRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
    };

    explicit KegViewModel(const AppEnv *env);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void templateUpdate() override;

private:
    const AppEnv *m_env;
};
