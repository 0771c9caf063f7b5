#include "PaymentsCommon.h"

#include "core/Logger.h"

#include <QJsonObject>

bool PaymentsCommon::allFiscal(const QJsonArray &payments)
{
    ZT_SCOPE("allFiscal");
    bool all = true;
    for (const QJsonValue &payment : payments) {
        const QJsonValue fiscal = payment.toObject().value(QStringLiteral("enableFiskal"));
        all = all && fiscal.isBool() && fiscal.toBool();
    }
    return all;
}

bool PaymentsCommon::fiscalSale(const Shift &generalShift, const QJsonArray &payments)
{
    return (generalShift.uuid.isEmpty() || generalShift.is_fiscal) && allFiscal(payments);
}

bool PaymentsCommon::haveAcquiring(const QJsonArray &payments, QList<int> acquiringTypeIds)
{
    ZT_SCOPE("haveAcquiring");
    for (const QJsonValue &payment : payments) {
        const QJsonValue typeId = payment.toObject().value(QStringLiteral("typeId"));
        const double number = typeId.toDouble(0);
        const int id = typeId.isDouble() && number == double(qint64(number)) ? int(number) : 0;
        if (acquiringTypeIds.contains(id))
            return true;
    }
    return false;
}
