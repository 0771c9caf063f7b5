#pragma once

#include <QJsonObject>
#include <QString>

class TlvBuilder;

// Reading of a Sber terminal's final answer into the answer JSON of an acquiring operation.
class SberCommon
{
public:
    // The operation, transaction id, amount in roubles and the slip.
    static QJsonObject defaultInfo(const TlvBuilder &answer, const QString &operation);
    // Approval or refusal from the response code (tag 9B).
    static QJsonObject compareParse(const QJsonObject &info, const TlvBuilder &answer);
    static QString decodeSlip(const QByteArray &bytes);
};
