#include "PrintCancelReceiptKktCommand.h"

#include "CommandTransaction.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "flows/FlowWork.h"
#include "records/ReceiptFiscal.h"
#include "services/fiscalKktService/IFiscalKktService.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/base/KktException.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>

PrintCancelReceiptKktCommand::PrintCancelReceiptKktCommand(AppEnv *env, const AppServices &services,
                                                           const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_fiscal(services.fiscalKktService),
      m_receipts(&env->receiptModel),
      m_payments(&env->receiptPaymentModel),
      m_receiptUuid(args.value(QStringLiteral("receiptUuid")).toString())
{
}

QString PrintCancelReceiptKktCommand::getName() const
{
    return QStringLiteral("printFiskalReturnReceiptKktCommand");
}

QFuture<FlowResult> PrintCancelReceiptKktCommand::up()
{
    ZT_LOG(QStringLiteral("PrintFiskalReturnReceiptKktCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return cancel(); });
}

QFuture<FlowResult> PrintCancelReceiptKktCommand::down()
{
    ZT_LOG(QStringLiteral("PrintFiskalReturnReceiptKktCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return restore(); });
}

FlowResult PrintCancelReceiptKktCommand::cancel()
{
    ZT_SCOPE("cancel");
    m_queue.clear();
    if (!m_receiptUuid.isEmpty()) {
        const Receipt receipt = logicService->receipt(m_receiptUuid).receipt().result();
        if (!receipt.uuid.isEmpty() && receipt.type != Receipt::TYPE_RETURN && receipt.is_printed) {
            // The customer paid for it: cancelling it here would return money nobody hands back.
            if (receipt.is_paid)
                throw TextException(QObject::tr("Чек уже оплачен"), QObject::tr("Оплаченный чек отменяется возвратом"));
            m_queue << receipt;
        }
    } else {
        m_queue = logicService->order(env->order.value().uuid).currentReceipts(Receipt::TYPE_FULL, true, false).result();
    }
    if (!kktService || kktService->kktCount() < 1)
        throw KktException(KktException::NotConnected, 0, QString());
    nextKkt();
    return {};
}

bool PrintCancelReceiptKktCommand::alreadyReturned(const Receipt &receipt) const
{
    const QList<ReceiptFiscal> fiscal = logicService->order(receipt.order_uuid).receiptsFiscal(Receipt::TYPE_FULL).result();
    for (const ReceiptFiscal &record : fiscal) {
        if (record.receipt_uuid == receipt.uuid
            && (record.type == ReceiptFiscal::TYPE_SELL_RETURN
                || record.type == ReceiptFiscal::TYPE_SELL_RETURN_CORRECTION))
            return true;
    }
    return false;
}

void PrintCancelReceiptKktCommand::nextKkt()
{
    while (!m_queue.isEmpty()) {
        const Receipt receipt = m_queue.first();
        // A cancel that stopped after the register's return finishes its rows
        // without a second return document.
        if (!alreadyReturned(receipt)) {
            IFiscalKktService::unlessDropped(m_fiscal->standardSellReturn(receipt, receipt, args)).waitForFinished();
            m_returned = true;
        }

        const qint64 now = QDateTime::currentSecsSinceEpoch();
        Receipt cancelled = receipt;
        cancelled.set_is_fiscal(true);
        cancelled.set_is_printed(false);
        cancelled.set_waiting_correction(true);
        cancelled.set_updated_at(now);
        QList<ReceiptPayment> payments = logicService->receipt(receipt.uuid).listPayment().result();
        for (ReceiptPayment &payment : payments) {
            payment.set_updated_at(now);
            payment.set_deleted_at(now);
        }

        CommandTransaction transaction;
        FlowWork::wait(m_receipts->insert(cancelled));
        FlowWork::wait(env->syncModel.insert(static_cast<SyncEntityV2 *>(&cancelled)));
        if (!payments.isEmpty()) {
            FlowWork::wait(m_payments->insert(payments));
            FlowWork::wait(env->syncModel.insertV2(payments));
        }
        transaction.commit();

        m_cancelledPayments += payments;
        m_queue.removeFirst();
    }
}

FlowResult PrintCancelReceiptKktCommand::restore()
{
    ZT_SCOPE("restore");
    // Every payment here belongs to a receipt the register has returned, and
    // a returned receipt stays cancelled: a payment brought back would stand
    // for money with no fiscal document.
    if (!m_cancelledPayments.isEmpty()) {
        Logger::debugInfo(QStringLiteral("%1 payments of receipts returned on the register stay cancelled")
                              .arg(m_cancelledPayments.size()),
                          ZT_FILE, "restore", __LINE__, Logger::Warning);
    }
    return {};
}
