#pragma once

#include "ReturnScope.h"
#include "flows/PaymentCommand/IPaymentCommand.h"

#include <memory>

// What the return commands have in common: the sale receipt being returned
// (the argument "receipt_uuid") and the run's shared return receipt.
class ReturnCommand : public IPaymentCommand
{
public:
    ReturnCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    // Shares one run's return receipt between the commands of a flow.
    void setReturnScope(std::shared_ptr<ReturnScope> scope) { m_return = std::move(scope); }
    std::shared_ptr<ReturnScope> returnScope() const { return m_return; }

    static QString noReceiptText();
    static QString noOrderText();
    static QString noReturnReceiptText();

protected:
    // The return receipt this run wrote; empty before it was written.
    QString returnReceiptUuid() const { return m_return->returnReceiptUuid; }
    // The return receipt as stored; raises a TextException when this run has none.
    Receipt returnReceipt() const;

    QString m_baseUuid;
    std::shared_ptr<ReturnScope> m_return = std::make_shared<ReturnScope>();
};
