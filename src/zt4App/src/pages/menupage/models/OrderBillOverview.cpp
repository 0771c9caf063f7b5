#include "OrderBillOverview.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "db/PreparedQueries.h"
#include "env/AppEnv.h"

#include <QSqlQuery>

namespace {

// Items of the order's receipts that are neither returns nor deleted; the
// in-work test also counts items deleted with a stated reason and returned
// items, as long as their kitchen department has not had them yet.
const QString kSelectFigures = QStringLiteral(
    "SELECT SUM(ri2.total) AS total_sum, SUM(ri2.discount_receipt) AS total_discount_receipt, "
    "EXISTS (SELECT 1 FROM receipt_item ri JOIN menu m ON ri.menu_id = m.id "
    "WHERE ri.receipt_uuid IN (SELECT r.uuid FROM receipt r WHERE r.order_uuid = ?) "
    "AND m.department_id <> 0 AND IFNULL(ri.in_work, 0) = 0 "
    "AND (ri.deleted_at IS NULL OR (ri.deleted_reason IS NOT NULL AND ri.deleted_reason <> ''))) AS in_work "
    "FROM receipt_item ri2 "
    "WHERE ri2.receipt_uuid IN (SELECT r2.uuid FROM receipt r2 WHERE r2.order_uuid = ?) "
    "AND ri2.return_uuid IS NULL AND ri2.deleted_at IS NULL");

} // namespace

struct OrderBillOverview::Figures
{
    bool ok = false;
    QString failure;
    int totalAmount = 0;
    int totalReceiptDiscount = 0;
    bool inWork = false;
};

OrderBillOverview::OrderBillOverview(const AppEnv *env, QObject *parent)
    : QObject(parent)
    , m_env(env)
{
    connect(&m_env->order, &PrivateEnvVariable::changed, this, &OrderBillOverview::update);
}

OrderBillOverview::~OrderBillOverview() = default;

void OrderBillOverview::enable()
{
    if (m_itemsConnection)
        return;
    m_itemsConnection = connect(&m_env->receiptItemModel, &ReceiptItemModel::modelReset, this,
                                &OrderBillOverview::update);
}

void OrderBillOverview::disable()
{
    disconnect(m_itemsConnection);
    m_itemsConnection = {};
}

void OrderBillOverview::update()
{
    const QString orderUuid = m_env->order.value().uuid;
    if (orderUuid.isEmpty())
        return;
    if (m_updating) {
        m_pending = true;
        return;
    }
    m_updating = true;
    m_pending = false;
    // The failure travels as a value, so that the GUI step clears the flag
    // whatever happened on the pool.
    auto figures = AsyncSQLQuery::offGuiThread([orderUuid]() {
        Figures result;
        try {
            PreparedQueries::read(kSelectFigures, {orderUuid, orderUuid}, [&result](QSqlQuery &query) {
                if (query.next()) {
                    result.totalAmount = query.value(QStringLiteral("total_sum")).toInt();
                    result.totalReceiptDiscount = query.value(QStringLiteral("total_discount_receipt")).toInt();
                    result.inWork = query.value(QStringLiteral("in_work")).toBool();
                }
            });
            result.ok = true;
        } catch (const AppException &exception) {
            result.failure = AsyncSQLQuery::failureText(exception);
        }
        return result;
    });
    AsyncSQLQuery::applyOnGuiThread(this, figures, [orderUuid](OrderBillOverview *overview, const Figures &result) {
        overview->apply(orderUuid, result);
    });
}

void OrderBillOverview::apply(const QString &orderUuid, const Figures &figures)
{
    m_updating = false;
    if (!figures.ok) {
        Logger::debugInfo(figures.failure, QByteArrayLiteral("orderbilloverview"), QByteArrayLiteral("operator()"),
                          71, Logger::Warning);
    } else if (orderUuid == m_env->order.value().uuid) {
        // Figures of an order that is no longer current never show.
        m_totalAmount = figures.totalAmount;
        m_totalReceiptDiscount = figures.totalReceiptDiscount;
        m_inWork = figures.inWork;
        Q_EMIT changed();
    }
    if (m_pending)
        update();
}
