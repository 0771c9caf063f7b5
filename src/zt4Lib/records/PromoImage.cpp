#include "PromoImage.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

namespace {

// Date, T, time to the second, and the zone mark only where the stored text had one.
QString isoText(const QDateTime &time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QStringLiteral("");
}

} // namespace

void PromoImage::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    uuid = F::textColumn(row, "uuid");
    name = F::textColumn(row, "name");
    is_active = F::boolColumn(row, "is_active");
    image = F::textColumn(row, "image");
    is_order_screen = F::boolColumn(row, "is_order_screen");
    is_queue = F::boolColumn(row, "is_queue");
    start_at = F::dateTimeColumn(row, "start_at");
    end_at = F::dateTimeColumn(row, "end_at");
    schedule = F::jsonObjectColumn(row, "schedule");
    // A text column; only a decimal number counts.
    created_by = F::intColumn(row, "created_by");
    created_at = F::dateTimeColumn(row, "created_at");
    updated_at = F::dateTimeColumn(row, "updated_at");
    deleted_at = F::dateTimeColumn(row, "deleted_at");
    timeout = F::intColumn(row, "timeout");
}

QJsonObject PromoImage::toJson() const
{
    return {{QStringLiteral("uuid"), uuid},
            {QStringLiteral("name"), name},
            {QStringLiteral("is_active"), is_active},
            {QStringLiteral("image"), image},
            {QStringLiteral("is_order_screen"), is_order_screen},
            {QStringLiteral("is_queue"), is_queue},
            {QStringLiteral("start_at"), isoText(start_at)},
            {QStringLiteral("end_at"), isoText(end_at)},
            {QStringLiteral("schedule"), schedule},
            {QStringLiteral("created_by"), created_by},
            {QStringLiteral("created_at"), isoText(created_at)},
            {QStringLiteral("updated_at"), isoText(updated_at)},
            {QStringLiteral("deleted_at"), isoText(deleted_at)},
            {QStringLiteral("timeout"), timeout}};
}
