#include "PrintFactory.h"

#include "IPrinterDevice.h"
#include "KktPrinter.h"
#include "PrintingException.h"
#include "devices/pos/SPosPrinter.h"
#include "devices/system/SystemPrinter.h"
#include "devices/zpl/ZplPrinter.h"
#include "core/Logger.h"
#include "core/exceptions/TextException.h"
#include "db/SqlTransaction.h"
#include "models/SyncModel.h"
#include "repositories/DeviceRepo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QPointer>
#include <QThread>
#include <QUuid>

#include <optional>
#include <type_traits>

namespace Printing {

namespace {

const QString kTypePos = QStringLiteral("pos");
const QString kTypeSystem = QStringLiteral("system");
const QString kTypeZpl = QStringLiteral("zpl");
const QString kTypeKkt = QStringLiteral("kkt");

// A printer's row as it was when the write was asked for: the statement and
// the change queue run on the pool and must not read the live object.
class PrinterRecord : public SyncEntity
{
public:
    explicit PrinterRecord(const IPrinterDevice &printer)
        : m_columns(printer.columns())
        , m_row(printer.toRow())
        , m_json(printer.toJson())
    {
        uuid = printer.uuid;
    }

    QString tableName() const override { return DeviceRepo::printerTable; }
    void fromRow(const QSqlQuery &) override {}
    bool isValid() const override { return !uuid.isEmpty(); }
    QStringList columns() const override { return m_columns; }
    QVariantList toRow() const override { return m_row; }
    QJsonObject toJson() const override { return m_json; }
    void fromJson(const QJsonObject &) override {}

private:
    QStringList m_columns;
    QVariantList m_row;
    QJsonObject m_json;
};

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

template <typename R>
QFuture<R> failed(const QException &e)
{
    QPromise<R> promise;
    QFuture<R> future = promise.future();
    promise.start();
    promise.setException(e);
    promise.finish();
    return future;
}

// Runs step(finished source) on the context's thread once the source has
// finished; the step reads the source (which rethrows its failure) and
// answers the next value. A gone context cancels the answer.
template <typename R, typename T, typename Step>
QFuture<R> continueOn(QObject *context, QFuture<T> source, Step step)
{
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> answer = promise->future();
    QPointer<QObject> guard(context);
    QThread *home = context->thread();
    source.then([guard, home, step, promise](QFuture<T> finished) mutable {
        auto job = [guard, step, finished, promise]() mutable {
            if (!guard) {
                promise->future().cancel();
            } else {
                try {
                    if constexpr (std::is_void_v<R>)
                        step(finished);
                    else
                        promise->addResult(step(finished));
                } catch (const QException &e) {
                    promise->setException(e);
                } catch (...) {
                    promise->setException(QUnhandledException(std::current_exception()));
                }
            }
            promise->finish();
        };
        if (QThread::currentThread() == home) {
            job();
            return;
        }
        // Posted to the application object when the context lives there, so
        // the guard is read only on the thread the context dies on.
        QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == home)
            QMetaObject::invokeMethod(app, std::move(job));
        else if (guard)
            QMetaObject::invokeMethod(guard.data(), std::move(job));
    });
    return answer;
}

} // namespace

PrintFactory::PrintFactory(SyncModel *syncModel, Kkt::IFactory *kktFactory, QObject *parent)
    : IPrintFactory(parent)
    , m_syncModel(syncModel)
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

    QList<IPrinterDevice *> printers;
    {
        QMutexLocker lock(&m_mutex);
        printers.swap(m_printers);
    }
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

int PrintFactory::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    QMutexLocker lock(&m_mutex);
    return int(m_printers.size());
}

IPrinterDevice *PrintFactory::byUuid(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    for (IPrinterDevice *printer : m_printers) {
        if (printer->uuid == uuid)
            return printer;
    }
    return nullptr;
}

int PrintFactory::indexOf(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    for (int row = 0; row < m_printers.size(); ++row) {
        if (m_printers.at(row)->uuid == uuid)
            return row;
    }
    return -1;
}

IPrinterDevice *PrintFactory::at(int row) const
{
    QMutexLocker lock(&m_mutex);
    return row >= 0 && row < m_printers.size() ? m_printers.at(row) : nullptr;
}

QList<IPrinterDevice *> PrintFactory::getList() const
{
    QMutexLocker lock(&m_mutex);
    return m_printers;
}

void PrintFactory::setTerminalUserId(int id)
{
    m_terminalUserId = id;
}

bool PrintFactory::canPrintDoc(QSharedPointer<AbstractPrintableDocument> doc) const
{
    if (!doc)
        return false;
    QMutexLocker lock(&m_mutex);
    for (const IPrinterDevice *printer : m_printers) {
        if (printer->canHandleDocument(doc))
            return true;
    }
    return false;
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

IPrinterDevice *PrintFactory::make(const QString &type, const QJsonObject &settings, Kkt::IFactory *kktFactory)
{
    if (type == kTypePos)
        return new SPosPrinter(settings);
    if (type == kTypeSystem)
        return new SystemPrinter(settings);
    if (type == kTypeZpl)
        return new ZplPrinter(settings);
    if (type == kTypeKkt)
        return new KktPrinter(settings, kktFactory);
    return nullptr;
}

IPrinterDevice *PrintFactory::createDevice(QJsonObject settings) const
{
    IPrinterDevice *printer = make(settings.value(QStringLiteral("type")).toString(), settings, m_kktFactory);
    if (!printer)
        return nullptr;
    printer->uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (const char *key : {"uuid", "name", "type"})
        settings.remove(QLatin1String(key));
    printer->data = settings;
    printer->terminal_user_id = printer->isShared() ? 0 : m_terminalUserId;
    printer->created_at = printer->updated_at = nowSeconds();
    return printer;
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

void PrintFactory::adopt(IPrinterDevice *printer)
{
    makeConnections(printer);
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    {
        QMutexLocker lock(&m_mutex);
        m_printers.append(printer);
    }
    endInsertRows();
}

// --- Reload, add, replace, remove ------------------------------------------------

QFuture<void> PrintFactory::update()
{
    ZT_SCOPE("update");
    const int terminalUserId = m_terminalUserId;
    QFuture<QList<QSqlRecord>> rows =
        DeviceRepo::asyncRemoveDeleted(DeviceRepo::printerTable).then([terminalUserId](QSqlQuery) {
            // On the thread that ran the purge: the select runs there at once.
            QSqlQuery query = DeviceRepo::asyncSelect(DeviceRepo::printerTable, terminalUserId).result();
            QList<QSqlRecord> records;
            while (query.next())
                records.append(query.record());
            return records;
        });
    return continueOn<void>(this, rows, [this](const QFuture<QList<QSqlRecord>> &read) { install(read.result()); });
}

void PrintFactory::install(const QList<QSqlRecord> &rows)
{
    QList<IPrinterDevice *> built;
    for (const QSqlRecord &row : rows) {
        const QJsonDocument data = QJsonDocument::fromJson(row.value(QStringLiteral("data")).toString().toUtf8());
        IPrinterDevice *printer = make(row.value(QStringLiteral("type")).toString(),
                                       data.isObject() ? data.object() : QJsonObject(), m_kktFactory);
        if (!printer)
            continue;
        printer->fromRecord(row);
        makeConnections(printer);
        built.append(printer);
    }
    beginResetModel();
    QList<IPrinterDevice *> old;
    {
        QMutexLocker lock(&m_mutex);
        old.swap(m_printers);
        m_printers = built;
    }
    endResetModel();
    for (IPrinterDevice *printer : std::as_const(old))
        retire(printer);
}

QFuture<void> PrintFactory::save(IPrinterDevice *printer, bool insert)
{
    auto record = std::make_shared<PrinterRecord>(*printer);
    SyncModel *sync = m_syncModel;
    // The row and its queue row are stored together or not at all.
    return SqlTransaction::together([record, sync, insert] {
        if (insert)
            DeviceRepo::asyncInsert(QList<const PrinterRecord *>{record.get()}).waitForFinished();
        else
            DeviceRepo::asyncUpdate(*record).waitForFinished();
        if (sync)
            sync->insert(record.get()).waitForFinished();
    });
}

QFuture<IPrinterDevice *> PrintFactory::upsert(const QJsonObject &settings)
{
    ZT_SCOPE("upsert");
    const QString uuid = settings.value(QStringLiteral("uuid")).toString();
    QPointer<IPrinterDevice> old;
    if (!uuid.isEmpty()) {
        old = byUuid(uuid);
        if (!old)
            return failed<IPrinterDevice *>(TextException(tr("Устройство не найдено"), QString()));
    }
    IPrinterDevice *printer = createDevice(settings);
    if (!printer)
        return failed<IPrinterDevice *>(TextException(tr("Неизвестный тип устройства"), QString()));
    if (old) {
        printer->uuid = old->uuid;
        printer->created_at = old->created_at;
    }
    makeConnections(printer);
    return continueOn<IPrinterDevice *>(
        this, save(printer, true), [this, printer, old](QFuture<void> saved) -> IPrinterDevice * {
            try {
                saved.waitForFinished();
            } catch (...) {
                delete printer;
                throw;
            }
            const int row = old ? int(getList().indexOf(old.data())) : -1;
            if (row < 0) {
                // New, or the old one went meanwhile: the printer takes the last row.
                const int last = rowCount();
                beginInsertRows(QModelIndex(), last, last);
                {
                    QMutexLocker lock(&m_mutex);
                    m_printers.append(printer);
                }
                endInsertRows();
                return printer;
            }
            {
                QMutexLocker lock(&m_mutex);
                m_printers[row] = printer;
            }
            Q_EMIT dataChanged(index(row), index(row));
            retire(old.data());
            return printer;
        });
}

QFuture<void> PrintFactory::remove(const QString &uuid)
{
    ZT_SCOPE("remove");
    const int row = indexOf(uuid);
    if (row < 0)
        return failed<void>(TextException(tr("Устройство не найдено"), QString()));
    IPrinterDevice *printer = at(row);
    printer->updated_at = printer->deleted_at = nowSeconds();
    QPointer<IPrinterDevice> guard(printer);
    return continueOn<void>(this, save(printer, false), [this, guard](QFuture<void> saved) {
        saved.waitForFinished();
        // The list may have changed meanwhile: take the printer's row now, if it is still there.
        const int row = guard ? int(getList().indexOf(guard.data())) : -1;
        if (row < 0)
            return;
        beginRemoveRows(QModelIndex(), row, row);
        {
            QMutexLocker lock(&m_mutex);
            m_printers.removeAt(row);
        }
        endRemoveRows();
        retire(guard.data());
    });
}

void PrintFactory::deviceChanged()
{
    deviceChanged(false);
}

void PrintFactory::deviceChanged(bool needSave)
{
    auto *printer = qobject_cast<IPrinterDevice *>(sender());
    if (!printer)
        return;
    QPointer<IPrinterDevice> guard(printer);
    auto announce = [this, guard] {
        const int row = guard ? int(getList().indexOf(guard.data())) : -1;
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row));
    };
    if (!needSave) {
        announce();
        return;
    }
    continueOn<void>(this, save(printer, false), [announce](QFuture<void> saved) {
        saved.waitForFinished();
        announce();
    }).onFailed([](const AppException &e) {
        Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), ZT_FILE, "deviceChanged",
                          __LINE__, Logger::Warning);
    });
}

// --- Routing ----------------------------------------------------------------------

bool PrintFactory::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

QFuture<bool> PrintFactory::printDocument(QSharedPointer<AbstractPrintableDocument> doc)
{
    if (rowCount() == 0)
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
        start(printer, doc);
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
    start(printer, doc);
}

void PrintFactory::start(IPrinterDevice *printer, const QSharedPointer<AbstractPrintableDocument> &doc)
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

void PrintFactory::retire(IPrinterDevice *printer)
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
