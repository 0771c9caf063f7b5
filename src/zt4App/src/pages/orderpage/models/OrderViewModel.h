#pragma once

#include "OrderList.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AppEnv;
class QSqlQuery;

// One order of the current general shift with what the lists show of it.
struct OrderRow
{
    int id = 0;
    QString order_uuid;
    int number = 0;
    QString shift_uuid;
    qint64 created_at = 0;
    qint64 closed_at = 0;
    int created_by = 0;
    QString client_uuid;
    QString status;
    QString comment;
    int table_id = 0;
    int number_guests = 0;
    bool is_paid = false;
    bool is_closed = false;
    bool is_shipped = false;
    bool is_delivery = false;
    qint64 deleted_at = 0;
    int hall_id = 0;
    QString hall_name;
    QString table_name;
    QString client_firstname;
    QString client_lastname;
    QString client_patronymic;
    QString client_phone;
    QString status_title;
    QString status_color;
    QString user_firstname;
    QString user_lastname;
    QString user_patronymic;
    int total_amount_is_paid = 0;
    int total_amount = 0;
    // No column fills it.
    int base_amount = 0;
    int total_amount_return = 0;
    int count_ready_items = 0;
    int total_receipt_count = 0;
    QString source;
    // Its sale was cut short and waits to be paid again.
    bool is_interrupted = false;

    void fromRow(const QSqlQuery &query);
    bool operator==(const OrderRow &) const = default;
    // A statement of orders whose rows fromRow reads: more columns after its own, more
    // joins, the conditions and the order after its joins of `order` o.
    static QString selectOrders(const QString &columns, const QString &joins);
};
// Only texts and plain values: the order list moves its rows in memory as whole blocks.
Q_DECLARE_TYPEINFO(OrderRow, Q_RELOCATABLE_TYPE);

// The orders of the current general shift, highest number first, with their
// table, hall, client, status, author and money totals. Owned by the QML
// environment; the order page shows it through its filters, the menu page as
// the order tabs, where currentIndex marks the order being edited. A reload
// matches the orders by uuid: an order keeps its card (and the list its
// place) while only its figures change. A write that names its orders (or
// the receipts of its lines) is followed by reading those orders alone; any
// other change, the shift and the author filter read the whole shift again.
class OrderViewModel : public OrderList<OrderRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application environment")
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged FINAL)
public:
    enum Role {
        OrderIdRole = Qt::UserRole + 1,
        OrderUuidRole,
        OrderNumberRole,
        ShiftUuidRole,
        OpenDateRole,
        CloseDateRole,
        UserIdRole,
        ClientUuidRole,
        StatusNameRole,
        CommentRole,
        TableIdRole,
        GuestsRole,
        IsPaidRole,
        IsClosedRole,
        IsShippedRole,
        IsDeliveryRole,
        DeleteAtRole,
        HallIdRole,
        HallNameRole,
        TableNameRole,
        ClientFirstnameRole,
        ClientLastnameRole,
        ClientPatronymicRole,
        ClientPhoneRole,
        UserFirstnameRole,
        UserLastnameRole,
        UserPatronymicRole,
        StatusTitleRole,
        StatusColorRole,
        TotalAmountRole,
        BaseAmountRole,
        TotalAmountReturnRole,
        TotalAmountIsPaidRole,
        CountReadyItemsRole,
        TotalReceiptCountRole,
        SourceRole,
        IsInterruptedRole,
    };

    explicit OrderViewModel(const AppEnv *env);

    int userIdFilter() const { return m_userIdFilter; }

    QHash<int, QByteArray> roleNames() const override;
    // An order's role as this list gives it, for the lists that show orders too.
    static QVariant orderValue(const OrderRow &row, int role);
    static QHash<int, QByteArray> orderRoleNames();

    void templateUpdate() override;

public Q_SLOTS:
    void filterByUserId(int id);

Q_SIGNALS:
    void currentIndexChanged();

protected:
    QVariant rowValue(const OrderRow &row, int role) const override { return orderValue(row, role); }
    void currentMoved() override { Q_EMIT currentIndexChanged(); }

private:
    // What the next reload reads: the whole shift, or the orders named and
    // those of the receipts named.
    struct Asked
    {
        bool whole = false;
        QSet<QString> orders;
        QSet<QString> receipts;
    };

    // A store's reset: the keys it announced just before, else the whole shift.
    void followReset(QStringList &announced, QSet<QString> &asked);
    void askWhole();
    void reloadWhole(const QString &shift);
    void reloadSome(const Asked &asked);

    int m_userIdFilter = 0;
    Asked m_asked;
    // Keys announced by the stores, waiting for the reset that follows them.
    QStringList m_announcedOrders;
    QStringList m_announcedReceipts;
    // The shift and the author filter of the rows held: another reads everything.
    QString m_shiftRead;
    int m_userIdRead = -1;
};
