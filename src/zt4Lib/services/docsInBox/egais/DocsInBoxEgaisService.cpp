#include "DocsInBoxEgaisService.h"

#include "DemoEgais.h"
#include "DocsInBoxCommon.h"
#include "DocsInBoxEgaisApi.h"
#include "DocsInBoxException.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/TextException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "records/Nomenclature.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "services/kkt/DemoRegisters.h"
#include "services/logic/LogicService.h"
#include "services/printing/IPrintFactory.h"
#include "services/printing/IPrintService.h"
#include "services/printing/documents/EgaisReceiptDocument.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <QUuid>

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A product is its recipe only when the nomenclature sells by recipe and the item has one.
bool byRecipe(const Nomenclature &nomenclature, int recipeId)
{
    return nomenclature.type == QLatin1String("recipe") && recipeId != 0;
}

DocsInBox newRow(const QString &operation, const QString &receiptUuid, int legalEntityId)
{
    DocsInBox row;
    row.uuid = newUuid();
    row.operation = operation;
    row.receipt_uuid = receiptUuid;
    row.legal_entity_id = legalEntityId;
    row.is_send = false;
    row.status = ReceiptItemEgaisStatus::PENDING_STATUS;
    row.created_at = QDateTime::currentMSecsSinceEpoch();
    row.updated_at = row.created_at;
    return row;
}

void logServiceError(const AppException &e, const char *function)
{
    Logger::debugInfo(QStringLiteral("\"Error: %1, %2\"").arg(e.message(), e.description()), ZT_FILE, function,
                      __LINE__, Logger::Warning);
}

// Codes that stop a payment: the malformed close and the integrator's final refusals.
bool refusesClose(int code)
{
    return code == 1000 || code == 400 || code == 401 || code == 406 || code == 500;
}

template <typename Work>
VoidFuture onPool(Work work)
{
    return PoolWork::run(QThreadPool::globalInstance(), std::move(work));
}

} // namespace

DocsInBoxEgaisService::DocsInBoxEgaisService(AppEnv *env, LogicService *logic, Printing::IPrintService *print,
                                             QObject *parent)
    : IDocsInBoxEgaisService(parent)
    , m_env(env)
    , m_outbox(&env->docsInBoxModel)
    , m_logic(logic)
    , m_print(print)
    , m_manager(&env->docsInBoxModel, &env->receiptItemModel, &env->syncModel, logic)
    , m_repeater(&m_manager, logic, &m_clients)
{
    // Reporting made or switched after the run (the back office's entry, the demo's once the legal
    // entities are listed) is followed at once, not at the next run.
    connect(&env->docsInBoxConfig, &PrivateEnvVariable::changed, this, [this] {
        if (m_running)
            run();
    });
}

DocsInBoxEgaisService::~DocsInBoxEgaisService()
{
    m_repeater.stop();
}

void DocsInBoxEgaisService::run()
{
    ZT_SCOPE("run");
    // The demonstration run reports to the integrator stand-in.
    if (!m_demoProvided && Kkt::DemoRegisters::requested(QCoreApplication::arguments())) {
        m_demoProvided = true;
        DemoEgais::provide(m_env, this);
    }
    m_running = true;
    initApis();
    const quint64 generation = ++m_generation;
    QFuture<QString> cleanup = m_outbox->removeOldEntity(1)
                                   .then([] { return QString(); })
                                   .onFailed([](const AppException &e) { return e.message(); })
                                   .onFailed([] { return AppException().message(); });
    AsyncSQLQuery::applyOnGuiThread(this, cleanup,
                                    [generation](DocsInBoxEgaisService *service, const QString &failure) {
                                        service->afterCleanup(generation, failure);
                                    });
}

void DocsInBoxEgaisService::afterCleanup(quint64 generation, const QString &failure)
{
    if (generation != m_generation.load())
        return;
    // A purge that failed only leaves old rows behind: reporting goes on.
    if (!failure.isEmpty())
        Q_EMIT push(PushType::Error, tr("Не удалось запустить сервис docxinbox: %1").arg(failure), false);
    if (m_clients.isEmpty())
        return;
    const int period = m_replayPeriodMs.load();
    m_repeater.start(period > 0 ? period : m_env->docsInBoxConfig.value().egaisReplayPeriodMs);
}

void DocsInBoxEgaisService::stop()
{
    m_running = false;
    ++m_generation;
    m_repeater.stop();
    m_clients.clear();
}

void DocsInBoxEgaisService::initApis()
{
    const DocsInBoxConfig config = m_env->docsInBoxConfig.value();
    // A legal entity switched off since the last run loses its client.
    m_clients.clear();
    for (auto it = config.instances.cbegin(); it != config.instances.cend(); ++it) {
        if (!it.value().is_egais_enabled)
            continue;
        DxbxHeader header;
        header.apiKey = it.value().token;
        header.systemCode = QStringLiteral("ZTOS");
        header.systemVersion = QStringLiteral("1.1");
        header.appName = QCoreApplication::applicationName();
        header.appVersion = m_env->appVersion.value();
        header.deviceName = m_env->terminalUuid.value();
        auto client = QSharedPointer<DocsInBoxEgaisApi>::create();
        client->init(header, it.value().url);
        m_clients.insert(it.key(), client);
    }
}

void DocsInBoxEgaisService::itemOperation(ItemCall call, const Nomenclature &nomenclature, const QString &itemUuid,
                                          const QString &receiptUuid)
{
    const Receipt receipt = m_logic->receipt(receiptUuid).receipt().result();
    const ReceiptItem item = m_logic->receiptItem(itemUuid).item().result();
    const DocsInBoxEgaisClients::Client client = m_clients.client(receipt.legal_entity_id);
    if (!client)
        return;
    try {
        const bool recipe = byRecipe(nomenclature, item.recipe_id);
        const DocsInBoxLogic outbox = m_logic->docsInBox(QString());
        static const QString kOperations[] = {DocsInBoxOperation::ADD_ITEM, DocsInBoxOperation::CHANGE_ITEM,
                                              DocsInBoxOperation::DELETE_ITEM};
        DocsInBox row = newRow(kOperations[int(call)], receiptUuid, receipt.legal_entity_id);
        row.receipt_item_uuid = itemUuid;
        row.nomenclature_id = nomenclature.id;
        if (call == ItemCall::Add)
            row.dxbx_item_uuid = newUuid();
        else
            row.dxbx_item_uuid = recipe ? outbox.byReceiptAndRecipe(receiptUuid, item.recipe_id).result()
                                        : outbox.byReceiptAndNomenclature(receiptUuid, nomenclature.id).result();
        if (call != ItemCall::Delete) {
            const QJsonObject figures = recipe ? outbox.dxbxItemsByRecipeId(receiptUuid, item.recipe_id).result()
                                               : outbox.dxbxItemsByNomenclatureId(receiptUuid, nomenclature.id).result();
            row.body = DocsInBoxCommon::bodyToStr(DocsInBoxCommon::dxbxItemFromJson(figures));
        }
        if (!item.uuid.isEmpty())
            DocsInBoxCommon::updateItem(item, &m_env->receiptItemModel, &m_env->syncModel,
                                        ReceiptItemEgaisStatus::PENDING_STATUS, QString());
        m_outbox->insert(row).waitForFinished();

        if (call == ItemCall::Add) {
            m_manager.addReceiptItem(client.data(), row);
            return;
        }
        const bool free = recipe
            ? outbox.allSendWithRecipe(receiptUuid, item.recipe_id, row.created_at, false).result()
            : outbox.allSendWithNomenclature(receiptUuid, nomenclature.id, row.created_at, false).result();
        // Held back behind an unsent operation of the product: the repeater sends it in order.
        if (!free)
            return;
        if (call == ItemCall::Change)
            m_manager.changeReceiptItem(client.data(), row);
        else
            m_manager.deleteReceiptItem(client.data(), row);
    } catch (const AppException &e) {
        throw TextException(e.message(), e.description());
    }
}

VoidFuture DocsInBoxEgaisService::addReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                                 const QString &receiptUuid)
{
    return onPool([this, nomenclature, itemUuid, receiptUuid] {
        itemOperation(ItemCall::Add, nomenclature, itemUuid, receiptUuid);
    });
}

VoidFuture DocsInBoxEgaisService::changeReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                                    const QString &receiptUuid)
{
    return onPool([this, nomenclature, itemUuid, receiptUuid] {
        itemOperation(ItemCall::Change, nomenclature, itemUuid, receiptUuid);
    });
}

VoidFuture DocsInBoxEgaisService::deleteReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                                    const QString &receiptUuid)
{
    return onPool([this, nomenclature, itemUuid, receiptUuid] {
        itemOperation(ItemCall::Delete, nomenclature, itemUuid, receiptUuid);
    });
}

void DocsInBoxEgaisService::sendDxbxInfoForCreateItem(const Nomenclature &nomenclature, const ReceiptItem &item)
{
    ZT_SCOPE("sendDxbxInfoForCreateItem");
    const DocsInBoxLogic outbox = m_logic->docsInBox(QString());
    // More than one live item of the product (this one included): it is already in the integrator's order.
    const bool reported = byRecipe(nomenclature, item.recipe_id)
        ? outbox.hasCountByRecipeId(item.receipt_uuid, item.recipe_id, 1).result()
        : outbox.hasCountByNomenclatureId(item.receipt_uuid, nomenclature.id, 1).result();
    itemOperation(reported ? ItemCall::Change : ItemCall::Add, nomenclature, item.uuid, item.receipt_uuid);
}

void DocsInBoxEgaisService::sendDxbxInfoForDeleteItem(const Nomenclature &nomenclature, const ReceiptItem &item)
{
    ZT_SCOPE("sendDxbxInfoForDeleteItem");
    const int recipeId = m_logic->receiptItem(item.uuid).item().result().recipe_id;
    const DocsInBoxLogic outbox = m_logic->docsInBox(QString());
    const bool remains = byRecipe(nomenclature, recipeId)
        ? outbox.hasCountByRecipeId(item.receipt_uuid, recipeId, 0).result()
        : outbox.hasCountByNomenclatureId(item.receipt_uuid, nomenclature.id, 0).result();
    itemOperation(remains ? ItemCall::Change : ItemCall::Delete, nomenclature, item.uuid, item.receipt_uuid);
}

void DocsInBoxEgaisService::sendDxbxInfoForReceipts(const QList<Receipt> &receipts, const QList<ReceiptItem> &items)
{
    ZT_SCOPE("sendDxbxInfoForReceipts");
    // A dish's stock item is read once, however many lines sell it.
    QHash<int, Nomenclature> byMenu;
    for (const Receipt &receipt : receipts) {
        // Each receipt is its own integrator order: a product in two receipts changes in both.
        QSet<int> recipes;
        QSet<int> nomenclatures;
        for (const ReceiptItem &item : items) {
            if (item.receipt_uuid != receipt.uuid)
                continue;
            auto known = byMenu.constFind(item.menu_id);
            if (known == byMenu.cend())
                known = byMenu.insert(item.menu_id, m_logic->menu(item.menu_id).nomenclature().result());
            const Nomenclature &nomenclature = *known;
            if (!nomenclature.isStrongAlcohol())
                continue;
            QSet<int> &handled = byRecipe(nomenclature, item.recipe_id) ? recipes : nomenclatures;
            const int product = byRecipe(nomenclature, item.recipe_id) ? item.recipe_id : nomenclature.id;
            if (handled.contains(product))
                continue;
            handled.insert(product);
            itemOperation(ItemCall::Change, nomenclature, item.uuid, item.receipt_uuid);
        }
    }
}

VoidFuture DocsInBoxEgaisService::closeOrder(const QString &receiptUuid, const QString &kktName)
{
    return onPool([this, receiptUuid, kktName] { closeOrderNow(receiptUuid, kktName); });
}

void DocsInBoxEgaisService::closeOrderNow(const QString &receiptUuid, const QString &cashMachine)
{
    ZT_SCOPE("closeOrder");
    const Receipt receipt = m_logic->receipt(receiptUuid).receipt().result();
    const DocsInBoxEgaisClients::Client client = m_clients.client(receipt.legal_entity_id);
    if (!client)
        return;
    QString url;
    try {
        if (cashMachine.isEmpty())
            throw DocsInBoxException(1000, QString());
        DocsInBox row = newRow(DocsInBoxOperation::CLOSE_ORDER, receiptUuid, receipt.legal_entity_id);
        row.receipt_identity_uuid = newUuid();
        const DocsInBoxLogic outbox = m_logic->docsInBox(QString());
        const int shiftNumber = m_env->generalShift.value().number;
        const int receiptNumber = m_logic->shift(QString()).numberReceipt(receiptUuid).result();
        const QList<DocsInBox> items = outbox.listForOrder(receiptUuid).result();
        row.body = QString::fromUtf8(
            QJsonDocument(DocsInBoxCommon::createBodyForOrder(row.receipt_identity_uuid, shiftNumber, receiptNumber,
                                                              cashMachine, items))
                .toJson(QJsonDocument::Compact));
        m_outbox->insert(row).waitForFinished();
        // Held back behind any unsent operation of the receipt: the repeater closes it later, without a slip.
        if (outbox.allSendWithRecipe(receiptUuid, 0, row.created_at, true).result())
            url = m_manager.closeOrder(client.data(), row);
    } catch (const DocsInBoxException &e) {
        if (refusesClose(e.code()))
            throw TextException(e.message(), e.description());
        return;
    } catch (const AppException &e) {
        logServiceError(e, "closeOrder");
        return;
    }
    if (!url.isEmpty())
        printSlip(url);
}

void DocsInBoxEgaisService::printSlip(const QString &url) const
{
    Printing::IPrintService *print = m_print;
    const AppEnv *env = m_env;
    if (!print)
        return;
    // Nothing waits for the slip and its failures change nothing in the close.
    // Built on the close's pool thread while a request's thread may end the
    // download at once: on a stand-in.
    PoolWork::over(DocsInBoxCommon::getHtmlReceiptFromUrl(url), [print, env](QFuture<QString> fetching) {
        return fetching
            .then([print, env](const QString &text) {
                if (text.isEmpty())
                    return;
                QSharedPointer<Printing::AbstractPrintableDocument> document =
                    QSharedPointer<Printing::EgaisReceiptDocument>::create(text, env);
                if (!print->getPrintFactory() || !print->getPrintFactory()->canPrintDoc(document))
                    return;
                document->init().waitForFinished();
                print->print(document).waitForFinished();
            })
            .onFailed([](const AppException &e) {
                Logger::debugInfo(QStringLiteral("EGAIS slip not printed: %1").arg(e.message()), ZT_FILE, "printSlip",
                                  __LINE__, Logger::Info);
            })
            .onFailed([] {});
    });
}

VoidFuture DocsInBoxEgaisService::deleteOrder(const QString &receiptUuid)
{
    return onPool([this, receiptUuid] { deleteOrderNow(receiptUuid); });
}

void DocsInBoxEgaisService::deleteOrderNow(const QString &receiptUuid)
{
    ZT_SCOPE("deleteOrder");
    const Receipt receipt = m_logic->receipt(receiptUuid).receipt().result();
    const DocsInBoxEgaisClients::Client client = m_clients.client(receipt.legal_entity_id);
    if (!client)
        return;
    try {
        DocsInBox row = newRow(DocsInBoxOperation::DELETE_ORDER, receiptUuid, receipt.legal_entity_id);
        m_outbox->insert(row).waitForFinished();
        if (m_logic->docsInBox(QString()).allSendWithRecipe(receiptUuid, 0, row.created_at, true).result())
            m_manager.deleteOrder(client.data(), row);
    } catch (const AppException &e) {
        logServiceError(e, "deleteOrder");
    }
}

VoidFuture DocsInBoxEgaisService::returnOrder(const QString &receiptUuid)
{
    return onPool([this, receiptUuid] { returnOrderNow(receiptUuid); });
}

void DocsInBoxEgaisService::returnOrderNow(const QString &receiptUuid)
{
    ZT_SCOPE("returnOrder");
    const Receipt receipt = m_logic->receipt(receiptUuid).receipt().result();
    const DocsInBoxEgaisClients::Client client = m_clients.client(receipt.legal_entity_id);
    if (!client)
        return;
    try {
        const DocsInBoxLogic outbox = m_logic->docsInBox(QString());
        if (!outbox.successClosed(receiptUuid).result())
            throw TextException(tr("Заказ не был закрыт (ЕГАИС)"), QString());
        DocsInBox row = newRow(DocsInBoxOperation::RETURN_ORDER, receiptUuid, receipt.legal_entity_id);
        m_outbox->insert(row).waitForFinished();
        if (outbox.allSendWithRecipe(receiptUuid, 0, row.created_at, true).result())
            m_manager.returnOrder(client.data(), row);
    } catch (const AppException &e) {
        logServiceError(e, "returnOrder");
    }
}
