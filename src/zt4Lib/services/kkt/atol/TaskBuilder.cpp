#include "TaskBuilder.h"

#include "ImageLine.h"
#include "Table.h"
#include "TextBlock.h"
#include "TextLine.h"

#include "core/Money.h"
#include "services/kkt/base/CashInTask.h"
#include "services/kkt/base/CashOutTask.h"
#include "services/kkt/base/CheckKmTask.h"
#include "services/kkt/base/CloseShiftTask.h"
#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/OpenShiftTask.h"
#include "services/kkt/base/PrintTask.h"
#include "services/kkt/base/SellTask.h"
#include "services/kkt/base/XReportTask.h"
#include "services/printing/Image.h"
#include "services/printing/Table.h"
#include "services/printing/Text.h"

namespace Atol {

namespace {

const QString kType = QStringLiteral("type");

QJsonObject typed(const QString &type)
{
    return QJsonObject{{kType, type}};
}

QJsonObject withOperator(const QString &type, const QString &name, const QString &inn)
{
    return QJsonObject{
        {kType, type},
        {QStringLiteral("operator"), QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("vatin"), inn}}},
    };
}

} // namespace

TaskBuilder::TaskBuilder(std::function<QDateTime()> now)
    : m_now(std::move(now))
    , m_taxTypes{
          {QStringLiteral("no"), QStringLiteral("none")},
          {QStringLiteral("vat110"), QStringLiteral("vat110")},
          {QStringLiteral("vat0"), QStringLiteral("vat0")},
          {QStringLiteral("vat5"), QStringLiteral("vat5")},
          {QStringLiteral("vat7"), QStringLiteral("vat7")},
          {QStringLiteral("vat10"), QStringLiteral("vat10")},
          {QStringLiteral("vat20"), QStringLiteral("vat20")},
          {QStringLiteral("vat105"), QStringLiteral("vat105")},
          {QStringLiteral("vat107"), QStringLiteral("vat107")},
          {QStringLiteral("vat120"), QStringLiteral("vat120")},
      }
    , m_taxationTypes{
          {QStringLiteral("osn"), QStringLiteral("osn")},
          {QStringLiteral("usn_income"), QStringLiteral("usnIncome")},
          {QStringLiteral("usn_income_outcome"), QStringLiteral("usnIncomeOutcome")},
          {QStringLiteral("esn"), QStringLiteral("esn")},
          {QStringLiteral("patent"), QStringLiteral("patent")},
      }
    , m_measurementUnits{
          {796, QStringLiteral("piece")},
          {163, QStringLiteral("gram")},
          {166, QStringLiteral("kilogram")},
          {168, QStringLiteral("ton")},
          {4, QStringLiteral("centimeter")},
          {5, QStringLiteral("decimeter")},
          {6, QStringLiteral("meter")},
          {51, QStringLiteral("squareCentimeter")},
          {53, QStringLiteral("squareDecimeter")},
          {55, QStringLiteral("squareMeter")},
          {112, QStringLiteral("liter")},
          {111, QStringLiteral("milliliter")},
          {0, QStringLiteral("otherUnits")},
      }
    , m_estimatedStatuses{
          {Kkt::ITask::PieceSold, QStringLiteral("itemPieceSold")},
          {Kkt::ITask::DryForSale, QStringLiteral("itemDryForSale")},
          {Kkt::ITask::PieceReturn, QStringLiteral("itemPieceReturn")},
          {Kkt::ITask::DryReturn, QStringLiteral("itemDryReturn")},
          {Kkt::ITask::PieceForSale, QStringLiteral("itemPieceForSale")},
          {Kkt::ITask::DrySold, QStringLiteral("itemDrySold")},
          {Kkt::ITask::StatusUnchanged, QStringLiteral("itemStatusUnchanged")},
      }
    , m_receiptTypes{
          {Kkt::PaymentOperation::Sell, QStringLiteral("sell")},
          {Kkt::PaymentOperation::Buy, QStringLiteral("buy")},
          {Kkt::PaymentOperation::SellReturn, QStringLiteral("sellReturn")},
          {Kkt::PaymentOperation::BuyReturn, QStringLiteral("buyReturn")},
          {Kkt::PaymentOperation::SellCorrection, QStringLiteral("sellCorrection")},
          {Kkt::PaymentOperation::BuyCorrection, QStringLiteral("buyCorrection")},
          {Kkt::PaymentOperation::SellReturnCorrection, QStringLiteral("sellReturnCorrection")},
          {Kkt::PaymentOperation::BuyReturnCorrection, QStringLiteral("buyReturnCorrection")},
      }
{
}

QDateTime TaskBuilder::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

QJsonObject TaskBuilder::fromITask(const QSharedPointer<Kkt::ITask> &task, int lineWidthPix) const
{
    if (!task)
        return QJsonObject();
    switch (task->type) {
    case Kkt::ITask::OpenShift: {
        const auto *t = static_cast<const Kkt::OpenShiftTask *>(task.data());
        return _openShift(t->operatorName, t->operatorInn);
    }
    case Kkt::ITask::CloseShift: {
        const auto *t = static_cast<const Kkt::CloseShiftTask *>(task.data());
        return _closeShift(t->operatorName, t->operatorInn);
    }
    case Kkt::ITask::CashIn: {
        const auto *t = static_cast<const Kkt::CashInTask *>(task.data());
        return _cashIn(t->sum, t->operatorName, t->operatorInn);
    }
    case Kkt::ITask::CashOut: {
        const auto *t = static_cast<const Kkt::CashOutTask *>(task.data());
        return _cashOut(t->sum, t->operatorName, t->operatorInn);
    }
    case Kkt::ITask::XReport: {
        const auto *t = static_cast<const Kkt::XReportTask *>(task.data());
        return _xReport(t->operatorName, t->operatorInn);
    }
    case Kkt::ITask::SyncDataTime:
        return _setDateTime(now());
    case Kkt::ITask::OpenCashDraw:
        return _openCashDrawer();
    case Kkt::ITask::Print:
        return _print(*static_cast<const Kkt::PrintTask *>(task.data()));
    case Kkt::ITask::Sell:
        return _sell(*static_cast<const Kkt::SellTask *>(task.data()), lineWidthPix);
    case Kkt::ITask::CheckKm: {
        const auto *t = static_cast<const Kkt::CheckKmTask *>(task.data());
        return beginMarkingCodeValidation(t->code, t->status);
    }
    case Kkt::ITask::ClearKmBuffer:
        return _clearMarkingCodeValidationResult();
    case Kkt::ITask::CancelCheckKm:
        return _cancelMarkingCodeValidation();
    case Kkt::ITask::Custom:
        // Anything but an object has no driver task.
        return static_cast<const Kkt::CustomTask *>(task.data())->body.toObject();
    default:
        return QJsonObject();
    }
}

QJsonObject TaskBuilder::_openShift(const QString &name, const QString &inn) const
{
    return withOperator(QStringLiteral("openShift"), name, inn);
}

QJsonObject TaskBuilder::_closeShift(const QString &name, const QString &inn) const
{
    return withOperator(QStringLiteral("closeShift"), name, inn);
}

QJsonObject TaskBuilder::_xReport(const QString &name, const QString &inn) const
{
    return withOperator(QStringLiteral("reportX"), name, inn);
}

QJsonObject TaskBuilder::_cashIn(int sum, const QString &name, const QString &inn) const
{
    // The kopecks travel too: a deposit of 1500.50 is not one of 1500.
    QJsonObject task = withOperator(QStringLiteral("cashIn"), name, inn);
    task.insert(QStringLiteral("cashSum"), Money::toDecimal(sum));
    return task;
}

QJsonObject TaskBuilder::_cashOut(int sum, const QString &name, const QString &inn) const
{
    QJsonObject task = withOperator(QStringLiteral("cashOut"), name, inn);
    task.insert(QStringLiteral("cashSum"), Money::toDecimal(sum));
    return task;
}

QJsonObject TaskBuilder::_setDateTime(const QDateTime &dateTime) const
{
    return QJsonObject{
        {kType, QStringLiteral("setDateTime")},
        {QStringLiteral("dateTime"), dateTime.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"))},
    };
}

QJsonObject TaskBuilder::_openCashDrawer() const
{
    return typed(QStringLiteral("openCashDrawer"));
}

QJsonObject TaskBuilder::_clearMarkingCodeValidationResult() const
{
    return typed(QStringLiteral("clearMarkingCodeValidationResult"));
}

QJsonObject TaskBuilder::_cancelMarkingCodeValidation() const
{
    return typed(QStringLiteral("cancelMarkingCodeValidation"));
}

QJsonObject TaskBuilder::beginMarkingCodeValidation(const QByteArray &code, Kkt::ITask::EstimatedKmStatus status) const
{
    return QJsonObject{
        {kType, QStringLiteral("beginMarkingCodeValidation")},
        {QStringLiteral("params"),
         QJsonObject{
             {QStringLiteral("imcType"), QStringLiteral("auto")},
             // Group separators stay in the code as they were scanned.
             {QStringLiteral("imc"), QString::fromUtf8(code)},
             {QStringLiteral("itemEstimatedStatus"), m_estimatedStatuses.value(status, QStringLiteral("itemStatusUnchanged"))},
             {QStringLiteral("imcModeProcessing"), 0},
         }},
    };
}

QJsonObject TaskBuilder::getMarkingCodeValidationStatus() const
{
    return typed(QStringLiteral("getMarkingCodeValidationStatus"));
}

QJsonObject TaskBuilder::acceptMarkingCode() const
{
    return typed(QStringLiteral("acceptMarkingCode"));
}

QJsonObject TaskBuilder::declineMarkingCode() const
{
    return typed(QStringLiteral("declineMarkingCode"));
}

QString TaskBuilder::unitName(int code) const
{
    return m_measurementUnits.value(code, QStringLiteral("otherUnits"));
}

bool TaskBuilder::isCorrection(Kkt::PaymentOperation operation)
{
    return operation >= Kkt::PaymentOperation::SellCorrection && operation <= Kkt::PaymentOperation::BuyReturnCorrection;
}

int TaskBuilder::estimateStatus(Kkt::PaymentOperation operation, const Kkt::ReceiptItem &) const
{
    switch (operation) {
    case Kkt::PaymentOperation::Sell:
    case Kkt::PaymentOperation::SellCorrection:
        return 1;
    case Kkt::PaymentOperation::SellReturn:
    case Kkt::PaymentOperation::SellReturnCorrection:
        return 3;
    default:
        return 255;
    }
}

QJsonObject TaskBuilder::buildItems(const Kkt::ReceiptItem &item, Kkt::PaymentOperation operation) const
{
    const bool marked = !item.markcode.isEmpty();
    int paymentObject = item.paymentObject;
    // Without a code a marked-goods object would be refused; it sells as the unmarked one.
    if (!marked && paymentObject == 33)
        paymentObject = 32;
    else if (!marked && paymentObject == 31)
        paymentObject = 30;

    QJsonObject position{
        {kType, QStringLiteral("position")},
        {QStringLiteral("name"), item.name},
        {QStringLiteral("price"), Money::toDecimal(item.price)},
        {QStringLiteral("quantity"), item.quantity},
        {QStringLiteral("amount"), Money::toDecimal(item.total)},
        {QStringLiteral("infoDiscountAmount"), Money::toDecimal(item.totalDiscount)},
        {QStringLiteral("piece"), item.isBulk},
        {QStringLiteral("tax"), QJsonObject{{kType, m_taxTypes.value(item.vat)}}},
        {QStringLiteral("measurementUnit"), unitName(item.measurementCode)},
        {QStringLiteral("paymentMethod"), QStringLiteral("fullPayment")},
        {QStringLiteral("paymentObject"), QString::number(paymentObject)},
    };

    if (marked) {
        position.insert(QStringLiteral("imcParams"),
                        QJsonObject{
                            {QStringLiteral("imcType"), QStringLiteral("auto")},
                            {QStringLiteral("imc"), item.markcode},
                            {QStringLiteral("imcModeProcessing"), 0},
                            {QStringLiteral("itemEstimatedStatus"), estimateStatus(operation, item)},
                            {QStringLiteral("itemQuantity"), item.quantity},
                            {QStringLiteral("itemUnits"), unitName(item.measurementCode)},
                        });
    }

    QJsonObject industry;
    if (item.isMarkingByIntegrator) {
        industry = QJsonObject{
            {QStringLiteral("fois"), QStringLiteral("048")},
            {QStringLiteral("date"), QStringLiteral("2022.12.29")},
            {QStringLiteral("number"), QStringLiteral("597")},
            {QStringLiteral("industryAttribute"), QStringLiteral("mode=horeca")},
        };
    } else if (marked) {
        const QString permit = item.industryAttribute();
        if (!permit.isEmpty()) {
            industry = QJsonObject{
                {QStringLiteral("fois"), QStringLiteral("030")},
                {QStringLiteral("date"), QStringLiteral("2023.11.23")},
                {QStringLiteral("number"), QStringLiteral("1944")},
                {QStringLiteral("industryAttribute"), permit},
            };
        }
    }
    if (!industry.isEmpty())
        position.insert(QStringLiteral("industryInfo"), QJsonArray{industry});
    return position;
}

QJsonObject TaskBuilder::buildAttributeItem(const Kkt::AttributeItem &item) const
{
    return QJsonObject{
        {kType, QStringLiteral("additionalAttribute")},
        {QStringLiteral("value"), item.value},
        {QStringLiteral("print"), item.print},
    };
}

QJsonObject TaskBuilder::_sell(const Kkt::SellTask &task, int lineWidthPix) const
{
    const Receipt &receipt = task.receipt;
    Kkt::PaymentOperation operation = Kkt::PaymentOperation::Sell;
    if (receipt.type == Receipt::TYPE_RETURN)
        operation = receipt.waiting_correction ? Kkt::PaymentOperation::SellReturnCorrection : Kkt::PaymentOperation::SellReturn;
    else if (receipt.type == Receipt::TYPE_FULL && receipt.waiting_correction)
        operation = Kkt::PaymentOperation::SellCorrection;

    QJsonArray items;
    qint64 total = 0;
    for (const Kkt::IItem *item : task.items) {
        if (item->type == Kkt::IItem::ReceiptItemKind) {
            const auto *line = static_cast<const Kkt::ReceiptItem *>(item);
            items.append(buildItems(*line, operation));
            total += line->total;
        } else if (item->type == Kkt::IItem::AttributeItemKind) {
            items.append(buildAttributeItem(*static_cast<const Kkt::AttributeItem *>(item)));
        }
    }

    QJsonArray payments;
    for (const Kkt::PaymentItem &payment : task.payments) {
        payments.append(QJsonObject{
            {kType, QString::number(payment.type)},
            {QStringLiteral("sum"), Money::toDecimal(payment.sum)},
        });
    }

    const User &cashier = task.cashier;
    QJsonObject sell{
        {kType, m_receiptTypes.value(operation)},
        {QStringLiteral("validateMarkingCodes"), false},
        {QStringLiteral("taxationType"), m_taxationTypes.value(receipt.taxation)},
        {QStringLiteral("operator"),
         QJsonObject{
             {QStringLiteral("name"), QStringLiteral("%1 %2 %3").arg(cashier.lastname, cashier.firstname, cashier.patronymic).trimmed()},
             {QStringLiteral("vatin"), cashier.inn},
         }},
        {QStringLiteral("electronically"), !task.isPrint},
        {QStringLiteral("items"), items},
        {QStringLiteral("preItems"), buildPrimitivies(task.preItems, lineWidthPix)},
        {QStringLiteral("postItems"), buildPrimitivies(task.postItems, lineWidthPix)},
        {QStringLiteral("payments"), payments},
        {QStringLiteral("total"), Money::toDecimal(total)},
    };
    if (operation == Kkt::PaymentOperation::SellCorrection || operation == Kkt::PaymentOperation::SellReturnCorrection) {
        sell.insert(QStringLiteral("correctionType"), QStringLiteral("self"));
        sell.insert(QStringLiteral("correctionBaseDate"), now().date().toString(QStringLiteral("yyyy.MM.dd")));
    }
    if (!task.email.isEmpty() || !task.phone.isEmpty())
        sell.insert(QStringLiteral("clientInfo"),
                    QJsonObject{{QStringLiteral("emailOrPhone"), task.email.isEmpty() ? task.phone : task.email}});
    return sell;
}

QJsonArray TaskBuilder::buildPrimitivies(const QList<Printing::Primitive *> &primitives, int widthPix) const
{
    QJsonArray items;
    for (const Printing::Primitive *primitive : primitives) {
        if (!primitive)
            continue;
        switch (primitive->type) {
        case Printing::Primitive::TextKind:
            items.append(TextBlock(*static_cast<const Printing::Text *>(primitive)).wrap(TextBlock::Words).font(0).toJSON());
            break;
        case Printing::Primitive::LineKind:
            // The register's own line length plays no part: 64 underscores.
            items.append(TextLine(false, false).fill('_').toJSON());
            break;
        case Printing::Primitive::TableKind:
            items.append(Table(*static_cast<const Printing::Table *>(primitive)).toJSON(widthPix));
            break;
        case Printing::Primitive::ImageKind:
            // Fitted to the element's own width, not the register's.
            items.append(ImageLine(*static_cast<const Printing::Image *>(primitive)).toJSON());
            break;
        default:
            break;
        }
    }
    return items;
}

QJsonObject TaskBuilder::_print(Kkt::PrintTask task) const
{
    QJsonArray items;
    if (task.document && task.printMode == Kkt::PrintTask::AsImage)
        items.append(ImageLine(task.document->asImage(task.width, QImage::Format_RGB16), task.width, Qt::AlignLeft).toJSON());
    else if (task.document)
        items = buildPrimitivies(task.document->primitives(), task.width);
    return QJsonObject{
        {kType, QStringLiteral("nonFiscal")},
        {QStringLiteral("ignoreNonFiscalPrintErrors"), false},
        {QStringLiteral("printFooter"), false},
        {QStringLiteral("items"), items},
    };
}

} // namespace Atol
