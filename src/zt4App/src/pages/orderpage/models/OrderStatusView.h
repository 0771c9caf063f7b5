#pragma once

#include "viewmodel/AbstractViewModel.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;
class QSqlQuery;

// One active order status with the number of orders of the shift in it.
struct OrderStatusRow
{
    int orderCount = 0;
    QString name;
    QString title;
    QString color;
    bool isActive = false;

    void fromRow(const QSqlQuery &query);
};

// The active order statuses, each with the number of hall orders of the
// current general shift in it, and the sum of those numbers. Given the order
// list the page shows, it counts that list's hall orders, so that the counters
// and the list always agree (the list's author filter and reloads included).
class OrderStatusView : public AbstractViewModel<OrderStatusRow>
{
    Q_OBJECT
    // In QML the name belongs to the chip bar that shows these counters.
    QML_NAMED_ELEMENT(OrderStatusModel)
    QML_UNCREATABLE("Owned by the order page")
    // Every hall order of the list, whatever its status.
    Q_PROPERTY(int allOrderCount READ allOrderCount NOTIFY allOrderCountChanged FINAL)
public:
    enum Role { NameRole = Qt::UserRole + 1, TextRole, ColorRole, ActiveRole, OrderCountRole };

    explicit OrderStatusView(const AppEnv *env);

    int allOrderCount() const { return m_allOrderCount; }
    int userId() const { return m_userId; }

    // Counts the hall orders of this list from now on (a list with the order list's roles).
    void countFrom(const QAbstractItemModel *orders);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void templateUpdate() override;

    // The counting shared with the delivery counters: the rows of the statement
    // for delivery orders or for hall orders, and their roles.
    static QString statement(bool delivery);
    static QVariant value(const OrderStatusRow &row, int role);
    static QHash<int, QByteArray> roles();
    template <typename Row>
    static int sumOf(const QList<Row> &rows)
    {
        int sum = 0;
        for (const OrderStatusRow &row : rows)
            sum += row.orderCount;
        return sum;
    }

public Q_SLOTS:
    void filterByUserId(int userId = 0);

Q_SIGNALS:
    void allOrderCountChanged();

protected:
    void rowsApplied() override;

private:
    // The counts of the list counted from, when there is one.
    void recount();

    const AppEnv *env;
    const QAbstractItemModel *m_orders = nullptr;
    int m_userId = 0;
    int m_allOrderCount = 0;
};
