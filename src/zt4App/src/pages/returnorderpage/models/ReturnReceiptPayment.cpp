#include "ReturnReceiptPayment.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void ReturnReceiptPayment::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    receipt_uuid = F::textColumn(row, "receipt_uuid");
    value = F::intColumn(row, "amount");
    type = F::textColumn(row, "type");
    title = F::textColumn(row, "name");
    icon = F::textColumn(row, "icon");
    is_fiscal = F::boolColumn(row, "is_fiscal");
    fiscal_state = is_fiscal ? QStringLiteral("enable") : QStringLiteral("disable");
    expense_bonus = F::intColumn(row, "expense_bonus");
    replenishment_bonus = F::intColumn(row, "replenishment_bonus");
}

ReturnReceiptPayment ReturnReceiptPayment::bonus(int value, const QString &title, bool takenBack)
{
    ReturnReceiptPayment row;
    row.value = value;
    row.takenBack = takenBack;
    row.type = QStringLiteral("bonus");
    row.title = title;
    row.icon = QStringLiteral("qrc:/icons/payment/bonus-payment-type-gray.svg");
    row.is_fiscal = false;
    row.fiscal_state = QStringLiteral("bonuses");
    return row;
}
