#include "ReturnPlan.h"

#include "core/exceptions/TextException.h"
#include "records/Nomenclature.h"
#include "services/logic/LogicService.h"

#include <QJsonObject>
#include <QObject>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

bool flag(const QJsonObject &row, const QString &key)
{
    return row.value(key).toBool(false);
}

int whole(const QJsonObject &row, const QString &key)
{
    // The page sends numbers as doubles; a part of a unit counts for nothing.
    return int(row.value(key).toDouble(0));
}

// The sale lines one ticked row gives back; taken holds those earlier rows took.
QList<ReceiptItem> soldLines(LogicService *logic, const QJsonObject &row, const Receipt &sale,
                             const QList<ReceiptItem> &open, QSet<QString> &taken)
{
    const QString uuid = row.value(QStringLiteral("uuid")).toString();
    const ReceiptItem sold = logic->receiptItem(uuid).item().result();
    const Nomenclature nomenclature = logic->menu(sold.menu_id).nomenclature().result();
    const bool byCount = !sold.is_recipe_change && !flag(row, QStringLiteral("is_bulk")) && sold.markcode.isEmpty() &&
                         nomenclature.sale_specification == Nomenclature::SALE_SPECIFICATION_SIMPLE;
    if (!byCount) {
        // Returned whole: the very line of the row, once, and only while it stands sold in this receipt.
        if (sold.uuid.isEmpty() || sold.deleted_at != 0 || sold.receipt_uuid != sale.uuid)
            throw TextException(ReturnPlan::notInReceiptText(), uuid);
        const bool stillSold = std::any_of(open.cbegin(), open.cend(),
                                           [&uuid](const ReceiptItem &item) { return item.uuid == uuid; });
        if (taken.contains(uuid) || !stillSold)
            throw TextException(ReturnPlan::alreadyReturnedText(), uuid);
        taken.insert(uuid);
        return {sold};
    }

    const int menuId = whole(row, QStringLiteral("menu_id"));
    const int recipeId = whole(row, QStringLiteral("recipe_id"));
    const int wanted = whole(row, QStringLiteral("qty"));
    QList<ReceiptItem> lines;
    if (wanted <= 0)
        return lines;
    for (const ReceiptItem &item : open) {
        if (lines.size() >= wanted)
            break;
        if (item.menu_id != menuId || item.recipe_id != recipeId || item.deleted_at != 0 ||
            item.receipt_uuid != sale.uuid || !item.return_uuid.isEmpty() || taken.contains(item.uuid))
            continue;
        taken.insert(item.uuid);
        lines.append(item);
    }
    // Nothing of the dish is left to give back: it was returned already.
    if (lines.isEmpty())
        throw TextException(ReturnPlan::alreadyReturnedText(), uuid);
    return lines;
}

} // namespace

QString ReturnPlan::alreadyReturnedText()
{
    return QObject::tr("Позиция уже возвращена");
}

QString ReturnPlan::notInReceiptText()
{
    return QObject::tr("Позиция не найдена в чеке");
}

ReturnPlan ReturnPlan::of(LogicService *logic, const QString &saleUuid, const QJsonArray &rows)
{
    ReturnPlan plan;
    if (saleUuid.isEmpty())
        return plan;
    const ReceiptLogic base = logic->receipt(saleUuid);
    plan.sale = base.receipt().result();
    if (plan.sale.uuid.isEmpty())
        return plan;
    plan.payments = base.listPayment().result();

    // Sold lines of the order that no live return line gives back yet.
    const QList<ReceiptItem> open = logic->order(plan.sale.order_uuid).notReturnItems(Receipt::TYPE_FULL).result();
    QSet<QString> taken;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const bool writeOff = flag(row, QStringLiteral("is_writeoff"));
        for (const ReceiptItem &sold : soldLines(logic, row, plan.sale, open, taken)) {
            plan.lines.append({sold, writeOff});
            plan.total += sold.total;
            plan.spentBonus += sold.expense_bonus;
            plan.earnedBonus += sold.replenishment_bonus;
        }
    }

    QList<int> paid;
    for (const ReceiptPayment &payment : std::as_const(plan.payments))
        paid.append(payment.amount);
    plan.amounts = shares(paid, plan.total);
    return plan;
}

QList<int> ReturnPlan::shares(const QList<int> &paid, int returnTotal)
{
    qint64 sum = 0;
    for (const int amount : paid)
        sum += amount;
    QList<int> out;
    if (sum == 0) {
        out.fill(0, paid.size());
        return out;
    }
    qint64 given = 0;
    for (const int amount : paid) {
        const float share = float(amount) / float(sum) * float(returnTotal);
        const int value = int(std::round(share));
        out.append(value);
        given += value;
    }
    if (!out.isEmpty() && given != returnTotal)
        out[0] += int(returnTotal - given);
    return out;
}
