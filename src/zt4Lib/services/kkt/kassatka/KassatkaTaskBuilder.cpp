#include "KassatkaTaskBuilder.h"

#include "KassatkaTextLine.h"
#include "core/Money.h"
#include "records/Receipt.h"
#include "services/kkt/base/CheckKmTask.h"
#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/PrintTask.h"
#include "services/kkt/base/SellTask.h"
#include "services/printing/AbstractPrintableDocument.h"
#include "services/printing/Primitive.h"

#include <QDate>

#include <cmath>

namespace Kassatka {

namespace {

const QString kPassword = QStringLiteral("Password");
const QString kRequests = QStringLiteral("Requests");

// The six tax words whose VAT a correction reports, in the register's order.
const QStringList kCorrectionVatWords = {QStringLiteral("vat20"), QStringLiteral("vat10"), QStringLiteral("vat0"),
                                         QStringLiteral("no"),    QStringLiteral("vat120"), QStringLiteral("vat110")};

QJsonObject dateObject(const QDate &date)
{
    return {{QStringLiteral("Day"), date.day()}, {QStringLiteral("Month"), date.month()}, {QStringLiteral("Year"), date.year()}};
}

QJsonObject timeObject(const QTime &time)
{
    return {{QStringLiteral("Hour"), time.hour()}, {QStringLiteral("Minute"), time.minute()}, {QStringLiteral("Second"), time.second()}};
}

QJsonObject industryDate(int day, int month, int shortYear)
{
    return {{QStringLiteral("Day"), day}, {QStringLiteral("Month"), month}, {QStringLiteral("Year"), shortYear}};
}

} // namespace

TaskBuilder::TaskBuilder(int operatorPassword, int adminPassword)
    : m_operatorPassword(operatorPassword)
    , m_adminPassword(adminPassword)
    , m_taxIds{{QStringLiteral("vat20"), 1},  {QStringLiteral("vat10"), 2},  {QStringLiteral("vat0"), 3},
               {QStringLiteral("no"), 4},     {QStringLiteral("vat120"), 5}, {QStringLiteral("vat110"), 6},
               {QStringLiteral("vat5"), 7},   {QStringLiteral("vat7"), 8},   {QStringLiteral("vat105"), 9},
               {QStringLiteral("vat107"), 10}}
    // Prices include VAT, so every rate is taken out of the gross sum.
    , m_vatRates{{QStringLiteral("vat20"), 20.0 / 120.0 * 100.0}, {QStringLiteral("vat10"), 10.0 / 110.0 * 100.0},
                 {QStringLiteral("vat120"), 20.0 / 120.0 * 100.0}, {QStringLiteral("vat110"), 10.0 / 110.0 * 100.0},
                 {QStringLiteral("vat0"), 0.0},                     {QStringLiteral("no"), 0.0}}
    , m_taxModes{{QStringLiteral("osn"), 1},
                 {QStringLiteral("usn_income"), 2},
                 {QStringLiteral("usn_income_outcome"), 4},
                 {QStringLiteral("esn"), 16},
                 {QStringLiteral("patent"), 32}}
    , m_units{{796, 0}, {163, 10}, {166, 11}, {168, 12}, {4, 20},   {5, 21},  {6, 22},
              {51, 30}, {53, 31},  {55, 32},  {112, 41}, {111, 40}, {0, 255}}
{
}

TaskBuilder::Command TaskBuilder::fromITask(const QSharedPointer<Kkt::ITask> &task, int width) const
{
    if (!task)
        return {};
    switch (task->type) {
    case Kkt::ITask::OpenShift:
        return _openShift();
    case Kkt::ITask::CloseShift:
        return _closeShift();
    case Kkt::ITask::XReport:
        return _xReport();
    case Kkt::ITask::SyncDataTime:
        return _setDateTime(QDateTime::currentDateTime());
    case Kkt::ITask::OpenCashDraw:
        return _openCashDrawer();
    case Kkt::ITask::Print:
        return _print(*task.staticCast<Kkt::PrintTask>());
    case Kkt::ITask::Sell:
        return _sell(task.staticCast<Kkt::SellTask>().data(), width);
    case Kkt::ITask::CheckKm: {
        const auto check = task.staticCast<Kkt::CheckKmTask>();
        return beginMarkingCodeValidation(check->code, check->status);
    }
    case Kkt::ITask::ClearKmBuffer:
        return _clearMarkingCodeValidationResult();
    case Kkt::ITask::Custom:
        return _custom(task.staticCast<Kkt::CustomTask>().data());
    default:
        return {};
    }
}

TaskBuilder::Command TaskBuilder::_openShift() const
{
    return {QStringLiteral("OpenTurn"), QJsonObject{{kPassword, m_operatorPassword}}};
}

TaskBuilder::Command TaskBuilder::_closeShift() const
{
    return {QStringLiteral("CloseTurn"), QJsonObject{{kPassword, m_operatorPassword}}};
}

TaskBuilder::Command TaskBuilder::_xReport() const
{
    return {QStringLiteral("StateReport"), QJsonObject{{kPassword, m_adminPassword}}};
}

TaskBuilder::Command TaskBuilder::_openCashDrawer() const
{
    return {QStringLiteral("CashDrawer"),
            QJsonObject{{kPassword, m_adminPassword}, {QStringLiteral("Pin"), 1}, {QStringLiteral("Duration"), 15}}};
}

TaskBuilder::Command TaskBuilder::declineMarkingCode() const
{
    return {QStringLiteral("ClearMarkingCodes"), QJsonObject{{kPassword, m_adminPassword}}};
}

QJsonObject TaskBuilder::buildDate(const QDateTime &at) const
{
    return {{QStringLiteral("Path"), QStringLiteral("/fr/api/v2/PrepareDate")},
            {QStringLiteral("Request"), QJsonObject{{kPassword, m_adminPassword}, {QStringLiteral("Date"), dateObject(at.date())}}}};
}

QJsonObject TaskBuilder::buildTime(const QDateTime &at) const
{
    return {{QStringLiteral("Path"), QStringLiteral("/fr/api/v2/PrepareTime")},
            {QStringLiteral("Request"), QJsonObject{{kPassword, m_adminPassword}, {QStringLiteral("Time"), timeObject(at.time())}}}};
}

QJsonObject TaskBuilder::confirmDateTime(const QDateTime &at) const
{
    return {{QStringLiteral("Path"), QStringLiteral("/fr/api/v2/ConfirmDate")},
            {QStringLiteral("Request"), QJsonObject{{kPassword, m_adminPassword},
                                                    {QStringLiteral("Date"), dateObject(at.date())},
                                                    {QStringLiteral("Time"), timeObject(at.time())}}}};
}

TaskBuilder::Command TaskBuilder::_setDateTime(const QDateTime &at) const
{
    return {QStringLiteral("Batch"), QJsonObject{{kRequests, QJsonArray{buildDate(at), buildTime(at), confirmDateTime(at)}}}};
}

TaskBuilder::Command TaskBuilder::_print(const Kkt::PrintTask &task) const
{
    QJsonArray requests;
    if (task.printMode == Kkt::PrintTask::AsPrimitives && task.document)
        requests = buildPrimitivies(task.document->primitives(), task.width);
    return {QStringLiteral("Batch"), QJsonObject{{kRequests, requests}}};
}

QJsonArray TaskBuilder::buildPrimitivies(const QList<Printing::Primitive *> &primitives, int width) const
{
    Q_UNUSED(width)
    QJsonArray lines;
    for (const Printing::Primitive *primitive : primitives) {
        if (primitive && primitive->type == Printing::Primitive::LineKind)
            lines.append(TextLine().fill('_').string());
    }
    return lines;
}

TaskBuilder::Command TaskBuilder::beginMarkingCodeValidation(const QByteArray &code,
                                                             Kkt::ITask::EstimatedKmStatus status) const
{
    const int documentType = status == Kkt::ITask::PieceReturn ? 2 : 0;
    const QJsonObject line{{QStringLiteral("Qty"), 1000},
                           {QStringLiteral("Unit"), 0},
                           {QStringLiteral("DocumentType"), documentType},
                           {QStringLiteral("MarkingCode"), QString::fromUtf8(code)}};
    return {QStringLiteral("PrepareMarkingCodes"), QJsonObject{{kPassword, m_adminPassword},
                                                               {QStringLiteral("CleanMarkingCodesId"), false},
                                                               {QStringLiteral("MarkingCodes"), QJsonArray{line}}}};
}

TaskBuilder::Command TaskBuilder::_custom(Kkt::CustomTask *task) const
{
    QJsonObject body = task->body.toObject();
    body.insert(kPassword, m_adminPassword);
    return {task->name, body};
}

TaskBuilder::Command TaskBuilder::_sell(Kkt::SellTask *task, int width) const
{
    int documentType = 0;
    bool correction = false;
    if (task->receipt.type == Receipt::TYPE_RETURN) {
        documentType = 2;
        correction = task->receipt.waiting_correction;
    } else if (task->receipt.type == Receipt::TYPE_FULL) {
        correction = task->receipt.waiting_correction;
    }

    VatSums vat;
    QJsonArray lines;
    const qsizetype count = task->items.size();
    for (qsizetype i = 0; i < count; ++i) {
        const Kkt::IItem *entry = task->items.at(i);
        if (!entry || entry->type != Kkt::IItem::ReceiptItemKind)
            continue;
        const auto *line = static_cast<const Kkt::ReceiptItem *>(entry);
        lines.append(buildItem(line, line, task, width, i == 0, i == count - 1, vat));
    }

    QJsonObject body;
    body.insert(QStringLiteral("Lines"), lines);
    body.insert(kPassword, m_operatorPassword);
    body.insert(QStringLiteral("DocumentType"), documentType);

    // Several payments of one kind go as their sum.
    qint64 cash = 0, nonCash = 0, advance = 0, credit = 0;
    bool hasCash = false, hasNonCash = false, hasAdvance = false, hasCredit = false;
    for (const Kkt::PaymentItem &payment : task->payments) {
        switch (payment.type) {
        case Kkt::PaymentItem::Cash:
            cash += payment.sum;
            hasCash = true;
            break;
        case Kkt::PaymentItem::Electronic:
            nonCash += payment.sum;
            hasNonCash = true;
            break;
        case Kkt::PaymentItem::Advance:
            advance += payment.sum;
            hasAdvance = true;
            break;
        case Kkt::PaymentItem::Credit:
            credit += payment.sum;
            hasCredit = true;
            break;
        default:
            break;
        }
    }
    if (hasCash)
        body.insert(QStringLiteral("Cash"), double(cash));
    if (hasNonCash)
        body.insert(QStringLiteral("NonCash"), QJsonArray{double(nonCash)});
    if (hasAdvance)
        body.insert(QStringLiteral("AdvancePayment"), double(advance));
    if (hasCredit)
        body.insert(QStringLiteral("Credit"), double(credit));

    body.insert(QStringLiteral("TaxMode"), m_taxModes.value(task->receipt.taxation, 0));
    body.insert(QStringLiteral("Person"), QStringLiteral("%1 %2 %3")
                                              .arg(task->cashier.lastname, task->cashier.firstname, task->cashier.patronymic)
                                              .trimmed());
    body.insert(QStringLiteral("PersonINN"), task->cashier.inn);

    if (correction) {
        const QDate today = QDate::currentDate();
        QJsonArray taxes;
        for (const QString &word : kCorrectionVatWords)
            taxes.append(double(vat.value(word)));
        const QString stamp = today.toString(QStringLiteral("yyyy.MM.dd"));
        body.insert(QStringLiteral("Correction"), true);
        body.insert(QStringLiteral("CorrectionType"), 0);
        body.insert(QStringLiteral("Tax"), taxes);
        body.insert(QStringLiteral("Reason"), QJsonObject{{QStringLiteral("Name"), stamp},
                                                          {QStringLiteral("Number"), stamp},
                                                          {QStringLiteral("Date"), dateObject(today)}});
    }
    if (!task->isPrint)
        body.insert(QStringLiteral("FullResponse"), true);

    QString phoneOrEmail;
    if (!task->email.isEmpty())
        phoneOrEmail = task->email;
    if (!task->phone.isEmpty())
        phoneOrEmail = task->phone;
    if (!phoneOrEmail.isEmpty())
        body.insert(QStringLiteral("PhoneOrEmail"), phoneOrEmail);

    return {QStringLiteral("Complex"), body};
}

QJsonObject TaskBuilder::buildItem(const Kkt::ReceiptItem *line, const Kkt::IItem *requisite, Kkt::SellTask *task,
                                   int width, bool leadingText, bool trailingText, VatSums &vat) const
{
    QJsonObject item;
    item.insert(QStringLiteral("Qty"), line->quantity * 1000);
    // Whole kopecks: roubles times 100 in floating point gives 28.999... for 29.
    item.insert(QStringLiteral("Price"), std::round(Money::toDecimal(line->price) * 100));
    item.insert(QStringLiteral("TaxId"), m_taxIds.value(line->vat, 0));
    item.insert(QStringLiteral("Description"), line->name);
    item.insert(QStringLiteral("LineAttribute"), line->paymentObject <= 16 ? line->paymentObject : 1);
    item.insert(QStringLiteral("PayAttribute"), 1);
    item.insert(QStringLiteral("Unit"), m_units.value(line->measurementCode, 255));

    const auto rate = m_vatRates.constFind(line->vat);
    if (rate != m_vatRates.constEnd()) {
        const double sum = std::round(Money::toDecimal(qint64(double(line->price) * line->quantity * 100)));
        vat[line->vat] += qint64(std::round(sum * rate.value() / 100));
    }

    if (requisite && requisite->type == Kkt::IItem::AttributeItemKind)
        item.insert(QStringLiteral("AdditionalRequisite"), static_cast<const Kkt::AttributeItem *>(requisite)->value);
    if (!line->markcode.isEmpty())
        item.insert(QStringLiteral("MarkingCode"), line->markcode);
    if (leadingText)
        item.insert(QStringLiteral("PreText"), buildPrimitivies(task->preItems, width));
    if (trailingText)
        item.insert(QStringLiteral("PostText"), buildPrimitivies(task->postItems, width));

    if (line->isMarkingByIntegrator) {
        item.insert(QStringLiteral("IndustryProps"),
                    QJsonArray{QJsonObject{{QStringLiteral("Id"), QStringLiteral("048")},
                                           {QStringLiteral("Number"), QStringLiteral("597")},
                                           {QStringLiteral("Value"), QStringLiteral("mode=horeca")},
                                           {QStringLiteral("Date"), industryDate(29, 12, 22)}}});
    } else {
        const QString attribute = line->industryAttribute();
        if (!attribute.isEmpty()) {
            item.insert(QStringLiteral("IndustryProps"),
                        QJsonArray{QJsonObject{{QStringLiteral("Id"), QStringLiteral("030")},
                                               {QStringLiteral("Number"), QStringLiteral("1944")},
                                               {QStringLiteral("Value"), attribute},
                                               {QStringLiteral("Date"), industryDate(23, 11, 23)}}});
        }
    }
    return item;
}

} // namespace Kassatka
