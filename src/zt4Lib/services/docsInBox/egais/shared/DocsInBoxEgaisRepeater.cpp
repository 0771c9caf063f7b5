#include "DocsInBoxEgaisRepeater.h"

#include "DocsInBoxEgaisClients.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "records/Nomenclature.h"
#include "records/ReceiptItem.h"
#include "services/docsInBox/egais/DocsInBoxEgaisManager.h"
#include "services/docsInBox/egais/DocsInBoxException.h"
#include "services/docsInBox/egais/IDocsInBoxEgaisApi.h"
#include "services/logic/LogicService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

namespace {

enum Operation { AddItem, ChangeItem, DeleteItem, CloseOrder, DeleteOrder, ReturnOrder };

void logStep(const AppException &e, const char *step)
{
    Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), ZT_FILE, step, __LINE__,
                      Logger::Warning);
}

} // namespace

DocsInBoxEgaisRepeater::DocsInBoxEgaisRepeater(DocsInBoxEgaisManager *manager, LogicService *logic,
                                               DocsInBoxEgaisClients *clients, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_logic(logic)
    , m_clients(clients)
    , m_operations{{DocsInBoxOperation::ADD_ITEM, AddItem},         {DocsInBoxOperation::CHANGE_ITEM, ChangeItem},
                   {DocsInBoxOperation::DELETE_ITEM, DeleteItem},   {DocsInBoxOperation::CLOSE_ORDER, CloseOrder},
                   {DocsInBoxOperation::DELETE_ORDER, DeleteOrder}, {DocsInBoxOperation::RETURN_ORDER, ReturnOrder}}
{
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &DocsInBoxEgaisRepeater::sendInfoRepeat);
}

DocsInBoxEgaisRepeater::~DocsInBoxEgaisRepeater()
{
    m_stopped = true;
    m_timer.stop();
    // The run uses the executor and the clients the owner destroys next.
    QFuture<void> run;
    {
        QMutexLocker lock(&m_runMutex);
        run = m_run;
    }
    run.waitForFinished();
}

void DocsInBoxEgaisRepeater::start(int periodMs)
{
    m_stopped = false;
    QMetaObject::invokeMethod(
        this, [this, periodMs] { m_timer.start(periodMs); },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void DocsInBoxEgaisRepeater::stop()
{
    m_stopped = true;
    QMetaObject::invokeMethod(
        this, [this] { m_timer.stop(); },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
    waitForRun();
}

QFuture<void> DocsInBoxEgaisRepeater::currentRun()
{
    QMutexLocker lock(&m_runMutex);
    return m_run;
}

void DocsInBoxEgaisRepeater::waitForRun()
{
    QFuture<void> run = currentRun();
    if (run.isFinished())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        // The run's item writes finish on this thread: keep its events flowing while waiting.
        QFutureWatcher<void> watcher;
        QEventLoop loop;
        connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(run);
        if (!run.isFinished())
            loop.exec();
        return;
    }
    run.waitForFinished();
}

void DocsInBoxEgaisRepeater::sendInfoRepeat()
{
    if (m_busy.exchange(true))
        return;
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool) {
        m_busy = false;
        return;
    }
    QMutexLocker lock(&m_runMutex);
    m_run = PoolWork::run(pool, [this] {
        runOnce();
        m_busy = false;
    });
}

void DocsInBoxEgaisRepeater::runOnce()
{
    ZT_SCOPE("sendInfoRepeat");
    QList<DocsInBox> rows;
    try {
        rows = m_logic->docsInBox(QString()).listIsNotSend().result();
    } catch (const AppException &) {
        return;
    } catch (...) {
        return;
    }
    for (const DocsInBox &row : rows) {
        // A stop ends the run between rows.
        if (m_stopped.load())
            return;
        try {
            handOver(row);
        } catch (const AppException &) {
            // The row's nomenclature could not be read: the run ends.
            return;
        } catch (...) {
            return;
        }
    }
}

void DocsInBoxEgaisRepeater::handOver(const DocsInBox &stored)
{
    DocsInBox row = stored;
    const Nomenclature nomenclature = m_logic->nomenclature(row.nomenclature_id).nomenclature().result();
    const DocsInBoxEgaisClients::Client client = m_clients->client(row.legal_entity_id);
    // EGAIS switched off for this legal entity: its rows wait, the others go on.
    if (!client)
        return;
    switch (m_operations.value(row.operation, -1)) {
    case AddItem:
        addReceiptItem(client.data(), row, nomenclature);
        break;
    case ChangeItem:
        changeReceiptItem(client.data(), row, nomenclature);
        break;
    case DeleteItem:
        deleteReceiptItem(client.data(), row, nomenclature);
        break;
    case CloseOrder:
        closeOrder(client.data(), row);
        break;
    case DeleteOrder:
        deleteOrder(client.data(), row);
        break;
    case ReturnOrder:
        returnOrder(client.data(), row);
        break;
    default:
        break;
    }
}

bool DocsInBoxEgaisRepeater::productFree(const DocsInBox &row, const Nomenclature &nomenclature) const
{
    const DocsInBoxLogic outbox = m_logic->docsInBox(QString());
    if (nomenclature.type == QLatin1String("recipe")) {
        const ReceiptItem item = m_logic->receiptItem(row.receipt_item_uuid).item().result();
        return outbox.allSendWithRecipe(row.receipt_uuid, item.recipe_id, row.created_at, false).result();
    }
    return outbox.allSendWithNomenclature(row.receipt_uuid, nomenclature.id, row.created_at, false).result();
}

bool DocsInBoxEgaisRepeater::receiptFree(const DocsInBox &row) const
{
    return m_logic->docsInBox(QString()).allSendWithRecipe(row.receipt_uuid, 0, row.created_at, true).result();
}

void DocsInBoxEgaisRepeater::addReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row, const Nomenclature &)
{
    try {
        m_manager->addReceiptItem(api, row);
    } catch (const AppException &e) {
        logStep(e, "addReceiptItem");
    }
}

void DocsInBoxEgaisRepeater::changeReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row,
                                               const Nomenclature &nomenclature)
{
    try {
        if (productFree(row, nomenclature))
            m_manager->changeReceiptItem(api, row);
    } catch (const AppException &e) {
        logStep(e, "changeReceiptItem");
    }
}

void DocsInBoxEgaisRepeater::deleteReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row,
                                               const Nomenclature &nomenclature)
{
    try {
        if (productFree(row, nomenclature))
            m_manager->deleteReceiptItem(api, row);
    } catch (const AppException &e) {
        logStep(e, "deleteReceiptItem");
    }
}

void DocsInBoxEgaisRepeater::closeOrder(IDocsInBoxEgaisApi *api, DocsInBox &row)
{
    try {
        if (receiptFree(row))
            m_manager->closeOrder(api, row);
    } catch (const DocsInBoxException &e) {
        Logger::debugInfo(QStringLiteral("\"Error: %1, %2\"").arg(e.message(), e.description()), ZT_FILE,
                          "closeOrder", __LINE__, Logger::Warning);
    } catch (const AppException &e) {
        logStep(e, "closeOrder");
    }
}

void DocsInBoxEgaisRepeater::deleteOrder(IDocsInBoxEgaisApi *api, DocsInBox &row)
{
    try {
        if (receiptFree(row))
            m_manager->deleteOrder(api, row);
    } catch (const AppException &e) {
        logStep(e, "deleteOrder");
    }
}

void DocsInBoxEgaisRepeater::returnOrder(IDocsInBoxEgaisApi *api, DocsInBox &row)
{
    try {
        if (receiptFree(row))
            m_manager->returnOrder(api, row);
    } catch (const AppException &e) {
        logStep(e, "returnOrder");
    }
}
