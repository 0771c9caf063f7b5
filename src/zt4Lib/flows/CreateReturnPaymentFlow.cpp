#include "CreateReturnPaymentFlow.h"

#include "PaymentCommand/CardOperations.h"
#include "PaymentCommand/CardQuestions.h"
#include "PaymentCommand/OutOfTouchQuestion.h"
#include "PaymentCommand/ReturnPaymentCommand/ReturnAcquiringCommand.h"
#include "PaymentCommand/ReturnPaymentCommand/ReturnFiscalKktCommand.h"
#include "PaymentCommand/ReturnPaymentCommand/ReturnNonFiskalKktCommand.h"
#include "PaymentCommand/ReturnPaymentCommand/ReturnReceiptPaymentCommand.h"
#include "PaymentCommand/ReturnPaymentCommand/ReturnSyncPaymentCommand.h"
#include "core/PoolWork.h"
#include "env/AppEnv.h"
#include "records/ReceiptFiscal.h"
#include "services/acquiring/IAcquiringService.h"
#include "services/logic/LogicService.h"
#include "services/paidtwice/PaidTwiceNotices.h"
#include "services/restore/RestoredCopy.h"

#include <QObject>
#include <QThreadPool>

namespace {

PaymentCommandRunner::Options returnOptions()
{
    PaymentCommandRunner::Options options;
    options.undoFailed = true;
    options.traceSteps = true;
    // A charge-again that fails leaves the return in force: the return
    // receipt must then stay, so the walk stops there.
    options.stopUndoOnFailure = true;
    return options;
}

} // namespace

CreateReturnPaymentFlow::CreateReturnPaymentFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("return_payment_flow")),
      m_services(services),
      m_receiptUuid(args.value(QStringLiteral("receipt_uuid")).toString()),
      m_runner(returnOptions())
{
    // The queue depends on rows of the database: it is built on the pool,
    // never on the dispatching thread.
    m_runner.setPrepare([this] {
        // A copy of the data folder gives nothing back until its own returns are back; out of touch,
        // the cashier answers first, as before a payment: the sale may have been returned elsewhere.
        return RestoredCopy::thenRun(m_services.restoredCopy, [this] {
            return OutOfTouchQuestion::thenReturn(m_services.contactWatch, m_receiptUuid, [this] { return settleCutShort(); });
        });
    });
}

QFuture<FlowResult> CreateReturnPaymentFlow::settleCutShort()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    // A refund or charge a return cut short left without the terminal's
    // answer is put to the cashier first: only then is it known what stands.
    const QFuture<QFuture<void>> questions = PoolWork::run(pool, [this] {
        const Receipt sale =
            m_receiptUuid.isEmpty() ? Receipt() : logicService->receipt(m_receiptUuid).receipt().result();
        QList<CardOperation> sent;
        for (const CardOperation &operation : CardOperations::ofOrder(sale.order_uuid)) {
            if (operation.state == CardOperations::kSent)
                sent << operation;
        }
        return CardQuestions::settle(this->env, logicService, acquiringService, sent);
    });
    // Built on the runner's pool thread: on a stand-in, unwrapped the safe way.
    return PoolWork::over(questions, [this, pool](QFuture<QFuture<void>> ran) {
        return PoolWork::unwrap(ran).then(pool, [this] { return buildQueue(); });
    });
}

QString CreateReturnPaymentFlow::notPaidSaleText()
{
    return QObject::tr("Возврат возможен только по оплаченному чеку продажи");
}

QString CreateReturnPaymentFlow::pendingReturnText()
{
    return QObject::tr("Предыдущий возврат по заказу не завершён");
}

QString CreateReturnPaymentFlow::nothingDueHereText()
{
    return QObject::tr("Оплата этого терминала по чеку не лишняя или уже возвращена");
}

QFuture<FlowResult> CreateReturnPaymentFlow::run()
{
    return m_runner.run();
}

FlowResult CreateReturnPaymentFlow::buildQueue()
{
    ZT_SCOPE("buildQueue");
    if (m_built)
        return {};
    const Receipt receipt =
        m_receiptUuid.isEmpty() ? Receipt() : logicService->receipt(m_receiptUuid).receipt().result();
    // Only a paid sale can be returned: anything else is refused before a row is written. A receipt a
    // sale cut short marked paid, neither registered nor printed, is finished by paying the order again.
    if (receipt.uuid.isEmpty() || receipt.deleted_at != 0 || receipt.type != Receipt::TYPE_FULL || !receipt.is_paid ||
        (!receipt.is_fiscal && !receipt.is_printed))
        return {QJSValue(notPaidSaleText()), QJSValue(m_receiptUuid)};
    // An interrupted return may have refunded or registered already: a new
    // one could pay the same lines back twice. A return of this receipt is
    // finished instead: what it refunded stands, its document is flagged, not
    // registered again; one of another receipt must be finished first.
    const QList<Receipt> pending =
        logicService->order(receipt.order_uuid).currentReceipts(Receipt::TYPE_RETURN, false, false).result();
    bool resumed = false;
    if (!pending.isEmpty()) {
        if (baseOf(pending.first()) != m_receiptUuid)
            return {QJSValue(pendingReturnText()), QJSValue(pending.first().uuid)};
        ZT_LOG(QStringLiteral("return %1 of receipt %2 cut short: finished").arg(pending.first().uuid, m_receiptUuid),
               "buildQueue", Logger::Info);
        m_scope->returnReceiptUuid = pending.first().uuid;
        resumed = true;
    }

    // A bill paid twice gives back the payments taken here, whole, and only while they are due back.
    const bool paidTwice = args.value(ReturnReceiptPaymentCommand::kPaidTwice).toBool();
    const QString terminal = env->terminalUuid.value();
    if (paidTwice && !resumed && PaidTwiceNotices::dueHere(receipt.order_uuid, terminal).value(m_receiptUuid) <= 0)
        return {QJSValue(nothingDueHereText()), QJSValue(m_receiptUuid)};

    QList<int> types;
    for (const ReceiptPayment &payment : logicService->receiptPayment(QString()).byReceipt(m_receiptUuid).result()) {
        // By name: the payers of a bill paid twice are the terminals their payments name (PaidTwice).
        if (!paidTwice || payment.terminal_uuid == terminal)
            types.append(payment.payment_type_id);
    }

    QList<ReturnCommand *> commands;
    if (!resumed)
        commands << new ReturnReceiptPaymentCommand(env, m_services, args);
    if (haveAcquiring(types))
        commands << new ReturnAcquiringCommand(env, m_services, args);
    if (isFiskal(receipt))
        commands << new ReturnFiscalKktCommand(env, m_services, args);
    else
        commands << new ReturnNonFiskalKktCommand(env, m_services, args);
    commands << new ReturnSyncPaymentCommand(env, m_services, args);
    for (ReturnCommand *command : std::as_const(commands)) {
        command->setReturnScope(m_scope);
        m_runner.append(command);
    }
    m_built = true;
    return {};
}

QString CreateReturnPaymentFlow::baseOf(const Receipt &returnReceipt) const
{
    // The sale receipt whose lines the return lines give back, or that a payment given back names itself.
    for (const ReceiptItem &line : logicService->receipt(returnReceipt.uuid).items().result()) {
        if (line.return_uuid.isEmpty())
            continue;
        const ReceiptItem sold = logicService->receiptItem(line.return_uuid).item().result();
        if (!sold.receipt_uuid.isEmpty())
            return sold.receipt_uuid;
        if (!logicService->receipt(line.return_uuid).receipt().result().uuid.isEmpty())
            return line.return_uuid;
    }
    return QString();
}

bool CreateReturnPaymentFlow::haveAcquiring(const QList<int> &paymentTypeIds) const
{
    if (!acquiringService || paymentTypeIds.isEmpty())
        return false;
    const QList<int> served = acquiringService->getAcquringPaymentTypes();
    for (const int id : paymentTypeIds) {
        if (served.contains(id))
            return true;
    }
    return false;
}

bool CreateReturnPaymentFlow::isFiskal(const Receipt &receipt) const
{
    // The return follows what the sale was: registered, or printed without a register.
    return receipt.is_fiscal || logicService->receipt(receipt.uuid).receiptFiscal().result().isValid();
}
