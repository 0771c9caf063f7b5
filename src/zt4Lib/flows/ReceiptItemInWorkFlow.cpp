#include "ReceiptItemInWorkFlow.h"

#include "FlowWork.h"
#include "core/PoolWork.h"
#include "core/exceptions/TextException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "services/logic/HeardOrderNumbers.h"
#include "services/logic/LogicService.h"
#include "services/printing/IPrintFactory.h"
#include "services/printing/IPrintService.h"
#include "services/printing/PrintingException.h"
#include "services/printing/documents/ManufactoryCheckDocument.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QObject>

#include <exception>

namespace {

// A step that throws before it answers still ends its chain.
template <typename Start>
QFuture<void> started(Start start)
{
    try {
        return start();
    } catch (...) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
}

} // namespace

ReceiptItemInWorkFlow::ReceiptItemInWorkFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("receipt_item_inwork_flow"))
{
}

QFuture<FlowResult> ReceiptItemInWorkFlow::run()
{
    ZT_SCOPE("run");
    const Order order = env->order.value();
    m_orderNumber = order.number;
    m_orderUuid = order.uuid;
    m_kitchenModule = env->pointConfig.value().is_module_kitchen;
    const QString orderUuid = order.uuid;

    // The screen waits for the answer; run only sets the chain up. The steps run
    // on pool threads, so their futures are unwrapped the safe way.
    QFuture<void> numbered = PoolWork::unwrap(
        logicService->department(0).departments().then([this, orderUuid](const QList<Department> &departments) {
            m_departments = departments;
            // A number the tickets carry is the order's alone: one that shares it and yields moves first.
            return AsyncSQLQuery::offGuiThread(
                [env = env, orderUuid] { HeardOrderNumbers::yieldBeforePrinting(env, orderUuid); });
        }));
    QFuture<void> loaded = PoolWork::unwrap(numbered.then([this, orderUuid] { return m_order.init(orderUuid); }));
    return PoolWork::unwrap(loaded.then([this] { return dispatch(); }))
        .then([this](const Chains &chains) { return answer(chains); })
        .onFailed([](const AppException &e) { return FlowWork::loggedFailure(e, ZT_FILE); });
}

QFuture<ReceiptItemInWorkFlow::Chains> ReceiptItemInWorkFlow::dispatch()
{
    Printing::IPrintFactory *printers = printService ? printService->getPrintFactory() : nullptr;
    Chains chains;
    for (const bool cancellation : {false, true}) {
        for (const Department &department : std::as_const(m_departments)) {
            const Printing::PrintOrder part = m_order.byDepartment(department.id, cancellation);
            const QList<Printing::PrintReceiptItem> items = part.getItems();
            if (items.isEmpty())
                continue;
            auto ticket = QSharedPointer<Printing::ManufactoryCheckDocument>::create(env, part, department.id,
                                                                                   department.name, cancellation);
            const bool printed = printers && printers->canPrintDoc(ticket);
            // Without a printer the kitchen module's screens still take the dishes.
            if (!printed && !m_kitchenModule)
                continue;

            const qint64 now = QDateTime::currentSecsSinceEpoch();
            QList<ReceiptItem> lines;
            lines.reserve(items.size());
            for (const Printing::PrintReceiptItem &item : items) {
                ReceiptItem line = item.receiptItem();
                line.set_in_work(true);
                line.set_updated_at(now);
                lines.append(line);
            }
            chains.append(marked(ticketOut(ticket, printed), lines));
        }
    }
    if (chains.isEmpty())
        throw TextException(QObject::tr("Нет принтеров для печати"), QObject::tr("Проверьте настройки принтеров"));
    // Joined on a pool thread while printers may be ending the tickets.
    return PoolWork::whenAll(chains);
}

QFuture<void> ReceiptItemInWorkFlow::ticketOut(const QSharedPointer<Printing::ManufactoryCheckDocument> &ticket,
                                               bool printed)
{
    QFuture<void> laidOut = started([ticket] { return ticket->init(); });
    if (!printed)
        return laidOut;
    // On a pool thread: chained on a stand-in of the layout, the print unwrapped the safe way.
    return PoolWork::chain(laidOut,
                           [this, ticket] { return started([this, ticket] { return printService->print(ticket); }); });
}

QFuture<void> ReceiptItemInWorkFlow::marked(QFuture<void> ticketOut, const QList<ReceiptItem> &lines)
{
    // A department's lines are written only once its ticket is out, together
    // with their queue rows.
    // On a pool thread, over a ticket a printer may be ending: chained on a stand-in.
    return PoolWork::over(ticketOut, [this, lines](QFuture<void> out) {
        return PoolWork::unwrap(out.then([this, lines] {
                   return SqlTransaction::together([this, lines] {
                       FlowWork::wait(env->receiptItemModel.updateInWork(lines));
                       FlowWork::wait(env->syncModel.insertV2(lines));
                       HeardOrderNumbers::printed(env, m_orderUuid, QDateTime::currentSecsSinceEpoch());
                   });
               }))
            .onFailed([](const PrintingException &e) {
                // Nothing to print is no failure, and the lines wait for the next dispatch.
                if (e.code() != PrintingException::NothingToPrint)
                    e.raise();
            })
            .onFailed([this](const AppException &e) { fail(e); });
    });
}

void ReceiptItemInWorkFlow::fail(const AppException &exception)
{
    AsyncSQLQuery::logFailure(exception, ZT_FILE, "run", __LINE__);
    QMutexLocker lock(&m_failureLock);
    m_failure = FlowWork::failure(exception);
}

FlowResult ReceiptItemInWorkFlow::answer(const Chains &chains)
{
    // A failure outside the AppException family ends the flow with it.
    for (QFuture<void> chain : chains)
        chain.waitForFinished();
    {
        QMutexLocker lock(&m_failureLock);
        if (!m_failure.isEmpty())
            return m_failure;
    }
    const User user = env->user.value();
    ZT_LOG(QStringLiteral("all position inWork = %1  by %2, id = %3").arg(m_orderNumber).arg(user.firstname).arg(user.id),
           "run", Logger::Info);
    return {};
}
