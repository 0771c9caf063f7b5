#pragma once

#include "AcquiringItem.h"

#include <QFuture>
#include <QList>
#include <QString>

class LegalEntityModel;
class LogicService;

// Turns a receipt into the cart handed to a device with a payment, or what
// remains of a sale after its returns into the cart of a refund.
class AcquiringRecieptDataGetter
{
public:
    AcquiringRecieptDataGetter(const LegalEntityModel &legalEntities, const LogicService *logic);

    // Waits for its queries on the calling thread.
    QList<AcquiringItem> getCart(int amount, const QString &receiptUuid, const QString &userCode) const;
    QFuture<QList<AcquiringItem>> getReturnCart(int amount, const QString &returnReceiptUuid) const;

private:
    const LegalEntityModel &m_legalEntities;
    const LogicService *m_logic;
};
