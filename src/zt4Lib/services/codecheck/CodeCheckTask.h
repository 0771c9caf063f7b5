#pragma once

#include <QByteArray>
#include <QString>

// One queued marking-code check.
struct CodeCheckTask
{
    // The Base64 text the receipt item's markcode holds.
    QByteArray markcode;
    // Of the item's dish.
    int legalEntityId = 0;
    QString receiptItemUuid;
};

// What one check writes on the item; an empty text writes the column empty.
struct CheckCodeReuslt
{
    QString rr_status;
    QString rr_description;
    QString lmchz_status;
    QString lmchz_description;
    QString oism_status;
    QString oism_description;
};
