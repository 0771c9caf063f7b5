#include "services/orderScreenApp/OrderScreenItemModel.h"

#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "queries/ClientLogic.h"
#include "services/logic/LogicService.h"
#include "services/orderScreenApp/OrderScreenItem.h"

#include <QJsonArray>
#include <QMutexLocker>

// Hands each update's object out in the order updates were asked for: a
// worker that ends after a newer one has sent drops its older object. Shared
// with the workers, so one that ends after the feed is gone sends nothing.
struct OrderScreenItemModel::Outbox
{
    QMutex mutex;
    OrderScreenItemModel *feed = nullptr;
    quint64 lastSent = 0;

    void deliver(quint64 sequence, const QJsonObject &object)
    {
        QMutexLocker lock(&mutex);
        if (!feed || sequence < lastSent)
            return;
        lastSent = sequence;
        // Under the lock, so two objects cannot pass each other on their way out.
        Q_EMIT feed->sendItemsToClientApps(object);
    }
};

namespace {

// A line of its own for an item sold by weight, with modifiers, marked
// (payment object 31 or 33) or of a sale specification other than simple;
// like items merge otherwise. A missing menu, nomenclature or payment object
// meets no condition. Bare columns come from the earliest item of the group.
const QString kOrderScreenLines = QStringLiteral(R"sql(
WITH line AS (
    SELECT ri.uuid AS uuid, m.name AS name, ri.quantity AS quantity, ri.menu_price AS menu_price,
           ri.discount_amount AS discount_amount, ri.replenishment_bonus AS replenishment_bonus,
           MIN(ri.created_at) AS created_at,
           SUM(ri.quantity) AS group_quantity, SUM(ri.total) AS total_price,
           SUM(ri.discount_receipt) AS group_discount_receipt,
           SUM(ri.replenishment_bonus) AS group_replenishment_bonus
    FROM receipt_item ri
    JOIN receipt r ON r.uuid = ri.receipt_uuid
    JOIN `order` o ON o.uuid = r.order_uuid
    LEFT JOIN menu m ON m.id = ri.menu_id
    LEFT JOIN nomenclature n ON n.id = m.nomenclature_id
    LEFT JOIN kkt_payment_object p ON p.id = m.kkt_payment_object_id
    WHERE o.uuid = ? AND ri.deleted_at IS NULL AND r.type <> 'return'
    GROUP BY CASE WHEN m.is_bulk = 1 OR ri.is_recipe_change = 1
                       OR CAST(p.system_code AS INTEGER) IN (31, 33)
                       OR n.sale_specification <> 'simple'
                  THEN ri.uuid ELSE ri.menu_id END,
             ri.recipe_id
)
SELECT line.*,
       (SELECT group_concat(cn.name || ':' || rc.quantity, ',')
          FROM receipt_item_recipe_change rc
          JOIN recipe_change_to ct ON ct.id = rc.recipe_change_to_id
          JOIN nomenclature cn ON cn.id = ct.nomenclature_id
         WHERE rc.receipt_item_uuid = line.uuid) AS item_recipe_change
FROM line
ORDER BY line.created_at
)sql");

QJsonObject orderScreenGuest(const ClientLogic &logic)
{
    const Client client = logic.client().result();
    const Discount discount = logic.discount().result();
    return {
        {QStringLiteral("uuid"), client.uuid},
        {QStringLiteral("client_name"), client.firstname},
        {QStringLiteral("client_lastname"), client.lastname},
        {QStringLiteral("discount_name"), discount.name},
        {QStringLiteral("discount_percent"), discount.percent},
        {QStringLiteral("bonus_count"), discount.sum},
    };
}

} // namespace

OrderScreenItemModel::OrderScreenItemModel(AppEnv *env, LogicService *logic, QObject *parent)
    : QObject(parent)
    , m_env(env)
    , m_logic(logic)
    , m_outbox(std::make_shared<Outbox>())
{
    m_outbox->feed = this;
}

OrderScreenItemModel::~OrderScreenItemModel()
{
    QMutexLocker lock(&m_outbox->mutex);
    m_outbox->feed = nullptr;
}

const QString &OrderScreenItemModel::linesQuery()
{
    return kOrderScreenLines;
}

void OrderScreenItemModel::enable()
{
    if (m_enabled || !m_env)
        return;
    m_orderConnection = connect(&m_env->order, &PrivateEnvVariable::changed, this, &OrderScreenItemModel::update);
    m_itemsConnection =
        connect(&m_env->receiptItemModel, &ReceiptItemModel::modelReset, this, &OrderScreenItemModel::update);
    m_enabled = true;
}

void OrderScreenItemModel::disable()
{
    disconnect(m_orderConnection);
    disconnect(m_itemsConnection);
    m_enabled = false;
}

void OrderScreenItemModel::update()
{
    if (!m_env)
        return;
    const quint64 sequence = ++m_issued;
    const Order order = m_env->order.value();
    if (order.uuid.isEmpty() || order.is_paid) {
        m_outbox->deliver(sequence, {});
        return;
    }
    const QString orderUuid = order.uuid;
    const QString clientUuid = order.client_uuid;
    std::optional<ClientLogic> clientLogic;
    if (!clientUuid.isEmpty() && m_logic)
        clientLogic = m_logic->client(clientUuid);
    std::shared_ptr<Outbox> outbox = m_outbox;
    // A failed read sends nothing: the displays keep the last object.
    AsyncSQLQuery::offGuiThread([outbox, sequence, orderUuid, clientUuid, clientLogic] {
        QSqlQuery query = AsyncSQLQuery::execHere(kOrderScreenLines, {orderUuid});
        QJsonArray lines;
        double total = 0;
        double discount = 0;
        double bonus = 0;
        double gross = 0;
        while (query.next()) {
            OrderScreenItem item;
            item.fromRow(query);
            lines.append(item.toJson());
            total += item.total_price;
            discount += item.group_discount_receipt;
            bonus += item.group_replenishment_bonus;
            gross += item.total_price + item.group_discount_receipt;
        }
        const QJsonObject header{
            {QStringLiteral("to_payment"), total},
            {QStringLiteral("discount"), discount},
            {QStringLiteral("discount_percent"), gross == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(discount / gross)},
            {QStringLiteral("replenishment_bonus"), bonus},
        };
        const QJsonObject guest = clientLogic ? orderScreenGuest(*clientLogic) : QJsonObject();
        outbox->deliver(sequence, {{QStringLiteral("receipt_items"), lines},
                                   {QStringLiteral("order"), header},
                                   {QStringLiteral("guest"), guest}});
    });
}
