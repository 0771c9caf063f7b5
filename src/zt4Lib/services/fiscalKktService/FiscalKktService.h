#pragma once

#include "IFiscalKktService.h"

class AppEnv;
class CodeCheckService;
class LogicService;
class ReceiptFiscalModel;

namespace Kkt {
class AbstractService;
}

// Turns a receipt into a fiscal document on the register of its legal entity
// and stores what the register answered as the receipt's `receipt_fiscal` row.
// The future finishes once the row is stored and fails with the first failure
// on the way: loading, the marking codes, the register or the store.
class FiscalKktService : public IFiscalKktService
{
    Q_OBJECT
public:
    // Everything is borrowed and must outlive the service.
    FiscalKktService(AppEnv *env, Kkt::AbstractService *kktService, CodeCheckService *codeCheckService,
                     LogicService *logicService, QObject *parent = nullptr);

public Q_SLOTS:
    void run() override;
    void stop() override;
    // args: "type" (true prints on paper), "phone", "email", "change" (kopecks).
    VoidFuture standardSell(const Receipt &receipt, const QJsonObject &args) override;
    // args: "isCorrection", "phone", "email"; a return is always printed.
    VoidFuture standardSellReturn(const Receipt &receipt, const Receipt &baseReceipt,
                                  const QJsonObject &args) override;

private:
    VoidFuture fiscalise(const Receipt &receipt, const Receipt &baseReceipt, const QJsonObject &args,
                         bool isReturn);

    AppEnv *m_env;
    Kkt::AbstractService *m_kktService;
    CodeCheckService *m_codeCheckService;
    LogicService *m_logicService;
    ReceiptFiscalModel *m_receiptFiscalModel;
};
