#include "DeliveryOrderViewModel.h"

#include "env/AppEnv.h"

#include <QSqlQuery>

namespace {

// The delivery orders of one shift, read as the order list reads an order, with
// their delivery details. Made on first use: the order list's parts are statics of
// another file.
const QString &deliveryOrdersOfShift()
{
    static const QString statement = OrderRow::selectOrders(QStringLiteral(R"sql(,
    d.arrivement_date, d.additional_phone_numbers, d.client_name, d.phone_number, d.pickup_code,
    d.real_phone_number, d.created_at AS delivery_created_at, d.change
)sql"), QStringLiteral(R"sql(LEFT JOIN order_delivery d ON d.order_uuid = o.uuid
WHERE o.deleted_at IS NULL AND o.shift_uuid = ? AND o.is_delivery = 1
ORDER BY o.number DESC
)sql"));
    return statement;
}

// The roles the order list gives as well.
const QHash<int, int> kOrderRoles{
    {DeliveryOrderViewModel::OrderIdRole, OrderViewModel::OrderIdRole},
    {DeliveryOrderViewModel::OrderUuidRole, OrderViewModel::OrderUuidRole},
    {DeliveryOrderViewModel::OrderNumberRole, OrderViewModel::OrderNumberRole},
    {DeliveryOrderViewModel::ShiftUuidRole, OrderViewModel::ShiftUuidRole},
    {DeliveryOrderViewModel::OpenDateRole, OrderViewModel::OpenDateRole},
    {DeliveryOrderViewModel::CloseDateRole, OrderViewModel::CloseDateRole},
    {DeliveryOrderViewModel::UserIdRole, OrderViewModel::UserIdRole},
    {DeliveryOrderViewModel::StatusNameRole, OrderViewModel::StatusNameRole},
    {DeliveryOrderViewModel::CommentRole, OrderViewModel::CommentRole},
    {DeliveryOrderViewModel::IsPaidRole, OrderViewModel::IsPaidRole},
    {DeliveryOrderViewModel::IsClosedRole, OrderViewModel::IsClosedRole},
    {DeliveryOrderViewModel::IsShippedRole, OrderViewModel::IsShippedRole},
    {DeliveryOrderViewModel::DeleteAtRole, OrderViewModel::DeleteAtRole},
    {DeliveryOrderViewModel::UserFirstnameRole, OrderViewModel::UserFirstnameRole},
    {DeliveryOrderViewModel::UserLastnameRole, OrderViewModel::UserLastnameRole},
    {DeliveryOrderViewModel::UserPatronymicRole, OrderViewModel::UserPatronymicRole},
    {DeliveryOrderViewModel::StatusTitleRole, OrderViewModel::StatusTitleRole},
    {DeliveryOrderViewModel::StatusColorRole, OrderViewModel::StatusColorRole},
    {DeliveryOrderViewModel::TotalAmountRole, OrderViewModel::TotalAmountRole},
    {DeliveryOrderViewModel::BaseAmountRole, OrderViewModel::BaseAmountRole},
    {DeliveryOrderViewModel::TotalAmountReturnRole, OrderViewModel::TotalAmountReturnRole},
    {DeliveryOrderViewModel::TotalAmountIsPaidRole, OrderViewModel::TotalAmountIsPaidRole},
    {DeliveryOrderViewModel::CountReadyItemsRole, OrderViewModel::CountReadyItemsRole},
    {DeliveryOrderViewModel::TotalReceiptCountRole, OrderViewModel::TotalReceiptCountRole},
    {DeliveryOrderViewModel::GuestCountRole, OrderViewModel::GuestsRole},
    {DeliveryOrderViewModel::SourceRole, OrderViewModel::SourceRole},
};

} // namespace

void DeliveryOrderRow::fromRow(const QSqlQuery &query)
{
    OrderRow::fromRow(query);
    auto text = [&](const char *name) { return query.value(QLatin1String(name)).toString(); };
    auto time = [&](const char *name) { return query.value(QLatin1String(name)).toLongLong(); };
    delivery_created_at = time("delivery_created_at");
    arrivement_date = time("arrivement_date");
    additional_phone_numbers = text("additional_phone_numbers");
    client_name = text("client_name");
    phone_number = text("phone_number");
    pickup_code = text("pickup_code");
    real_phone_number = text("real_phone_number");
    change = query.value(QLatin1String("change")).toInt();
}

DeliveryOrderViewModel::DeliveryOrderViewModel(const AppEnv *env)
    : OrderList(env, env->order)
{
    connect(&env->receiptItemModel, &ReceiptItemModel::modelReset, this, &DeliveryOrderViewModel::update);
    connect(&env->orderModel, &OrderModel::modelReset, this, &DeliveryOrderViewModel::update);
    connect(&env->orderStatusModel, &QAbstractItemModel::modelReset, this, &DeliveryOrderViewModel::update);
    // No source active reads nothing: the orders show once the sources come.
    connect(&env->deliveryConfig, &PrivateEnvVariable::changed, this, &DeliveryOrderViewModel::update);
}

QVariant DeliveryOrderViewModel::rowValue(const DeliveryOrderRow &row, int role) const
{
    switch (role) {
    case DeliveryOpenDateRole: return row.delivery_created_at;
    case ArrivementDateRole: return row.arrivement_date;
    case AdditionalPhoneNumbersRole: return row.additional_phone_numbers;
    case ClientNameRole: return row.client_name;
    case ClientPhoneRole: return row.phone_number;
    case PickupCodeRole: return row.pickup_code;
    case RealPhoneNumberRole: return row.real_phone_number;
    case ChangeRole: return row.change;
    case ImageRole: return env->deliveryConfig.value().instance(row.source).image;
    default: {
        const auto order = kOrderRoles.constFind(role);
        return order == kOrderRoles.cend() ? QVariant() : OrderViewModel::orderValue(row, *order);
    }
    }
}

QHash<int, QByteArray> DeliveryOrderViewModel::roleNames() const
{
    // Named as the order list names them (268 and 269 stay unnamed there too), but the guests.
    const QHash<int, QByteArray> orderNames = OrderViewModel::orderRoleNames();
    QHash<int, QByteArray> names{
        {DeliveryOpenDateRole, "deliveryOpenDate"},
        {GuestCountRole, "guestCount"},
        {ArrivementDateRole, "arrivementDate"},
        {AdditionalPhoneNumbersRole, "additionalPhoneNumbersRole"},
        {ClientNameRole, "clientName"},
        {ClientPhoneRole, "clientPhone"},
        {PickupCodeRole, "pickupCode"},
        {RealPhoneNumberRole, "realPhoneNumber"},
        {ChangeRole, "change"},
        {ImageRole, "image"},
    };
    for (auto it = kOrderRoles.cbegin(); it != kOrderRoles.cend(); ++it) {
        const QByteArray name = orderNames.value(it.value());
        if (!name.isEmpty() && !names.contains(it.key()))
            names.insert(it.key(), name);
    }
    return names;
}

void DeliveryOrderViewModel::templateUpdate()
{
    const QString shift = env->generalShift.value().uuid;
    if (shift.isEmpty() || !env->deliveryConfig.value().isEnabled())
        return;
    reload<int>(
        deliveryOrdersOfShift(), {shift}, Apply::Reset,
        [](QSqlQuery &query) {
            ZT_SCOPE("templateUpdate");
            return Loaded<int>{AsyncSQLQuery::records<DeliveryOrderRow>(query), -1};
        },
        [this](int) { findCurrent(); });
}
