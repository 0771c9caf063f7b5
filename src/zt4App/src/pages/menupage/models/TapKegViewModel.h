#pragma once

#include "TapKegRow.h"

#include "core/Futures.h"
#include "viewmodel/AbstractViewModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;

// The kegs on taps that one dish is poured from, for the keg choice dialog.
// Dishes sold from kegs are not added yet: the list stays empty.
class TapKegViewModel : public AbstractViewModel<TapKegRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the menu page")
    Q_PROPERTY(QString menuName READ menuName NOTIFY propertyChanged FINAL)
    Q_PROPERTY(QString menuDescription READ menuDescription NOTIFY propertyChanged FINAL)
    Q_PROPERTY(int price READ price NOTIFY propertyChanged FINAL)
public:
    enum Roles {
        KegUuidRole = Qt::UserRole + 1,
        TapIdRole,
        TapNameRole,
        QuantityRole,
        UsedQuantityRole,
        MarkcodeRole,
        MarkcodeStatusRole,
        MarkcodeDescriptionRole,
        RottedAtRole,
        MenuNameRole,
        PriceRole,
        IsHorecaRole,
    };

    explicit TapKegViewModel(const AppEnv *env, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString menuName() const { return m_menuName; }
    QString menuDescription() const { return m_menuDescription; }
    int price() const { return m_price; }

    VoidFuture asyncUpdate();

Q_SIGNALS:
    void propertyChanged();

public Q_SLOTS:
    // A menu id of 0 answers a failed future ("Не верно указан menu.id").
    VoidFuture filterByMenuId(int menuId);

protected:
    void templateUpdate() override;

private:
    const AppEnv *m_env;
    int m_menuId = 0;
    QString m_menuName;
    QString m_menuDescription;
    int m_price = 0;
};
