#include "PrintFactory.h"

#include "IPrinterDevice.h"
#include "KktPrinter.h"
#include "PrintingException.h"
#include "devices/pos/SPosPrinter.h"
#include "devices/system/SystemPrinter.h"
#include "devices/zpl/ZplPrinter.h"
#include "core/Logger.h"

#include <QThread>

#include <optional>

namespace Printing {

namespace {

const QString kTypePos = QStringLiteral("pos");
const QString kTypeSystem = QStringLiteral("system");
const QString kTypeZpl = QStringLiteral("zpl");
const QString kTypeKkt = QStringLiteral("kkt");

} // namespace

PrintFactory::PrintFactory(SyncModel *syncModel, Kkt::IFactory *kktFactory, QObject *parent)
    : DeviceRegistry(Going::OnceStored, QStringLiteral("type"),
                     {QStringLiteral("uuid"), QStringLiteral("name"), QStringLiteral("type")}, syncModel, parent)
    , m_kktFactory(kktFactory)
{
}

PrintFactory::~PrintFactory()
{
    // Nobody waits for ever on a print this registry can no longer end.
    QList<PrintTaskInspector> open;
    for (const QList<PrintTaskInspector> &jobs : std::as_const(m_trackers))
        open += jobs;
    m_trackers.clear();
    for (PrintTaskInspector &job : open)
        job.abandon();

    QList<IPrinterDevice *> printers = takeAll();
    for (IPrinterDevice *printer : std::as_const(m_retired))
        printers.append(printer);
    for (IPrinterDevice *printer : std::as_const(printers)) {
        disconnect(printer, nullptr, this, nullptr);
        const int running = m_running.value(printer, 0);
        if (running <= 0) {
            delete printer;
            continue;
        }
        // A job still running on the pool keeps its printer until it reports.
        auto left = std::make_shared<int>(running);
        connect(printer, &IPrinterDevice::printingFinished, printer, [printer, left] {
            if (--*left == 0)
                printer->deleteLater();
        });
    }
}

// --- Lookups ------------------------------------------------------------------

bool PrintFactory::canPrintDoc(QSharedPointer<AbstractPrintableDocument> doc) const
{
    return doc && firstWhere([&doc](const IPrinterDevice *printer) { return printer->canHandleDocument(doc); });
}

QHash<int, QByteArray> PrintFactory::roleNames() const
{
    return {
        {UuidRole, "uuid"}, {NameRole, "name"},       {TypeRole, "type"},
        {JsonDataRole, "jsonData"}, {ActionsRole, "actions"}, {InfoRole, "info"},
    };
}

QVariant PrintFactory::data(const QModelIndex &index, int role) const
{
    const IPrinterDevice *printer = at(index.row());
    if (!printer)
        return QVariant();
    switch (role) {
    case UuidRole: return printer->uuid;
    case NameRole: return printer->name;
    case TypeRole: return printer->type;
    case JsonDataRole: return printer->data;
    case ActionsRole: return printer->jsonActions();
    case InfoRole: return printer->info();
    default: return QVariant();
    }
}

// --- Making printers ------------------------------------------------------------

IPrinterDevice *PrintFactory::make(const QString &type, const QJsonObject &settings) const
{
    if (type == kTypePos)
        return new SPosPrinter(settings);
    if (type == kTypeSystem)
        return new SystemPrinter(settings);
    if (type == kTypeZpl)
        return new ZplPrinter(settings);
    if (type == kTypeKkt)
        return new KktPrinter(settings, m_kktFactory);
    return nullptr;
}

void PrintFactory::makeConnections(IPrinterDevice *printer)
{
    connect(printer, &IPrinterDevice::printingFinished, this,
            [this, printer](QSharedPointer<AbstractPrintableDocument> doc, bool ok) { onReport(printer, doc, ok); });
    connect(printer, &IPrinterDevice::changed, this, qOverload<bool>(&PrintFactory::deviceChanged));
    connect(
        printer, &IPrinterDevice::error, printer,
        [this, printer](const QString &message) {
            Q_EMIT error(tr("\"%1\" произошла ошибка: %2").arg(printer->name, message));
        },
        Qt::DirectConnection);
}

// --- Printers' reports ---------------------------------------------------------------

void PrintFactory::deviceChanged()
{
    deviceChanged(false);
}

void PrintFactory::deviceChanged(bool needSave)
{
    if (auto *printer = qobject_cast<IPrinterDevice *>(sender()))
        noteChange(printer, needSave, true);
}

// --- Routing ----------------------------------------------------------------------

bool PrintFactory::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

QFuture<bool> PrintFactory::printDocument(QSharedPointer<AbstractPrintableDocument> doc)
{
    if (count() == 0)
        throw PrintingException(PrintingException::SettingsNotFound);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    if (onOwnThread())
        route(doc, promise);
    else
        QMetaObject::invokeMethod(this, [this, doc, promise] { route(doc, promise); }, Qt::QueuedConnection);
    return future;
}

QFuture<bool> PrintFactory::printDocument(const QString &uuid, QSharedPointer<AbstractPrintableDocument> doc)
{
    if (!byUuid(uuid))
        throw PrintingException(PrintingException::PrinterNotSelected);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    if (onOwnThread())
        routeTo(uuid, doc, promise);
    else
        QMetaObject::invokeMethod(this, [this, uuid, doc, promise] { routeTo(uuid, doc, promise); },
                                  Qt::QueuedConnection);
    return future;
}

void PrintFactory::route(QSharedPointer<AbstractPrintableDocument> doc, const Promise &promise)
{
    PrintTaskInspector job(promise);
    QList<IPrinterDevice *> accepted;
    if (doc) {
        for (IPrinterDevice *printer : getList()) {
            if (printer->canHandleDocument(doc)) {
                job.printtingStarted(printer);
                accepted.append(printer);
            }
        }
    }
    if (accepted.isEmpty()) {
        promise->addResult(false);
        promise->finish();
        return;
    }
    // Every printer is marked printing before the first starts, so one that
    // reports inside its own print cannot end the document early.
    m_trackers[doc.data()].append(job);
    for (IPrinterDevice *printer : std::as_const(accepted)) {
        Logger::debugInfo(QStringLiteral("PrintService::print document type %2 on printer: %1")
                              .arg(printer->name, QString::number(quint32(doc->type()))),
                          ZT_FILE, "printDocument", __LINE__, Logger::Info);
        startJob(printer, doc);
    }
}

void PrintFactory::routeTo(const QString &uuid, QSharedPointer<AbstractPrintableDocument> doc, const Promise &promise)
{
    IPrinterDevice *printer = doc ? byUuid(uuid) : nullptr;
    if (!printer) {
        // Removed between the call and its turn here.
        promise->addResult(false);
        promise->finish();
        return;
    }
    PrintTaskInspector job(promise);
    job.printtingStarted(printer);
    m_trackers[doc.data()].append(job);
    startJob(printer, doc);
}

void PrintFactory::startJob(IPrinterDevice *printer, const QSharedPointer<AbstractPrintableDocument> &doc)
{
    // A report inside an earlier print may have retired it: its share of the print has failed already.
    if (m_retired.contains(printer) || !getList().contains(printer))
        return;
    ++m_running[printer];
    printer->print(doc);
}

void PrintFactory::onReport(IPrinterDevice *printer, const QSharedPointer<AbstractPrintableDocument> &doc, bool ok)
{
    std::optional<PrintTaskInspector> done;
    const auto it = m_trackers.find(doc.data());
    if (it != m_trackers.end()) {
        QList<PrintTaskInspector> &jobs = it.value();
        // A printer works through its documents in order: the oldest print waiting on it is this one.
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            if (!jobs[i].isPrinting(printer))
                continue;
            jobs[i].printtingFinished(printer, ok);
            if (!jobs[i].stillPrinting())
                done = jobs.takeAt(i);
            break;
        }
        if (jobs.isEmpty())
            m_trackers.erase(it);
    }
    releaseJob(printer);
    // Last: the caller's continuation may come back into the registry.
    if (done)
        done->tryFinish();
}

void PrintFactory::drop(IPrinterDevice *printer)
{
    disconnect(printer, &IPrinterDevice::changed, this, nullptr);
    disconnect(printer, &IPrinterDevice::error, printer, nullptr);
    QList<PrintTaskInspector> done;
    for (auto it = m_trackers.begin(); it != m_trackers.end();) {
        QList<PrintTaskInspector> &jobs = it.value();
        for (qsizetype i = 0; i < jobs.size();) {
            if (jobs[i].isPrinting(printer)) {
                jobs[i].printtingFinished(printer, false);
                if (!jobs[i].stillPrinting()) {
                    done.append(jobs.takeAt(i));
                    continue;
                }
            }
            ++i;
        }
        it = jobs.isEmpty() ? m_trackers.erase(it) : std::next(it);
    }
    if (m_running.value(printer, 0) > 0)
        m_retired.insert(printer);
    else
        printer->deleteLater();
    for (PrintTaskInspector &job : done)
        job.tryFinish();
}

IPrinterDevice *PrintFactory::hold(const QString &uuid)
{
    IPrinterDevice *printer = byUuid(uuid);
    if (printer)
        ++m_running[printer];
    return printer;
}

void PrintFactory::release(IPrinterDevice *printer)
{
    releaseJob(printer);
}

void PrintFactory::releaseJob(IPrinterDevice *printer)
{
    const auto it = m_running.find(printer);
    if (it == m_running.end())
        return;
    if (--it.value() > 0)
        return;
    m_running.erase(it);
    if (m_retired.remove(printer))
        printer->deleteLater();
}

} // namespace Printing
