#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One line of the cart handed to a device; amounts in kopecks.
struct AcquiringItem
{
    QString title;
    double quantity = 0;
    bool isBulk = false;
    int price = 0;
    int basePrice = 0;
    QString vat;
    QString tin;
    QString receiptUuid;
    QString userCode;
    QString itemUuid;
};

Q_DECLARE_METATYPE(AcquiringItem)
