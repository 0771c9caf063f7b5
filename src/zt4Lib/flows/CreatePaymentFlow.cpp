#include "CreatePaymentFlow.h"

#include "PaymentCommand/AcquiringCommand.h"
#include "PaymentCommand/BonusExpenseCommand.h"
#include "PaymentCommand/BonusReplenishmentCommand.h"
#include "PaymentCommand/CardOperations.h"
#include "PaymentCommand/CardQuestions.h"
#include "PaymentCommand/ClearPaymentCommand.h"
#include "PaymentCommand/FiskalKktCommand.h"
#include "PaymentCommand/LeftToPay.h"
#include "PaymentCommand/NonFiskalKktCommand.h"
#include "PaymentCommand/OutOfTouchQuestion.h"
#include "PaymentCommand/PaymentsCommon.h"
#include "PaymentCommand/ReceiptPaymentCommand.h"
#include "PaymentCommand/SyncPaymentCommand.h"
#include "core/PoolWork.h"
#include "env/AppEnv.h"
#include "services/acquiring/IAcquiringService.h"
#include "services/fiscalKktService/IFiscalKktService.h"
#include "services/logic/LogicService.h"
#include "services/restore/RestoredCopy.h"

#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QThreadPool>

CreatePaymentFlow::CreatePaymentFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("create_payment_flow")),
      m_fiscal(services.fiscalKktService),
      m_contactWatch(services.contactWatch),
      m_restoredCopy(services.restoredCopy)
{
    const QJsonArray payments = args.value(QStringLiteral("payment")).toArray();
    const auto add = [this](IPaymentCommand *command) {
        command->setScope(m_scope);
        m_runner.append(command);
    };
    add(new ClearPaymentCommand(env, services, args));
    add(new ReceiptPaymentCommand(env, services, args));
    add(new BonusExpenseCommand(env, services, args));

    // A general shift opened without fiscalisation has no shift open on the
    // registers: as its fiscal switch says, its sales are printed as
    // non-fiscal receipts and never reach a register.
    const bool fiscal = PaymentsCommon::fiscalSale(env->generalShift.value(), payments);
    const QString schema = env->pointConfig.value().payment_schema;
    if (schema == QLatin1String("standard") || (schema == QLatin1String("intent") && !fiscal)) {
        const QList<int> acquiring =
            services.acquiringService ? services.acquiringService->getAcquringPaymentTypes() : QList<int>();
        if (PaymentsCommon::haveAcquiring(payments, acquiring))
            add(new AcquiringCommand(env, services, args));
        add(new BonusReplenishmentCommand(env, services, args));
    }
    if (fiscal)
        add(new FiskalKktCommand(env, services, args));
    else
        add(new NonFiskalKktCommand(env, services, args));
    add(new SyncPaymentCommand(env, services, args));

    m_runner.setPrepare([this] { return prepare(); });
}

QString CreatePaymentFlow::nothingToPayText()
{
    return QObject::tr("Невозможно оплатить заказ!");
}

QFuture<FlowResult> CreatePaymentFlow::prepare()
{
    // The cashier answers for the contact before anything is paid or asked about its charges.
    // A copy of the data folder pays nothing until its own sales are back: they may be this order's.
    return RestoredCopy::thenRun(m_restoredCopy, [this] {
        return OutOfTouchQuestion::thenPay(m_contactWatch, env->order.value().uuid, [this] { return settleCutShort(); });
    });
}

QFuture<FlowResult> CreatePaymentFlow::settleCutShort()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    // The cashier answers for every card operation left without the
    // terminal's answer before anything is paid: only then is it known what stands.
    // Built on a pool thread over work other threads finish: the chain is built on
    // a stand-in before any of it can end, and unwrapped the safe way.
    const QFuture<QFuture<void>> questions = PoolWork::run(pool, [this] {
        QList<CardOperation> sent;
        for (const CardOperation &operation : CardOperations::ofOrder(env->order.value().uuid)) {
            if (operation.state == CardOperations::kSent)
                sent << operation;
        }
        return CardQuestions::settle(env, logicService, acquiringService, sent);
    });
    return PoolWork::over(questions, [this, pool](QFuture<QFuture<void>> ran) {
        QFuture<void> registered = PoolWork::unwrap(PoolWork::unwrap(ran).then(pool, [this] {
            // A register task a sale cut short left unanswered is settled from the
            // register: a document that stands finishes its receipt, never registered twice.
            QStringList receipts;
            for (const Receipt &receipt :
                 logicService->order(env->order.value().uuid).receipts(Receipt::TYPE_FULL).result())
                receipts << receipt.uuid;
            return m_fiscal ? m_fiscal->settleUnfinished(receipts) : QtFuture::makeReadyFuture();
        }));
        return registered.then(pool, [this] { return fixReceipts(); });
    });
}

QFuture<FlowResult> CreatePaymentFlow::run()
{
    return m_runner.run();
}

FlowResult CreatePaymentFlow::fixReceipts()
{
    ZT_SCOPE("fixReceipts");
    const QString orderUuid = env->order.value().uuid;
    const QString receiptUuid = args.value(QStringLiteral("receiptUuid")).toString();
    using LeftToPay::Step;
    const auto kindOf = [this](const Receipt &receipt) { return LeftToPay::stepOf(logicService, receipt); };
    QStringList pay;
    QStringList finish;
    // Receipts of the open order that have their document: paying the whole
    // order again counts what they took.
    QStringList settled;
    bool resumed = false;
    if (receiptUuid.isEmpty()) {
        bool anyFiscal = false;
        for (const Receipt &receipt : logicService->order(orderUuid).receipts(Receipt::TYPE_FULL).result()) {
            if (receipt.deleted_at != 0)
                continue;
            anyFiscal = anyFiscal || receipt.is_fiscal;
            switch (kindOf(receipt)) {
            case Step::Pay:
                pay << receipt.uuid;
                resumed = resumed || receipt.is_paid;
                break;
            case Step::Finish:
                finish << receipt.uuid;
                break;
            case Step::Settled:
                if (receipt.is_fiscal)
                    settled << receipt.uuid;
                break;
            }
        }
        if (pay.isEmpty())
            settled.clear();
        if (pay.isEmpty() && finish.isEmpty()) {
            // Every receipt is settled, but a sale cut short may have left the order open.
            const OrderLogic order = logicService->order(orderUuid);
            if (!anyFiscal || order.order().result().is_closed || !order.isClosedOrder().result())
                return {QJSValue(nothingToPayText()), QJSValue(QObject::tr("Заказ уже оплачен!"))};
        }
    } else {
        const Receipt receipt = logicService->receipt(receiptUuid).receipt().result();
        if (receipt.uuid.isEmpty() || receipt.deleted_at != 0 || receipt.type != Receipt::TYPE_FULL ||
            receipt.order_uuid != orderUuid)
            return {QJSValue(QObject::tr("Не удалось найти чек")), QJSValue(receiptUuid)};
        switch (kindOf(receipt)) {
        case Step::Pay:
            pay << receipt.uuid;
            resumed = receipt.is_paid;
            break;
        case Step::Finish:
            finish << receipt.uuid;
            break;
        case Step::Settled:
            // A settled receipt paid again would be charged or fiscalised twice.
            return {QJSValue(QObject::tr("Чек уже оплачен")), QJSValue(receiptUuid)};
        }
    }

    // Charges of a sale cut short that stand: by the journal, or stored on their payment.
    const QSet<QString> charged = LeftToPay::chargedByJournal(pay + finish + settled);
    // Due and standing charges are counted over the same receipts as the amounts
    // entered for the whole order: a receipt with its document is never charged again.
    for (const QString &receipt : pay + finish + settled) {
        const ReceiptLogic logic = logicService->receipt(receipt);
        // A receipt settled before this sale is no part of the rest the cashier may enter again.
        const bool rest = !settled.contains(receipt);
        for (const ReceiptItem &item : logic.items().result()) {
            if (item.deleted_at != 0 || item.receipt_uuid != receipt)
                continue;
            m_scope->due += item.total;
            if (rest)
                m_scope->restDue += item.total;
        }
        for (const ReceiptPayment &payment : logic.listPayment().result()) {
            if (!LeftToPay::stands(payment, charged, env->terminalUuid.value()))
                continue;
            m_scope->keptByType[payment.payment_type_id] += payment.amount;
            if (rest)
                m_scope->restKeptByType[payment.payment_type_id] += payment.amount;
            if (!pay.contains(receipt))
                continue;
            m_scope->keptPayments.insert(payment.uuid);
            m_scope->keptByReceipt[payment.receipt_uuid] += payment.amount;
            m_scope->keptTypesByReceipt[payment.receipt_uuid].insert(payment.payment_type_id);
        }
    }
    if (!pay.isEmpty() || !finish.isEmpty() || !m_scope->keptPayments.isEmpty()) {
        ZT_LOG(QStringLiteral("order %1: to pay %2, to finish %3, standing charges %4")
                   .arg(orderUuid, pay.join(QLatin1Char(',')), finish.join(QLatin1Char(',')))
                   .arg(m_scope->keptPayments.size()),
               "fixReceipts", Logger::Info);
    }
    m_scope->orderUuid = orderUuid;
    m_scope->receiptUuids = pay;
    m_scope->finishUuids = finish;
    m_scope->resumed = resumed;
    m_scope->fixed = true;
    return {};
}
