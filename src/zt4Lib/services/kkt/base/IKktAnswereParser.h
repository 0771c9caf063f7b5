#pragma once

#include <QJsonObject>
#include <QString>

// Reads a register family's answer to a sale into the receipt's fiscal data.
class IKktAnswereParser
{
public:
    struct SellAnswer
    {
        // Seconds since the epoch.
        qlonglong dateTime = 0;
        int documentNumber = 0;
        QString documentSign;
        // 0 when the register does not report it.
        int receiptNumber = 0;
        // Kopecks, whatever unit the register answers in.
        double total = 0;
        int shiftNumber = 0;
    };

    virtual ~IKktAnswereParser() = default;

    virtual SellAnswer sellAnswereParser(const QJsonObject &answer) const = 0;
};
