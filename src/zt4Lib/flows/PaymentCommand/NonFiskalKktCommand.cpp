#include "NonFiskalKktCommand.h"

#include "CommandTransaction.h"
#include "PaymentOrderSteps.h"
#include "core/CrashPoint.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"
#include "services/printing/IPrintFactory.h"
#include "services/printing/IPrintService.h"
#include "services/printing/PrintingException.h"
#include "services/printing/documents/FakeFiscalDocument.h"

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>

#include <cmath>

NonFiskalKktCommand::NonFiskalKktCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_payment(args.value(QStringLiteral("payment")).toArray()),
      m_receiptUuid(args.value(QStringLiteral("receiptUuid")).toString())
{
}

QFuture<FlowResult> NonFiskalKktCommand::up()
{
    ZT_LOG(QStringLiteral("NonFiskalKktCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return print(); });
}

QFuture<FlowResult> NonFiskalKktCommand::down()
{
    ZT_LOG(QStringLiteral("NonFiskalKktCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return takeBack(); });
}

QList<Kkt::PaymentItem> NonFiskalKktCommand::paymentLines(const QJsonArray &payments)
{
    QList<Kkt::PaymentItem> lines;
    for (const QJsonValue &element : payments) {
        const QJsonObject payment = element.toObject();
        Kkt::PaymentItem line;
        line.type = payment.value(QStringLiteral("type")).toString() == QLatin1String("cash")
                        ? Kkt::PaymentItem::Cash
                        : Kkt::PaymentItem::Electronic;
        line.sum = payment.value(QStringLiteral("value")).toInt(0);
        lines.append(line);
    }
    return lines;
}

int NonFiskalKktCommand::unitPrice(int totalAmount, double quantity)
{
    // A line without a quantity has no unit price to divide out: it costs its amount.
    if (quantity == 0.0)
        return totalAmount;
    return int(std::round(double(float(totalAmount)) / quantity));
}

QList<Kkt::ReceiptItem> NonFiskalKktCommand::receiptLines(const QList<Receipt> &receipts) const
{
    const DocsInBoxConfig integrator = env->docsInBoxConfig.value();
    QList<Kkt::ReceiptItem> lines;
    for (const ReceiptItem &item : itemsToPay(hasFixedScope() ? QString() : m_receiptUuid)) {
        for (const Receipt &receipt : receipts) {
            if (item.receipt_uuid != receipt.uuid)
                continue;
            if (const auto line = printedLine(logicService, item, integrator.isEnabledMarking(receipt.legal_entity_id),
                                              &NonFiskalKktCommand::unitPrice))
                lines.append(*line);
        }
    }
    return lines;
}

FlowResult NonFiskalKktCommand::print()
{
    QList<Receipt> receipts = receiptsToPay(m_receiptUuid);
    for (const Receipt &receipt : std::as_const(receipts)) {
        // Writing back an empty record would create a row without a key.
        if (receipt.uuid.isEmpty())
            throw TextException(QObject::tr("Не удалось найти чек"), m_receiptUuid);
    }
    nonFiskalPrint(m_payment, receipts);
    return {};
}

void NonFiskalKktCommand::nonFiskalPrint(const QJsonArray &payments, QList<Receipt> &receipts)
{
    const QList<Kkt::PaymentItem> paymentItems = paymentLines(payments);
    const QList<Kkt::ReceiptItem> lines = receiptLines(receipts);
    int number = 1;
    QString inn;
    if (!receipts.isEmpty()) {
        number = logicService->shift(QString()).numberReceipt(receipts.first().uuid).result();
        inn = env->legalEntityModel.byId(receipts.first().legal_entity_id).inn;
    }
    auto document = QSharedPointer<Printing::FakeFiscalDocument>::create(false, number, inn, lines, paymentItems, env);
    if (printService && printService->getPrintFactory() &&
        printService->getPrintFactory()->canPrintDoc(document)) {
        document->init().waitForFinished();
        try {
            QFuture<void> printing = printService->print(document);
            // From here the customer may hold the paper: nothing is taken back.
            m_passed = true;
            printing.onFailed([](const AppException &e) {
                ZT_LOG(QStringLiteral("non-fiscal receipt not printed: %1 %2").arg(e.message(), e.description()),
                       "nonFiskalPrint", Logger::Warning);
            });
        } catch (const PrintingException &e) {
            // No printer configured at all is no failure of the sale, as no printer taking the copy is not.
            if (e.code() != PrintingException::SettingsNotFound)
                throw;
            ZT_LOG(QStringLiteral("non-fiscal receipt: no printer configured"), "nonFiskalPrint", Logger::Warning);
        }
        CrashPoint::hit(QStringLiteral("printed:") + getName());
    }

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (Receipt &receipt : receipts) {
        receipt.set_is_paid(true);
        receipt.set_closed_at(now);
        receipt.set_is_printed(true);
        receipt.set_updated_at(now);
    }
    {
        QList<Receipt> queued = receipts;
        for (Receipt &receipt : queued)
            receipt.markAllChanged();
        CommandTransaction transaction;
        env->receiptModel.insert(receipts).waitForFinished();
        if (m_passed)
            env->syncModel.insertV2(queued).waitForFinished();
        transaction.commit();
    }
    for (const Receipt &receipt : std::as_const(receipts))
        m_printed.append(receipt.uuid);
    PaymentOrderSteps::closeIfPaid(env, logicService, orderUuid());
}

FlowResult NonFiskalKktCommand::takeBack()
{
    PaymentOrderSteps::reopenIfClosed(env, logicService, orderUuid());
    // up() marked the receipts paid and closed under every schema, so the undo
    // takes that back under every schema too.
    QList<Receipt> receipts;
    for (const QString &uuid : std::as_const(m_printed)) {
        Receipt receipt = logicService->receipt(uuid).receipt().result();
        receipt.set_is_printed(false);
        receipt.set_is_paid(false);
        receipt.set_closed_at(0);
        receipt.set_updated_at(QDateTime::currentSecsSinceEpoch());
        receipts.append(receipt);
    }
    CommandTransaction transaction;
    env->receiptModel.insert(receipts).waitForFinished();
    transaction.commit();
    return {};
}

std::optional<Kkt::ReceiptItem> NonFiskalKktCommand::printedLine(LogicService *logic, const ReceiptItem &item,
                                                                 bool markingByIntegrator, int (*price)(int, double))
{
    QString recipeName;
    if (item.recipe_id != 0)
        recipeName = logic->recipe(item.recipe_id).recipe().result().name;
    const Menu menu = logic->menu(item.menu_id).menu().result();
    // A dish no longer on the menu has no name to print.
    if (menu.uuid.isEmpty())
        return std::nullopt;
    Kkt::ReceiptItem line;
    line.name = recipeName.isEmpty() ? menu.name : menu.name + QStringLiteral(",%1").arg(recipeName);
    line.total = item.total - item.expense_bonus;
    line.price = price(line.total, item.quantity);
    line.isBulk = menu.is_bulk;
    line.quantity = item.quantity;
    line.markcode = item.markcode;
    line.measurementCode = menu.measurement_code;
    line.measurement = menu.measurement;
    line.vat = menu.vat;
    line.menuPrice = item.menu_price;
    line.totalDiscount = item.discount_amount + item.discount_receipt;
    line.paymentObject = 0;
    line.isMarkingByIntegrator = markingByIntegrator;
    return line;
}
