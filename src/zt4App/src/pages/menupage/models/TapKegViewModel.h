#pragma once

#include "TapKegRow.h"

#include "core/Futures.h"
#include "viewmodel/AbstractViewModel.h"
#include "viewmodel/NewestLoads.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;

// The kegs on taps that one dish is poured from, with something left to pour,
// for the keg choice dialog, and the dish's name, description and price for
// its header. The add-item action waits for filterByMenuId's future and then
// opens the dialog; loads may overlap (the action's and a tap store reset's),
// and the newest one's rows are the ones shown.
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

    // Reads the kegs of the chosen dish now, whatever the switch and other
    // loads say; the future ends once they are shown (also after a logged failure).
    VoidFuture asyncUpdate();

Q_SIGNALS:
    void propertyChanged();

public Q_SLOTS:
    // A menu id of 0 answers a failed future ("Не верно указан menu.id").
    VoidFuture filterByMenuId(int menuId);

protected:
    void templateUpdate() override;

private:
    VoidFuture load();
    void show(const QList<TapKegRow> &fresh);

    const AppEnv *m_env;
    int m_menuId = 0;
    QString m_menuName;
    QString m_menuDescription;
    int m_price = 0;
    NewestLoads m_loads;
};
