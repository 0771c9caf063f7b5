#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// The answer of one device operation, read from the answer JSON its link
// assembles; a key of another JSON type reads as absent.
class AcquiringResponse
{
public:
    AcquiringResponse() = default;
    explicit AcquiringResponse(const QJsonObject &json);

    QString getMessage() const { return m_message; }
    QString getTaskName() const { return m_operation; }
    QString getTransactionId() const { return m_transactionId; }
    double getTransactionSum() const { return m_transactionSum; }
    // Whether the answer names the amount at all: a terminal that carries it
    // must name the amount that was asked.
    bool hasTransactionSum() const { return m_hasTransactionSum; }
    // The amount in kopecks, for comparing with the amount asked.
    qint64 transactionKopecks() const;
    bool getResult() const { return m_result; }
    QString getPrintLines() const { return m_printLines; }
    int getErrorCode() const { return m_errorCode; }
    QString getErrorMessage() const { return m_errorString; }
    QString getOperationUuid() const { return m_operationUuid; }
    QString getTerminalId() const { return m_terminalId; }
    bool getStatus() const { return m_status; }

private:
    QString m_message;
    QString m_operation;
    QString m_transactionId;
    double m_transactionSum = 0;
    bool m_hasTransactionSum = false;
    bool m_result = false;
    QString m_printLines;
    int m_errorCode = 0;
    QString m_errorString;
    QString m_operationUuid;
    QString m_terminalId;
    bool m_status = false;
};

Q_DECLARE_METATYPE(AcquiringResponse)
