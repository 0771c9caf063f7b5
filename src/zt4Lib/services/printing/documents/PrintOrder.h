#pragma once

#include "PrintReceiptItem.h"
#include "records/Order.h"

#include <QFuture>
#include <QList>
#include <QString>

namespace Printing {

// Everything a printed document needs to know about one order, loaded once:
// the order, its table, hall, client and waiter (the user who created it), and
// every line of every receipt of the order with its modifier lines, deleted
// and already sent lines included.
class PrintOrder
{
public:
    PrintOrder() = default;

    // Loads the order into this object, which stays alive until the future has
    // finished. The rows are read on the thread that ran the queries, so the
    // future finishes even while the GUI thread waits for it. No order row
    // fails it with a plain AppException.
    QFuture<void> init(const QString &orderUuid);

    QString orderNumber() const { return QString::number(m_order.number); }
    qint64 createdAt() const { return m_order.created_at; }
    QString comment() const { return m_order.comment; }
    int guestCount() const { return m_order.number_guests; }
    QString userRolename() const { return m_roleDescription; }
    QString userTipCode() const { return m_tipCode; }
    QString hallName() const { return m_hallName; }
    QString tableName() const { return m_tableName; }
    QString clientFullname() const;
    QString userFullname() const;
    QList<PrintReceiptItem> getItems() const { return m_items; }

    // A copy holding only the lines of one department not yet sent to the
    // kitchen: the live ones, or with cancellation the ones removed with a cause.
    PrintOrder byDepartment(int departmentId, bool cancellation) const;

private:
    void load(const QString &orderUuid);

    Order m_order;
    QString m_tableName;
    QString m_hallName;
    QString m_clientFirstname;
    QString m_clientLastname;
    QString m_userFirstname;
    QString m_userLastname;
    QString m_roleDescription;
    QString m_tipCode;
    QList<PrintReceiptItem> m_items;
};

} // namespace Printing
