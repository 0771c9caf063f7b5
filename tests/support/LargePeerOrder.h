#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A peer's change message of a new order of many lines in one receipt, about 250 bytes a line,
// as its sale queues them: dish 10 at 200,00 each, in the shift given. `round` makes its uuids
// its own, so that messages of several rounds each bring new rows.
namespace LargePeerOrder {

inline QString orderUuid(int round)
{
    return QStringLiteral("0d000000-0000-4000-8000-%1").arg(round, 12, 10, QLatin1Char('0'));
}

inline QString receiptUuid(int round)
{
    return QStringLiteral("0e000000-0000-4000-8000-%1").arg(round, 12, 10, QLatin1Char('0'));
}

inline QJsonObject message(int lines, const QString &shift, int round = 0)
{
    const qint64 at = 1700000500;
    const QString receipt = receiptUuid(round);
    QJsonArray items;
    for (int i = 0; i < lines; ++i) {
        items.append(QJsonObject{
            {QStringLiteral("uuid"),
             QStringLiteral("0f%1-0000-4000-8000-%2").arg(round, 6, 10, QLatin1Char('0')).arg(i, 12, 10, QLatin1Char('0'))},
            {QStringLiteral("receipt_uuid"), receipt},
            {QStringLiteral("menu_id"), 10},
            {QStringLiteral("menu_price"), 20000},
            {QStringLiteral("price"), 20000},
            {QStringLiteral("total"), 20000},
            {QStringLiteral("quantity"), 1},
            {QStringLiteral("discount_amount"), 0},
            {QStringLiteral("discount_receipt"), 0},
            {QStringLiteral("recipe_price"), 0},
            {QStringLiteral("status"), QStringLiteral("pending")},
            {QStringLiteral("comment"), QStringLiteral("гость за стойкой, без лука, побыстрее, пожалуйста")},
            {QStringLiteral("created_at"), at},
            {QStringLiteral("updated_at"), at}});
    }
    return {{QStringLiteral("order"), QJsonArray{QJsonObject{{QStringLiteral("uuid"), orderUuid(round)},
                                                             {QStringLiteral("number"), 100 + round},
                                                             {QStringLiteral("shift_uuid"), shift},
                                                             {QStringLiteral("created_at"), at},
                                                             {QStringLiteral("updated_at"), at}}}},
            {QStringLiteral("receipt"), QJsonArray{QJsonObject{{QStringLiteral("uuid"), receipt},
                                                               {QStringLiteral("order_uuid"), orderUuid(round)},
                                                               {QStringLiteral("shift_uuid"), shift},
                                                               {QStringLiteral("type"), QStringLiteral("full")},
                                                               {QStringLiteral("legal_entity_id"), 1},
                                                               {QStringLiteral("taxation"), QStringLiteral("osn")},
                                                               {QStringLiteral("created_at"), at},
                                                               {QStringLiteral("updated_at"), at}}}},
            {QStringLiteral("receipt_item"), items}};
}

} // namespace LargePeerOrder
