#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Reads a register family's answer to a sale into the receipt's fiscal data.
class IKktAnswereParser
{
public:
    struct SellAnswer
    {
        // Seconds since the epoch.
        qlonglong dateTime = 0;
        // 0 when the answer has none.
        int documentNumber = 0;
        // Empty when the answer has none.
        QString documentSign;
        // 0 when the register does not report it.
        int receiptNumber = 0;
        // Kopecks, whatever unit the register answers in.
        qint64 total = 0;
        int shiftNumber = 0;
        // Why a value read is no fiscal data (a total below zero or too large); empty when none.
        QString fault;
    };

    // The largest total a fiscal document holds: six bytes of kopecks.
    static constexpr qint64 maxTotal = (qint64(1) << 48) - 1;

    virtual ~IKktAnswereParser() = default;

    // Reads what the answer holds; missing values read as 0 or empty.
    virtual SellAnswer sellAnswereParser(const QJsonObject &answer) const = 0;

    // The fiscal document the answer registered. An answer without a
    // document number or a fiscal sign, or with a total that is negative or
    // does not fit, registered nothing this terminal can record: it throws
    // TextException, so the receipt is not taken as fiscalised.
    SellAnswer fiscalDocument(const QJsonObject &answer) const;

    // The register's last fiscal document from its answer to the last-document
    // request; a document number of 0 when the register holds none.
    virtual SellAnswer lastDocumentParser(const QJsonObject &answer) const { return sellAnswereParser(answer); }

    // One document of the register's fiscal storage from its answer to the document read by number;
    // a document number of 0 when the answer names none.
    virtual SellAnswer documentParser(const QJsonObject &answer) const = 0;

protected:
    // Kopecks of a total given in units of kopecksPerUnit kopecks; a missing
    // or non-numeric total is 0. Sets fault when it is negative or does not fit.
    static qint64 totalOf(const QJsonValue &value, double kopecksPerUnit, QString *fault);
};
