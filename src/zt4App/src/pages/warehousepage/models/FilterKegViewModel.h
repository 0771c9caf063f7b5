#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The keg panel's view of the kegs: by the dish's name, attached to a tap or
// not, sorted by the column the panel's arrows pick.
class FilterKegViewModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the warehouse page")
public:
    explicit FilterKegViewModel(QObject *parent = nullptr);

public Q_SLOTS:
    // Kegs whose dish name holds the text, in any letter case.
    void filterByName(const QString &menuName);
    // 0 kegs on no tap, 1 kegs on a tap, anything else all of them.
    void filterByStatus(int status);
    // "createdAt", "name", "quantity" (what is left), "expiredAt" or "tapName";
    // any other key changes nothing.
    void sortByKey(const QString &key, bool ascending);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString nameFilter;
    int statusFilter = -1;
};
