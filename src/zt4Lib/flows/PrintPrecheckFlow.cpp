#include "PrintPrecheckFlow.h"

#include "FlowWork.h"
#include "PrecheckLog.h"
#include "core/PoolWork.h"
#include "core/exceptions/TextException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "services/logic/HeardOrderNumbers.h"
#include "services/logic/LogicService.h"
#include "services/printing/IPrintService.h"
#include "services/printing/PrintingException.h"
#include "services/printing/documents/PredCheckDocument.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSharedPointer>

namespace {

// Orders whose pre-bill is being printed: a second tap while the first print
// runs must not print it again.
QMutex inFlightLock;
QSet<QString> inFlight;

bool claim(const QString &uuid)
{
    QMutexLocker lock(&inFlightLock);
    if (inFlight.contains(uuid))
        return false;
    inFlight.insert(uuid);
    return true;
}

void release(const QString &uuid)
{
    QMutexLocker lock(&inFlightLock);
    inFlight.remove(uuid);
}

QFuture<FlowResult> answer(const QString &message, const QString &description)
{
    return QtFuture::makeReadyFuture(FlowResult{QJSValue(message), QJSValue(description)});
}

} // namespace

PrintPrecheckFlow::PrintPrecheckFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("print_precheck_flow"))
{
}

PrintPrecheckFlow::~PrintPrecheckFlow()
{
    if (m_claimed)
        release(m_order.uuid);
}

QFuture<FlowResult> PrintPrecheckFlow::run()
{
    ZT_SCOPE("run");
    m_order = env->order.value();
    if (m_order.uuid.isEmpty())
        return answer(QObject::tr("Не удалось напечатать предчек"), QObject::tr("Заказ не найден"));
    if (m_order.is_printed_predcheck || !claim(m_order.uuid))
        return answer(QObject::tr("Предчек уже распечатан"), QString());
    m_claimed = true;

    const QString uuid = m_order.uuid;
    auto document = QSharedPointer<Printing::PredCheckDocument>::create(uuid, env);
    // Built here on the GUI thread over held work; the steps run on pool and
    // printer threads, so each step's future is unwrapped the safe way.
    // A number the pre-bill carries is the order's alone: one that shares it and yields moves first.
    QFuture<void> numbered = AsyncSQLQuery::offGuiThread([env = env, uuid] { HeardOrderNumbers::yieldBeforePrinting(env, uuid); });
    QFuture<void> laidOut = PoolWork::unwrap(numbered.then([document] { return document->init(); }));
    QFuture<void> printed = PoolWork::unwrap(laidOut.then([this, document] {
        ZT_SCOPE("print");
        if (!printService)
            throw PrintingException(PrintingException::SettingsNotFound);
        return printService->print(document);
    }));
    // The stored row: another terminal may have changed the order since the environment read it.
    QFuture<Order> stored = PoolWork::unwrap(printed.then([this, uuid] { return logicService->order(uuid).order(); }));
    QFuture<void> marked = PoolWork::unwrap(stored.then([this, uuid](Order row) {
        if (row.uuid.isEmpty())
            throw TextException(QObject::tr("Не удалось напечатать предчек"), QObject::tr("Заказ не найден"));
        row.set_is_printed_predcheck(true);
        // The number on the paper goes out with the row: the guest's, on every terminal.
        row.set_printed_number(row.printed_number ? row.printed_number : row.number);
        // The clock's time, never ahead of it (the environment sees the changed
        // row within its second too): a stamp ahead would make the payer's
        // later close lose by age on the other terminal.
        row.set_updated_at(QDateTime::currentSecsSinceEpoch());
        m_order = row;
        return SqlTransaction::together([this] {
            FlowWork::wait(env->orderModel.insert(m_order));
            FlowWork::wait(env->syncModel.insert(static_cast<SyncEntityV2 *>(&m_order)));
            HeardOrderNumbers::printed(env, m_order.uuid, QDateTime::currentSecsSinceEpoch());
        });
    }));
    return PoolWork::unwrap(marked.then([this] {
               // The environment belongs to the GUI thread; a cashier who moved
               // on to another order keeps it.
               return AsyncSQLQuery::applyOnGuiThread(env, QtFuture::makeReadyFuture(m_order),
                                                      [](AppEnv *target, const Order &printed) {
                                                          if (target->order.value().uuid == printed.uuid)
                                                              target->order.set(printed);
                                                      });
           }))
        .then([this] {
            PrecheckLog::write(env, m_order.number, QStringLiteral("printed"), ZT_FILE);
            return FlowResult{};
        })
        .onFailed([](const AppException &e) -> FlowResult {
            QString text;
            QDebug(&text) << e.message() << e.description();
            Logger::debugInfo(text, ZT_FILE, "run", __LINE__, Logger::Critical);
            return {QJSValue(e.message()), QJSValue(e.description())};
        });
}
