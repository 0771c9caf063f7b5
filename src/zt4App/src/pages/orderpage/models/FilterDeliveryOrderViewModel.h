#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The delivery orders narrowed by a search text, a status, a paid state and a
// delivery source.
class FilterDeliveryOrderViewModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order page")
public:
    explicit FilterDeliveryOrderViewModel(QObject *parent = nullptr);

public Q_SLOTS:
    void filterByTerm(const QString &term);
    void filterByStatusName(const QString &name);
    void filterByPaid(int paid);
    // Only a change of the id counts; the name comes with it.
    void filterByDeliverySource(int sourceId, const QString &sourceName);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString term;
    QString statusName;
    int paid = 2;
    int sourceId = 0;
    QString sourceName;
};
