#include "DeliveryOrderViewModel.h"

#include "env/AppEnv.h"

#include <QSqlQuery>

namespace {

// The delivery orders of one shift; the totals read only the receipts of the
// shift's orders.
const QString kDeliveryOrdersOfShift = QStringLiteral(R"sql(
WITH shift_orders AS (
    SELECT * FROM `order` WHERE deleted_at IS NULL AND shift_uuid = ? AND is_delivery = 1
),
order_totals AS (
    SELECT r.order_uuid AS order_uuid,
        SUM(CASE WHEN r.is_paid = 1 AND r.type <> 'return' THEN ri.total ELSE 0 END) AS total_amount_is_paid,
        SUM(CASE WHEN r.type <> 'return' THEN ri.total ELSE 0 END) AS total_amount,
        SUM(CASE WHEN r.type = 'return' THEN ri.total ELSE 0 END) AS total_amount_return,
        SUM(CASE WHEN ri.status = 'ready' THEN 1 ELSE 0 END) AS count_ready_items,
        COUNT(ri.uuid) AS total_receipt_count
    FROM receipt r
    JOIN receipt_item ri ON ri.receipt_uuid = r.uuid AND ri.deleted_at IS NULL
    WHERE r.order_uuid IN (SELECT uuid FROM shift_orders)
    GROUP BY r.order_uuid
)
SELECT o.id, o.uuid AS order_uuid, o.is_paid, o.closed_at, o.shift_uuid, o.created_at, o.status,
    s.title AS status_title, s.color AS status_color, o.number, o.is_closed, o.is_shipped, o.deleted_at,
    o.created_by, o.comment, o.source, o.number_guests,
    u.firstname AS user_firstname, u.lastname AS user_lastname, u.patronymic AS user_patronymic,
    IFNULL(ot.total_amount_is_paid, 0) AS total_amount_is_paid,
    IFNULL(ot.total_amount, 0) AS total_amount,
    IFNULL(ot.total_amount_return, 0) AS total_amount_return,
    IFNULL(ot.count_ready_items, 0) AS count_ready_items,
    IFNULL(ot.total_receipt_count, 0) AS total_receipt_count,
    d.arrivement_date, d.additional_phone_numbers, d.client_name, d.phone_number, d.pickup_code,
    d.real_phone_number, d.created_at AS delivery_created_at, d.change
FROM shift_orders o
LEFT JOIN order_status s ON s.name = o.status
LEFT JOIN user_general u ON u.id = o.created_by
LEFT JOIN order_totals ot ON ot.order_uuid = o.uuid
LEFT JOIN order_delivery d ON d.order_uuid = o.uuid
ORDER BY o.number DESC
)sql");

} // namespace

void DeliveryOrderRow::fromRow(const QSqlQuery &query)
{
    auto text = [&](const char *name) { return query.value(QLatin1String(name)).toString(); };
    auto integer = [&](const char *name) { return query.value(QLatin1String(name)).toInt(); };
    auto time = [&](const char *name) { return query.value(QLatin1String(name)).toLongLong(); };
    auto flag = [&](const char *name) { return query.value(QLatin1String(name)).toBool(); };

    id = integer("id");
    orderUuid = text("order_uuid");
    number = integer("number");
    shiftUuid = text("shift_uuid");
    createdAt = time("created_at");
    deliveryCreatedAt = time("delivery_created_at");
    closedAt = time("closed_at");
    createdBy = integer("created_by");
    status = text("status");
    comment = text("comment");
    numberGuests = integer("number_guests");
    isPaid = flag("is_paid");
    isClosed = flag("is_closed");
    isShipped = flag("is_shipped");
    deletedAt = time("deleted_at");
    statusTitle = text("status_title");
    statusColor = text("status_color");
    userFirstname = text("user_firstname");
    userLastname = text("user_lastname");
    userPatronymic = text("user_patronymic");
    totalAmountIsPaid = integer("total_amount_is_paid");
    totalAmount = integer("total_amount");
    totalAmountReturn = integer("total_amount_return");
    countReadyItems = integer("count_ready_items");
    totalReceiptCount = integer("total_receipt_count");
    arrivementDate = time("arrivement_date");
    additionalPhoneNumbers = text("additional_phone_numbers");
    clientName = text("client_name");
    phoneNumber = text("phone_number");
    pickupCode = text("pickup_code");
    realPhoneNumber = text("real_phone_number");
    change = integer("change");
    source = text("source");
}

DeliveryOrderViewModel::DeliveryOrderViewModel(const AppEnv *env)
    : env(env)
{
    connect(&env->receiptItemModel, &ReceiptItemModel::modelReset, this, &DeliveryOrderViewModel::update);
    connect(&env->orderModel, &OrderModel::modelReset, this, &DeliveryOrderViewModel::update);
    connect(&env->orderStatusModel, &QAbstractItemModel::modelReset, this, &DeliveryOrderViewModel::update);
    // No source active reads nothing: the orders show once the sources come.
    connect(&env->deliveryConfig, &PrivateEnvVariable::changed, this, &DeliveryOrderViewModel::update);
}

int DeliveryOrderViewModel::indexOf(const QString &uuid) const
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).orderUuid == uuid)
            return int(i);
    }
    return -1;
}

QString DeliveryOrderViewModel::nextUuid(int row) const
{
    return rows.value(rowAfterRemoval(row)).orderUuid;
}

QVariant DeliveryOrderViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    const DeliveryOrderRow &row = rows.at(index.row());
    switch (role) {
    case OrderIdRole: return row.id;
    case OrderUuidRole: return row.orderUuid;
    case OrderNumberRole: return row.number;
    case ShiftUuidRole: return row.shiftUuid;
    case OpenDateRole: return row.createdAt;
    case DeliveryOpenDateRole: return row.deliveryCreatedAt;
    case CloseDateRole: return row.closedAt;
    case UserIdRole: return row.createdBy;
    case StatusNameRole: return row.status;
    case CommentRole: return row.comment;
    case IsPaidRole: return row.isPaid;
    case IsClosedRole: return row.isClosed;
    case IsShippedRole: return row.isShipped;
    case DeleteAtRole: return row.deletedAt;
    case UserFirstnameRole: return row.userFirstname;
    case UserLastnameRole: return row.userLastname;
    case UserPatronymicRole: return row.userPatronymic;
    case StatusTitleRole: return row.statusTitle;
    case StatusColorRole: return row.statusColor;
    case TotalAmountRole: return row.totalAmount;
    case BaseAmountRole: return row.baseAmount;
    case TotalAmountReturnRole: return row.totalAmountReturn;
    case TotalAmountIsPaidRole: return row.totalAmountIsPaid;
    case CountReadyItemsRole: return row.countReadyItems;
    case TotalReceiptCountRole: return row.totalReceiptCount;
    case GuestCountRole: return row.numberGuests;
    case SourceRole: return row.source;
    case ArrivementDateRole: return row.arrivementDate;
    case AdditionalPhoneNumbersRole: return row.additionalPhoneNumbers;
    case ClientNameRole: return row.clientName;
    case ClientPhoneRole: return row.phoneNumber;
    case PickupCodeRole: return row.pickupCode;
    case RealPhoneNumberRole: return row.realPhoneNumber;
    case ChangeRole: return row.change;
    case ImageRole: return env->deliveryConfig.value().instance(row.source).image;
    default: return {};
    }
}

QHash<int, QByteArray> DeliveryOrderViewModel::roleNames() const
{
    // 268 and 269 stay unnamed.
    return {
        {OrderIdRole, "orderId"},
        {OrderUuidRole, "orderUuid"},
        {OrderNumberRole, "orderNumber"},
        {ShiftUuidRole, "shiftUuid"},
        {OpenDateRole, "openDate"},
        {DeliveryOpenDateRole, "deliveryOpenDate"},
        {CloseDateRole, "closeDate"},
        {UserIdRole, "userId"},
        {StatusNameRole, "statusName"},
        {CommentRole, "comment"},
        {IsPaidRole, "isPaid"},
        {DeleteAtRole, "deleteAt"},
        {UserFirstnameRole, "userFirstname"},
        {UserLastnameRole, "userLastname"},
        {UserPatronymicRole, "userPatronymic"},
        {StatusTitleRole, "statusTitle"},
        {StatusColorRole, "statusColor"},
        {TotalAmountRole, "totalAmount"},
        {BaseAmountRole, "baseAmount"},
        {TotalAmountReturnRole, "totalAmountReturn"},
        {TotalAmountIsPaidRole, "totalAmountIsPaid"},
        {CountReadyItemsRole, "countReadyItems"},
        {TotalReceiptCountRole, "totalReceiptCount"},
        {GuestCountRole, "guestCount"},
        {SourceRole, "source"},
        {ArrivementDateRole, "arrivementDate"},
        {AdditionalPhoneNumbersRole, "additionalPhoneNumbersRole"},
        {ClientNameRole, "clientName"},
        {ClientPhoneRole, "clientPhone"},
        {PickupCodeRole, "pickupCode"},
        {RealPhoneNumberRole, "realPhoneNumber"},
        {ChangeRole, "change"},
        {ImageRole, "image"},
    };
}

void DeliveryOrderViewModel::templateUpdate()
{
    const QString shift = env->generalShift.value().uuid;
    if (shift.isEmpty() || !env->deliveryConfig.value().isEnabled())
        return;
    reload<int>(
        kDeliveryOrdersOfShift, {shift}, Apply::Reset,
        [](QSqlQuery &query) {
            ZT_SCOPE("templateUpdate");
            return Loaded<int>{AsyncSQLQuery::records<DeliveryOrderRow>(query), -1};
        },
        [this](int) { m_currentIndex = indexOf(env->order.value().uuid); });
}

void DeliveryOrderViewModel::rowsApplied()
{
    Q_EMIT currentIndexChanged();
}

void DeliveryOrderViewModel::orderChanged()
{
    m_currentIndex = indexOf(env->order.value().uuid);
    Q_EMIT currentIndexChanged();
}
