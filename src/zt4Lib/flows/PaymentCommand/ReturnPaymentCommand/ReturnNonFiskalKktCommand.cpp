#include "ReturnNonFiskalKktCommand.h"

#include "core/CrashPoint.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "flows/PaymentCommand/CommandTransaction.h"
#include "flows/PaymentCommand/NonFiskalKktCommand.h"
#include "services/logic/LogicService.h"
#include "services/printing/IPrintFactory.h"
#include "services/printing/IPrintService.h"
#include "services/printing/PrintingException.h"
#include "services/printing/documents/FakeFiscalDocument.h"

#include <QDateTime>
#include <QSharedPointer>

ReturnNonFiskalKktCommand::ReturnNonFiskalKktCommand(AppEnv *env, const AppServices &services,
                                                     const QJsonObject &args)
    : ReturnCommand(env, services, args)
{
}

QFuture<FlowResult> ReturnNonFiskalKktCommand::up()
{
    ZT_LOG(QStringLiteral("ReturnNonFiskalKktCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return print(); });
}

QFuture<FlowResult> ReturnNonFiskalKktCommand::down()
{
    ZT_LOG(QStringLiteral("ReturnNonFiskalKktCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return takeBack(); });
}

int ReturnNonFiskalKktCommand::unitPrice(int totalAmount, double quantity)
{
    // A line without a quantity has no unit price to divide out: it costs its amount.
    if (quantity == 0.0)
        return totalAmount;
    return int(double(totalAmount) / quantity);
}

QList<Kkt::PaymentItem> ReturnNonFiskalKktCommand::createPayments() const
{
    const QList<int> cash = logicService->paymentType(0).paymentTypesId(QStringLiteral("cash")).result();
    QList<Kkt::PaymentItem> lines;
    for (const ReceiptPayment &payment : logicService->receipt(m_returnReceipt.uuid).listPayment().result()) {
        Kkt::PaymentItem line;
        line.type = cash.contains(payment.payment_type_id) ? Kkt::PaymentItem::Cash : Kkt::PaymentItem::Electronic;
        line.sum = payment.amount;
        lines.append(line);
    }
    return lines;
}

QList<Kkt::ReceiptItem> ReturnNonFiskalKktCommand::receiptLines() const
{
    const bool byIntegrator = env->docsInBoxConfig.value().isEnabledMarking(m_returnReceipt.legal_entity_id);
    QList<Kkt::ReceiptItem> lines;
    for (const ReceiptItem &item : logicService->receipt(m_returnReceipt.uuid).items().result()) {
        if (const auto line = NonFiskalKktCommand::printedLine(logicService, item, byIntegrator,
                                                               &ReturnNonFiskalKktCommand::unitPrice))
            lines.append(*line);
    }
    return lines;
}

FlowResult ReturnNonFiskalKktCommand::print()
{
    ZT_SCOPE("print");
    const Receipt base = logicService->receipt(m_baseUuid).receipt().result();
    if (m_baseUuid.isEmpty() || base.uuid.isEmpty())
        return {QJSValue(noReceiptText())};
    if (logicService->order(base.order_uuid).order().result().uuid.isEmpty())
        return {QJSValue(noOrderText())};
    m_returnReceipt = returnReceipt();
    nonFiskalPrint(createPayments());
    return {};
}

void ReturnNonFiskalKktCommand::nonFiskalPrint(const QList<Kkt::PaymentItem> &payments)
{
    const QList<Kkt::ReceiptItem> lines = receiptLines();
    const int number = logicService->shift(QString()).numberReceipt(m_returnReceipt.uuid).result();
    const QString inn = env->legalEntityModel.byId(m_returnReceipt.legal_entity_id).inn;
    auto document = QSharedPointer<Printing::FakeFiscalDocument>::create(true, number, inn, lines, payments, env);
    if (printService && printService->getPrintFactory() && printService->getPrintFactory()->canPrintDoc(document)) {
        document->init().waitForFinished();
        try {
            QFuture<void> printing = printService->print(document);
            // From here the customer may hold the paper: nothing is taken back.
            m_passed = true;
            printing.onFailed([](const AppException &e) {
                ZT_LOG(QStringLiteral("non-fiscal return receipt not printed: %1 %2").arg(e.message(), e.description()),
                       "nonFiskalPrint", Logger::Warning);
            });
        } catch (const PrintingException &e) {
            // No printer configured at all is no failure of the return, as no printer taking the copy is not.
            if (e.code() != PrintingException::SettingsNotFound)
                throw;
            ZT_LOG(QStringLiteral("non-fiscal return receipt: no printer configured"), "nonFiskalPrint",
                   Logger::Warning);
        }
        CrashPoint::hit(QStringLiteral("printed:") + getName());
    }

    Receipt receipt = m_returnReceipt;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    receipt.set_is_printed(true);
    receipt.set_is_paid(true);
    receipt.set_closed_at(now);
    receipt.set_updated_at(now);
    CommandTransaction transaction;
    env->receiptModel.insert(receipt).waitForFinished();
    transaction.commit();
    m_returnReceipt = receipt;
}

FlowResult ReturnNonFiskalKktCommand::takeBack()
{
    if (m_returnReceipt.uuid.isEmpty())
        return {};
    Receipt receipt = logicService->receipt(m_returnReceipt.uuid).receipt().result();
    if (receipt.uuid.isEmpty())
        return {};
    receipt.set_is_printed(false);
    receipt.set_is_paid(false);
    receipt.set_closed_at(0);
    receipt.set_updated_at(QDateTime::currentSecsSinceEpoch());
    CommandTransaction transaction;
    env->receiptModel.insert(receipt).waitForFinished();
    transaction.commit();
    return {};
}
