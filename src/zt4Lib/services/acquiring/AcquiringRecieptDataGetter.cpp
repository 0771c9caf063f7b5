#include "AcquiringRecieptDataGetter.h"

#include "db/AsyncSQLQuery.h"
#include "models/LegalEntityModel.h"
#include "queries/MenuLogic.h"
#include "queries/ReceiptLogic.h"
#include "services/logic/LogicService.h"

#include <cmath>

namespace {

// What remains of each line of the sale receipt that a live line of the
// return receipt refers to, after every live return of it; a line that a
// deleted return line refers to is left out.
const QString remainingSql = QStringLiteral(R"sql(
SELECT s.uuid, s.menu_id, s.price, s.receipt_uuid,
       CAST(s.quantity - COALESCE(r.returned, 0) AS INTEGER) AS remaining
FROM receipt_item s
LEFT JOIN (SELECT return_uuid, CAST(SUM(quantity) AS INTEGER) AS returned
           FROM receipt_item WHERE deleted_at IS NULL AND return_uuid IS NOT NULL GROUP BY return_uuid) r
       ON r.return_uuid = s.uuid
WHERE s.deleted_at IS NULL
  AND s.receipt_uuid = (SELECT sold.receipt_uuid FROM receipt_item ret
                        JOIN receipt_item sold ON sold.uuid = ret.return_uuid
                        WHERE ret.receipt_uuid = ? AND ret.deleted_at IS NULL LIMIT 1)
  AND s.quantity - COALESCE(r.returned, 0) > 0
  AND NOT EXISTS (SELECT 1 FROM receipt_item d WHERE d.return_uuid = s.uuid AND d.deleted_at IS NOT NULL)
ORDER BY s.rowid
)sql");

struct Remaining
{
    QString uuid;
    int menuId = 0;
    int price = 0;
    QString receiptUuid;
    int quantity = 0;
};

AcquiringItem lineOf(const Menu &menu, const LegalEntityModel &legalEntities)
{
    AcquiringItem item;
    item.title = menu.name;
    item.isBulk = menu.is_bulk;
    item.vat = menu.vat;
    item.tin = legalEntities.byId(menu.legal_entity_id).inn;
    return item;
}

} // namespace

AcquiringRecieptDataGetter::AcquiringRecieptDataGetter(const LegalEntityModel &legalEntities, const LogicService *logic)
    : m_legalEntities(legalEntities)
    , m_logic(logic)
{
}

QList<AcquiringItem> AcquiringRecieptDataGetter::getCart(int amount, const QString &receiptUuid,
                                                        const QString &userCode) const
{
    const ReceiptLogic receipt = m_logic->receipt(receiptUuid);
    const int total = receipt.totalItems().result();
    // Lines totalling 0 take no share rather than a division by zero.
    const float ratio = total == 0 ? 0.0f : float(amount) / float(total);
    const QList<ReceiptItem> lines = receipt.items().result();
    QList<AcquiringItem> cart;
    int sum = 0;
    for (const ReceiptItem &line : lines) {
        AcquiringItem item = lineOf(m_logic->menu(line.menu_id).menu().result(), m_legalEntities);
        const int share = int(std::trunc(float(line.price) * ratio));
        item.quantity = line.quantity;
        item.price = share;
        item.basePrice = line.price;
        item.receiptUuid = receiptUuid;
        item.userCode = userCode;
        item.itemUuid = line.uuid;
        cart.append(item);
        sum += share;
    }
    if (sum != amount && !cart.isEmpty())
        cart.first().basePrice += std::abs(amount - sum);
    return cart;
}

QFuture<QList<AcquiringItem>> AcquiringRecieptDataGetter::getReturnCart(int, const QString &returnReceiptUuid) const
{
    const LegalEntityModel *legalEntities = &m_legalEntities;
    const LogicService *logic = m_logic;
    return AsyncSQLQuery::read(remainingSql, {returnReceiptUuid},
                               [](QSqlQuery &query) {
                                   QList<Remaining> rows;
                                   while (query.next()) {
                                       rows.append({query.value(0).toString(), query.value(1).toInt(),
                                                    query.value(2).toInt(), query.value(3).toString(),
                                                    query.value(4).toInt()});
                                   }
                                   return rows;
                               })
        .then([legalEntities, logic](const QList<Remaining> &rows) {
            QList<AcquiringItem> cart;
            for (const Remaining &row : rows) {
                if (row.quantity < 1)
                    continue;
                AcquiringItem item = lineOf(logic->menu(row.menuId).menu().result(), *legalEntities);
                item.quantity = row.quantity;
                item.price = row.price * row.quantity;
                item.basePrice = row.price;
                item.receiptUuid = row.receiptUuid;
                item.itemUuid = row.uuid;
                cart.append(item);
            }
            return cart;
        });
}
