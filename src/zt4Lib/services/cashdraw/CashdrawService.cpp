#include "CashdrawService.h"

#include "services/kkt/base/IDevice.h"
#include "services/kkt/base/IFactory.h"
#include "services/kkt/base/OpenCashDrawTask.h"
#include "services/printing/IPrintFactory.h"
#include "services/printing/PrintFactory.h"
#include "services/printing/devices/pos/SPosPrinter.h"

#include "core/PoolWork.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>

namespace {

const QString kKkt = QStringLiteral("kkt");
const QString kPrinter = QStringLiteral("printer");

void answer(QJSValue cb, bool failed)
{
    if (cb.isCallable())
        cb.call({QJSValue(failed)});
}

// Calls done(future) on the GUI thread once the future has ended in any way.
template <typename T, typename Done>
void whenEnded(QObject *context, const QFuture<T> &future, Done done)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done]() mutable {
        done(watcher->future());
        watcher->deleteLater();
    });
    watcher->setFuture(future);
}

} // namespace

CashdrawService::CashdrawService(Kkt::IFactory *kktFactory, Printing::IPrintFactory *printFactory, QObject *parent)
    : IService(parent), m_kktFactory(kktFactory), m_printFactory(printFactory)
{
    if (m_kktFactory) {
        connect(m_kktFactory, &QAbstractItemModel::modelReset, this, &CashdrawService::updateModel);
        connect(m_kktFactory, &QAbstractItemModel::rowsInserted, this, &CashdrawService::updateModel);
        connect(m_kktFactory, &QAbstractItemModel::rowsRemoved, this, &CashdrawService::updateModel);
        connect(m_kktFactory, &QAbstractItemModel::dataChanged, this, &CashdrawService::updateModel);
    }
    if (m_printFactory) {
        connect(m_printFactory, &QAbstractItemModel::modelReset, this, &CashdrawService::updateModel);
        connect(m_printFactory, &QAbstractItemModel::dataChanged, this, &CashdrawService::updateModel);
        connect(m_printFactory, &QAbstractItemModel::rowsInserted, this, &CashdrawService::updateModel);
        connect(m_printFactory, &QAbstractItemModel::rowsRemoved, this, &CashdrawService::updateModel);
    }
}

CashdrawService::~CashdrawService() = default;

void CashdrawService::run()
{
}

void CashdrawService::stop()
{
    m_model.clear();
}

void CashdrawService::updateModel()
{
    m_model.clear();
    if (m_kktFactory) {
        for (int i = 0; i < m_kktFactory->rowCount(); ++i) {
            Kkt::IDevice *kkt = m_kktFactory->kkt(i);
            if (kkt && kkt->isHaveCashDraw())
                m_model.append({kKkt, kkt->kktName(), kkt->uuid});
        }
    }
    if (m_printFactory) {
        for (int i = 0; i < m_printFactory->rowCount(); ++i) {
            Printing::IPrinterDevice *printer = m_printFactory->at(i);
            if (printer && printer->actions().testFlag(Printing::IPrinterDevice::CashDrawerAction))
                m_model.append({kPrinter, printer->name, printer->uuid});
        }
    }
}

void CashdrawService::open(int row, QJSValue cb)
{
    // The page passes the index of a shown row; a stale one is not an opened drawer.
    if (row < 0 || row >= m_model.rowCount()) {
        answer(cb, true);
        return;
    }
    const CashdrawDevice device = m_model.at(row);
    if (device.type == kKkt)
        openOnKkt(device.uuid, cb);
    else if (device.type == kPrinter)
        openOnPrinter(device.uuid, cb);
    else
        answer(cb, true);
}

void CashdrawService::openOnKkt(const QString &uuid, const QJSValue &cb)
{
    Kkt::IDevice *kkt = m_kktFactory ? m_kktFactory->byUuid(uuid) : nullptr;
    if (!kkt) {
        answer(cb, true);
        return;
    }
    const QFuture<Kkt::IDevice::PromiseAnswer> done =
        kkt->addTask(QSharedPointer<Kkt::ITask>(new Kkt::OpenCashDrawTask()), false);
    whenEnded(this, done, [cb](QFuture<Kkt::IDevice::PromiseAnswer> future) {
        bool failed = true;
        try {
            if (!future.isCanceled() && future.resultCount() > 0)
                failed = future.result().errorCode != 0;
        } catch (...) {
            failed = true;
        }
        answer(cb, failed);
    });
}

void CashdrawService::openOnPrinter(const QString &uuid, const QJSValue &cb)
{
    auto *registry = qobject_cast<Printing::PrintFactory *>(m_printFactory);
    Printing::IPrinterDevice *printer = registry ? registry->hold(uuid) : nullptr;
    auto *pos = qobject_cast<Printing::SPosPrinter *>(printer);
    if (!pos) {
        if (printer)
            registry->release(printer);
        answer(cb, true);
        return;
    }
    // The kick waits for a running job and for the connect time-out: off the
    // GUI thread, the printer held until it has ended.
    QPointer<Printing::PrintFactory> guard(registry);
    const QFuture<bool> kicked = PoolWork::run(QThreadPool::globalInstance(), [pos]() { return pos->openCashDrawer(); });
    whenEnded(this, kicked, [cb, guard, printer](QFuture<bool> future) {
        if (guard)
            guard->release(printer);
        answer(cb, !(future.resultCount() > 0 && future.result()));
    });
}
