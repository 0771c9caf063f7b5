#include "OrderRecalculation.h"

#include "services/logic/LogicService.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace OrderRecalculation {

Base read(LogicService *logic, const QString &orderUuid)
{
    Base base;
    base.receipts = logic->order(orderUuid).receipts(Receipt::TYPE_FULL).result();
    base.items = logic->order(orderUuid).items(Receipt::TYPE_FULL).result();
    base.changes = logic->order(orderUuid).receiptItemRecipeChange().result();
    return base;
}

QList<Receipt> distinct(const QList<Receipt> &receipts)
{
    QList<Receipt> answer;
    QHash<QString, qsizetype> position;
    for (const Receipt &receipt : receipts) {
        const auto found = position.constFind(receipt.uuid);
        if (found != position.cend()) {
            answer[*found] = receipt;
            continue;
        }
        position.insert(receipt.uuid, answer.size());
        answer.append(receipt);
    }
    return answer;
}

int whole(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

} // namespace OrderRecalculation
