#include "FiscalKktService.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/TextException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "services/codecheck/CodeCheckService.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/atol/AtolAnswereParser.h"
#include "services/kkt/base/SellTask.h"
#include "services/kkt/kassatka/KassatkaAnswereParser.h"

#include <QThreadPool>
#include <QUuid>

#include <memory>

namespace {

const QString kOrderNumber = QStringLiteral("SELECT number FROM `order` WHERE uuid = ?");

// Null for a family whose answer nobody reads.
std::shared_ptr<const IKktAnswereParser> parserFor(Kkt::IDevice::DeviceType family)
{
    switch (family) {
    case Kkt::IDevice::AtolDevice:
        return std::make_shared<AtolAnswereParser>();
    case Kkt::IDevice::KassatkaDevice:
        return std::make_shared<KassatkaAnswereParser>();
    }
    return nullptr;
}

// Printed on the receipt: the number of the order the receipt belongs to.
QString orderNumberOf(const Receipt &receipt)
{
    QSqlQuery query = AsyncSQLQuery::execHere(kOrderNumber, {receipt.order_uuid});
    return query.next() ? QString::number(query.value(0).toInt()) : QString();
}

QString fiscalType(const Receipt &receipt, bool isReturn, bool isCorrection)
{
    if (isReturn)
        return isCorrection ? ReceiptFiscal::TYPE_SELL_RETURN_CORRECTION : ReceiptFiscal::TYPE_SELL_RETURN;
    return receipt.waiting_correction ? ReceiptFiscal::TYPE_SELL_CORRECTION : ReceiptFiscal::TYPE_SELL;
}

} // namespace

FiscalKktService::FiscalKktService(AppEnv *env, Kkt::AbstractService *kktService, CodeCheckService *codeCheckService,
                                   LogicService *logicService, QObject *parent)
    : IFiscalKktService(parent)
    , m_env(env)
    , m_kktService(kktService)
    , m_codeCheckService(codeCheckService)
    , m_logicService(logicService)
    , m_receiptFiscalModel(&env->receiptFiscalModel)
{
}

void FiscalKktService::run() {}

void FiscalKktService::stop() {}

VoidFuture FiscalKktService::standardSell(const Receipt &receipt, const QJsonObject &args)
{
    return fiscalise(receipt, Receipt(), args, false);
}

VoidFuture FiscalKktService::standardSellReturn(const Receipt &receipt, const Receipt &baseReceipt,
                                                const QJsonObject &args)
{
    return fiscalise(receipt, baseReceipt, args, true);
}

VoidFuture FiscalKktService::fiscalise(const Receipt &receipt, const Receipt &baseReceipt, const QJsonObject &args,
                                       bool isReturn)
{
    AppEnv *env = m_env;
    Kkt::AbstractService *kkt = m_kktService;
    CodeCheckService *codeCheck = m_codeCheckService;
    ReceiptFiscalModel *store = m_receiptFiscalModel;
    const auto task = QSharedPointer<Kkt::SellTask>::create();
    const int legalEntityId = receipt.legal_entity_id;
    const bool isCorrection = isReturn && args.value(QStringLiteral("isCorrection")).toBool(false);

    // The environment is read when the pool runs the work, not at the call.
    return PoolWork::run(QThreadPool::globalInstance(), [env, task, receipt, baseReceipt, args, isReturn] {
               ZT_SCOPE("fiscalise");
               task->cashier = env->user.value();
               task->receipt = receipt;
               task->baseReceipt = baseReceipt;
               task->phone = args.value(QStringLiteral("phone")).toString();
               task->email = args.value(QStringLiteral("email")).toString();
               if (env->pointConfig.value().is_print_order_number_on_fiscal)
                   task->orderNumber = orderNumberOf(receipt);
               if (!isReturn) {
                   task->isMarkingByIntegrator = env->docsInBoxConfig.value().isEnabledMarking(receipt.legal_entity_id);
                   task->isPrint = args.value(QStringLiteral("type")).toBool(false);
                   task->change = args.value(QStringLiteral("change")).toInt(0);
               }
           })
        .then([task] { return task->init(); })
        .unwrap()
        .then([task, codeCheck, legalEntityId] {
            const QList<QByteArray> codes = task->codes();
            return codes.isEmpty() ? QtFuture::makeReadyFuture() : codeCheck->acceptKmList(legalEntityId, codes);
        })
        .unwrap()
        .then([task, kkt, legalEntityId, isReturn, isCorrection] {
            // The register may leave the registry while it works: what the answer
            // needs is taken now. Without a register exec itself fails.
            std::shared_ptr<const IKktAnswereParser> parser;
            if (const Kkt::IDevice *device = kkt->kktByLegalEntity(legalEntityId)) {
                parser = parserFor(device->deviceType());
                // Refused before the register prints what could not be recorded.
                if (!parser || (isReturn && !device->isValid()))
                    throw TextException(QStringLiteral("Не удалось фискализировать чек"),
                                        QStringLiteral("ККТ %1 не поддерживается").arg(device->kktName()));
            }
            const QString receiptUuid = task->receipt.uuid;
            const QString type = fiscalType(task->receipt, isReturn, isCorrection);
            return kkt->exec(legalEntityId, task).then([parser, receiptUuid, type](const QJsonObject &answer) {
                if (!parser)
                    throw TextException(QStringLiteral("Не удалось фискализировать чек"),
                                        QStringLiteral("ККТ не выбран"));
                // An answer that holds no fiscal document fails here and stores nothing.
                const IKktAnswereParser::SellAnswer sell = parser->fiscalDocument(answer);
                ReceiptFiscal row;
                row.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                row.receipt_uuid = receiptUuid;
                row.type = type;
                row.kkt_doc_number = sell.documentNumber;
                row.kkt_doc_sign = sell.documentSign;
                row.kkt_receipt_number = sell.receiptNumber;
                // Both parsers answer kopecks.
                row.kkt_total = sell.total;
                row.kkt_shift_number = sell.shiftNumber;
                row.created_at = sell.dateTime;
                row.updated_at = sell.dateTime;
                return row;
            });
        })
        .unwrap()
        .then([store](ReceiptFiscal row) { return store->insert(&row); })
        .unwrap();
}
