#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The order list of the order page, narrowed by a search text, a status, a
// hall and a paid state; delivery orders have a list of their own.
class FilterOrderViewModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order page")
public:
    explicit FilterOrderViewModel(QObject *parent = nullptr);

public Q_SLOTS:
    void filterByTerm(const QString &term);
    void filterByStatusName(const QString &name);
    void filterByHallId(int id);
    // 2 all, 1 paid only, 0 unpaid only.
    void filterByPaid(int paid);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString term;
    QString statusName;
    int hallId = 0;
    int paid = 2;
};
