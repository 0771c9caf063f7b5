#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>

// How the simulated register judges an ATOL receipt task and what it answers.
// Money is compared in whole kopecks, as the register counts it: a double
// 3 × 33.3 is not 99.9, but both are 9990 kopecks.
class MockKktAtolCommon : public QObject
{
    Q_OBJECT
public:
    struct CheckResult
    {
        bool ok = true;
        // Why the document failed; empty when ok.
        QString message;
    };

    // The shape a register insists on: payments first, then the required keys.
    static CheckResult checkAtolJson(const QJsonDocument &doc);
    // Lines against their prices, the lines against the total, and whether
    // the payments leave a change the cash can give.
    static CheckResult checkAtolSum(const QJsonDocument &doc);
    // A made-up fiscal answer of a sale, fresh random numbers each time.
    static QJsonObject answer(const QJsonDocument &doc);
    // A made-up OFD exchange status without errors.
    static QJsonObject custom();

    // The local time as the register writes it, with the machine's UTC offset.
    static QString registerDateTime(const QDateTime &local);
};
