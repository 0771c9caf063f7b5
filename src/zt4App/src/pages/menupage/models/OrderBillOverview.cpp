#include "OrderBillOverview.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "db/PreparedQueries.h"
#include "env/AppEnv.h"

#include <QSqlQuery>

#include <utility>

namespace {

// Items of the order's receipts that are neither returns nor deleted; the
// in-work test also counts items deleted with a stated reason and returned
// items, as long as their kitchen department has not had them yet.
const QString kSelectFigures = QStringLiteral(
    "SELECT SUM(ri2.total) AS total_sum, SUM(ri2.discount_receipt) AS total_discount_receipt, "
    "GROUP_CONCAT(ri2.uuid) AS item_uuids, "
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
    QStringList itemUuids;
};

OrderBillOverview::OrderBillOverview(const AppEnv *env, QObject *parent)
    : QObject(parent)
    , m_env(env)
{
    connect(&m_env->order, &PrivateEnvVariable::changed, this, &OrderBillOverview::update);
    connect(&m_env->pendingLines, &PendingLines::changed, this, [this](const QString &orderUuid) {
        if (orderUuid != m_readOrderUuid)
            return;
        showPending();
        // A payment waiting for the stored figures reads them once its lines are stored.
        if (!m_exactWaiters.isEmpty() && !m_pendingShown && !m_env->pendingLines.storing(orderUuid))
            update();
    });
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
    // A line stored before this read starts is in its figures; one stored later may be or not.
    const quint64 sequence = m_env->pendingLines.sequence();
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
                    result.itemUuids = query.value(QStringLiteral("item_uuids")).toString().split(
                        QLatin1Char(','), Qt::SkipEmptyParts);
                }
            });
            result.ok = true;
        } catch (const AppException &exception) {
            result.failure = AsyncSQLQuery::failureText(exception);
        }
        return result;
    });
    AsyncSQLQuery::applyOnGuiThread(this, figures, [orderUuid, sequence](OrderBillOverview *overview,
                                                                          const Figures &result) {
        overview->apply(orderUuid, sequence, result);
    });
}

void OrderBillOverview::apply(const QString &orderUuid, quint64 sequence, const Figures &figures)
{
    m_updating = false;
    if (!figures.ok) {
        Logger::debugInfo(figures.failure, QByteArrayLiteral("orderbilloverview"), QByteArrayLiteral("operator()"),
                          71, Logger::Warning);
        // A payment waiting on a read that failed starts on the stored rows once none is being stored.
        if (!m_pending && !m_env->pendingLines.storing(orderUuid))
            releaseWaiters();
    } else if (orderUuid == m_env->order.value().uuid) {
        // Figures of an order that is no longer current never show.
        m_readTotal = figures.totalAmount;
        m_readUuids = figures.itemUuids;
        m_readSequence = sequence;
        m_readOrderUuid = orderUuid;
        m_totalReceiptDiscount = figures.totalReceiptDiscount;
        m_inWork = figures.inWork;
        showPending();
    }
    if (m_pending)
        update();
}

void OrderBillOverview::showPending()
{
    // The lines shown before their commit that the figures read do not hold yet.
    int pendingTotal = 0;
    bool shown = true;
    for (const PendingLines::Line &line : m_env->pendingLines.of(m_readOrderUuid)) {
        if (line.storedAt != 0 && line.storedAt <= m_readSequence)
            continue;
        if (m_readUuids.contains(line.uuid))
            continue;
        pendingTotal += line.total;
        shown = false;
    }
    m_pendingTotal = pendingTotal;
    m_pendingShown = shown;
    m_totalAmount = m_readTotal + pendingTotal;
    Q_EMIT changed();
    if (shown)
        releaseWaiters();
}

void OrderBillOverview::releaseWaiters()
{
    const QList<std::shared_ptr<QPromise<void>>> waiting = std::exchange(m_exactWaiters, {});
    for (const auto &promise : waiting)
        promise->finish();
}

VoidFuture OrderBillOverview::whenStored()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const QString orderUuid = m_env->order.value().uuid;
    const bool exact = orderUuid == m_readOrderUuid && m_pendingShown && !m_updating;
    if (exact || orderUuid.isEmpty()) {
        promise->finish();
    } else {
        m_exactWaiters.append(promise);
        update();
    }
    return promise->future();
}
