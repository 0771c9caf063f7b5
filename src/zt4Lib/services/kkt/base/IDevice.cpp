#include "IDevice.h"

#include "core/Logger.h"

#include <QFutureWatcher>
#include <QSqlRecord>
#include <QThread>
#include <QFuture>

#include <algorithm>

namespace Kkt {

namespace {

QJsonObject objectFromText(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

QJsonArray arrayFromText(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isArray() ? doc.array() : QJsonArray();
}

QString indented(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QString indented(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

const QStringList kColumns{
    QStringLiteral("uuid"),
    QStringLiteral("terminal_user_id"),
    QStringLiteral("legal_entity_id"),
    QStringLiteral("name"),
    QStringLiteral("type"),
    QStringLiteral("data"),
    QStringLiteral("configuration_version"),
    QStringLiteral("serial_number"),
    QStringLiteral("model_name"),
    QStringLiteral("ffd_version"),
    QStringLiteral("fn_version"),
    QStringLiteral("fn_number"),
    QStringLiteral("fn_validity_date"),
    QStringLiteral("organization_name"),
    QStringLiteral("organization_inn"),
    QStringLiteral("organization_address"),
    QStringLiteral("registration_number"),
    QStringLiteral("ofd_name"),
    QStringLiteral("taxation_types"),
    QStringLiteral("last_success_connection_at"),
    QStringLiteral("not_sent_first_doc_number"),
    QStringLiteral("not_sent_count"),
    QStringLiteral("network_error"),
    QStringLiteral("ofd_error"),
    QStringLiteral("fn_error"),
    QStringLiteral("created_at"),
    QStringLiteral("updated_at"),
    QStringLiteral("deleted_at"),
};

} // namespace

IDevice::IDevice(const QJsonObject &settings, DeviceType deviceType, QObject *parent)
    : QObject(parent)
    , m_deviceType(deviceType)
    , m_isHaveCashDraw(settings.value(QStringLiteral("is_have_cashdraw")).toBool(false))
    , m_lastStatusQuery(QDateTime::currentDateTime().addSecs(-10))
{
    connect(this, &IDevice::beginWork, this, &IDevice::onBeginWork);
    connect(this, &IDevice::stopWork, this, &IDevice::onStopWork);
    connect(&m_taskTimer, &QTimer::timeout, this, &IDevice::on_timer);
    connect(this, &IDevice::_taskExecuted, this, &IDevice::on_taskExecuted);

    m_scanTimer.setInterval(scanEveryMs);
    connect(&m_scanTimer, &QTimer::timeout, this, [this] { scanKktSettings(); });
    m_scanTimer.start();
}

IDevice::~IDevice()
{
    answerAllPending();
}

// --- Record -----------------------------------------------------------------

QStringList IDevice::columns() const
{
    return kColumns;
}

QVariantList IDevice::toRow() const
{
    return {
        QVariant(uuid.isNull() ? QStringLiteral("") : uuid),
        rowValue(terminal_user_id),
        rowValue(legal_entity_id),
        QVariant(name.isNull() ? QStringLiteral("") : name),
        QVariant(type.isNull() ? QStringLiteral("") : type),
        indented(data),
        rowValue(configuration_version),
        rowValue(serial_number),
        rowValue(model_name),
        rowValue(ffd_version),
        rowValue(fn_version),
        rowValue(fn_number),
        rowValue(fn_validity_date),
        rowValue(organization_name),
        rowValue(organization_inn),
        rowValue(organization_address),
        rowValue(registration_number),
        rowValue(ofd_name),
        indented(taxation_types),
        rowValue(last_success_connection_at),
        rowValue(not_sent_first_doc_number),
        QVariant(not_sent_count),
        rowValue(network_error),
        rowValue(ofd_error),
        rowValue(fn_error),
        QVariant(created_at),
        QVariant(updated_at),
        rowValue(deleted_at),
    };
}

QJsonObject IDevice::toJson() const
{
    return {
        {QStringLiteral("uuid"), uuid},
        {QStringLiteral("terminal_user_id"), jsonValue(terminal_user_id)},
        {QStringLiteral("legal_entity_id"), legal_entity_id},
        {QStringLiteral("name"), name},
        {QStringLiteral("type"), type},
        {QStringLiteral("data"), indented(data)},
        {QStringLiteral("configuration_version"), jsonValue(configuration_version)},
        {QStringLiteral("serial_number"), jsonValue(serial_number)},
        {QStringLiteral("model_name"), jsonValue(model_name)},
        {QStringLiteral("ffd_version"), jsonValue(ffd_version)},
        {QStringLiteral("fn_version"), jsonValue(fn_version)},
        {QStringLiteral("fn_number"), jsonValue(fn_number)},
        {QStringLiteral("fn_validity_date"), jsonValue(fn_validity_date)},
        {QStringLiteral("organization_name"), jsonValue(organization_name)},
        {QStringLiteral("organization_inn"), jsonValue(organization_inn)},
        {QStringLiteral("organization_address"), jsonValue(organization_address)},
        {QStringLiteral("registration_number"), jsonValue(registration_number)},
        {QStringLiteral("ofd_name"), jsonValue(ofd_name)},
        {QStringLiteral("taxation_types"), indented(taxation_types)},
        {QStringLiteral("last_success_connection_at"), jsonValue(last_success_connection_at)},
        {QStringLiteral("not_sent_first_doc_number"), jsonValue(not_sent_first_doc_number)},
        {QStringLiteral("not_sent_count"), not_sent_count},
        {QStringLiteral("network_error"), jsonValue(network_error)},
        {QStringLiteral("ofd_error"), jsonValue(ofd_error)},
        {QStringLiteral("fn_error"), jsonValue(fn_error)},
        {QStringLiteral("created_at"), created_at},
        {QStringLiteral("updated_at"), updated_at},
        {QStringLiteral("deleted_at"), jsonValue(deleted_at)},
    };
}

void IDevice::fromRow(const QSqlQuery &query)
{
    fromRecord(query.record());
}

void IDevice::fromRecord(const QSqlRecord &query)
{
    readFields([&query](const char *column) { return query.value(QLatin1String(column)); });
    data = objectFromText(query.value(QStringLiteral("data")).toString());
    taxation_types = arrayFromText(query.value(QStringLiteral("taxation_types")).toString());
}

void IDevice::fromJson(const QJsonObject &json)
{
    readFields([&json](const char *key) { return json.value(QLatin1String(key)).toVariant(); });
    // The JSON form carries data as text; only an object is taken.
    data = json.value(QStringLiteral("data")).toObject();
    taxation_types = json.value(QStringLiteral("taxation_types")).toArray();
}

void IDevice::readFields(const std::function<QVariant(const char *)> &value)
{
    const auto text = [&value](const char *name) {
        const QVariant v = value(name);
        return v.typeId() == QMetaType::QString ? v.toString() : QString();
    };
    const auto number = [&value](const char *name) { return value(name).toLongLong(); };
    uuid = text("uuid");
    terminal_user_id = value("terminal_user_id").toInt();
    legal_entity_id = value("legal_entity_id").toInt();
    name = text("name");
    type = text("type");
    configuration_version = text("configuration_version");
    serial_number = text("serial_number");
    model_name = text("model_name");
    ffd_version = text("ffd_version");
    fn_version = text("fn_version");
    fn_number = text("fn_number");
    fn_validity_date = number("fn_validity_date");
    organization_name = text("organization_name");
    organization_inn = text("organization_inn");
    organization_address = text("organization_address");
    registration_number = text("registration_number");
    ofd_name = text("ofd_name");
    last_success_connection_at = number("last_success_connection_at");
    not_sent_first_doc_number = number("not_sent_first_doc_number");
    not_sent_count = number("not_sent_count");
    network_error = text("network_error");
    ofd_error = text("ofd_error");
    fn_error = text("fn_error");
    created_at = number("created_at");
    updated_at = number("updated_at");
    deleted_at = number("deleted_at");
}

// --- Queue ------------------------------------------------------------------

QString IDevice::cannotConnectText() const
{
    return tr("Невозможно установить соединение с ККТ %1").arg(name);
}

IDevice::PromiseAnswer IDevice::failedAnswer() const
{
    return PromiseAnswer{name, QJsonDocument(), -3, cannotConnectText()};
}

QFuture<IDevice::PromiseAnswer> IDevice::addTask(const QSharedPointer<ITask> &task, bool internal)
{
    auto promise = std::make_shared<PoolWork::HeldPromise<PromiseAnswer>>();
    promise->start();
    QFuture<PromiseAnswer> future = promise->future();
    submit(task, internal, promise);
    return future;
}

void IDevice::submit(const QSharedPointer<ITask> &task, bool internal, const Promise &promise)
{
    if (!m_constConnection || m_connected) {
        enqueue(task, internal, promise);
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        if (m_retired) {
            lock.unlock();
            promise->addResult(failedAnswer());
            promise->finish();
            return;
        }
        m_connecting.append(promise);
    }
    // The task waits outside the queue until its own connect chain ends.
    auto start = [this, task, internal, promise] {
        connectWithRetry(connectAttempts, firstConnectWaitMs, [this, task, internal, promise](bool connected, std::exception_ptr failure) {
            {
                QMutexLocker lock(&m_mutex);
                if (!m_connecting.removeOne(promise))
                    return;
            }
            if (failure) {
                promise->setException(failure);
                promise->finish();
            } else if (connected) {
                submit(task, internal, promise);
            } else {
                promise->addResult(failedAnswer());
                promise->finish();
            }
        });
    };
    if (QThread::currentThread() == thread())
        start();
    else
        QMetaObject::invokeMethod(this, start, Qt::QueuedConnection);
}

void IDevice::enqueue(const QSharedPointer<ITask> &task, bool internal, const Promise &promise)
{
    bool retired = false;
    {
        QMutexLocker lock(&m_mutex);
        retired = m_retired;
        if (!retired) {
            m_taskQueue.append({task, internal});
            m_promises.insert(task.data(), promise);
            m_taskQueueCount = int(m_taskQueue.size());
            const QDateTime now = currentDateTime();
            // A shift task changes the shift the register reports: its status is read right after.
            const bool shiftTask = task->type == ITask::OpenShift || task->type == ITask::CloseShift;
            if (shiftTask || m_lastStatusQuery.msecsTo(now) > statusQueryEveryMs) {
                if (const QSharedPointer<ITask> status = statusCommand())
                    m_taskQueue.append({status, true});
                m_lastStatusQuery = now;
            }
        }
    }
    if (retired) {
        promise->addResult(failedAnswer());
        promise->finish();
        return;
    }
    if (!m_timerRunning)
        Q_EMIT beginWork();
}

QFuture<bool> IDevice::tryConnectWithRetry(int attempts, int waitMs)
{
    auto result = std::make_shared<QPromise<bool>>();
    result->start();
    QFuture<bool> future = result->future();
    auto start = [this, attempts, waitMs, result] {
        connectWithRetry(attempts, waitMs, [result](bool connected, std::exception_ptr failure) {
            if (failure)
                result->setException(failure);
            else
                result->addResult(connected);
            result->finish();
        });
    };
    if (QThread::currentThread() == thread())
        start();
    else
        QMetaObject::invokeMethod(this, start, Qt::QueuedConnection);
    return future;
}

void IDevice::connectWithRetry(int attempts, int waitMs, ConnectDone done)
{
    // The watcher lives and dies with the device, so a register dropped while
    // connecting never calls back into a destroyed object.
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, attempts, waitMs, done] {
        watcher->deleteLater();
        QFuture<bool> attempt = watcher->future();
        try {
            attempt.waitForFinished();
        } catch (...) {
            done(false, std::current_exception());
            return;
        }
        const bool connected = !attempt.isCanceled() && attempt.resultCount() > 0 && attempt.result();
        if (connected)
            done(true, nullptr);
        else if (attempts <= 1)
            done(false, nullptr);
        else
            waitBeforeRetry(waitMs, [this, attempts, waitMs, done] { connectWithRetry(attempts - 1, waitMs * 2, done); });
    });
    watcher->setFuture(kktConnect());
}

void IDevice::waitBeforeRetry(int ms, std::function<void()> next)
{
    QTimer::singleShot(ms, this, std::move(next));
}

void IDevice::startTimer()
{
    m_timerRunning = true;
    m_taskTimer.start(tickMs);
    // An idle register takes its first task at once, not a tick later; queued, so a task
    // added on the register's thread never runs inside its caller.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_timerRunning)
                on_timer();
        },
        Qt::QueuedConnection);
}

void IDevice::onBeginWork()
{
    if (m_retired)
        return;
    if (m_constConnection || m_connected) {
        startTimer();
        return;
    }
    connectWithRetry(connectAttempts, firstConnectWaitMs, [this](bool connected, std::exception_ptr) {
        if (connected)
            startTimer();
        else
            allTasksFail();
    });
}

void IDevice::onStopWork()
{
    m_timerRunning = false;
    m_taskTimer.stop();
}

void IDevice::on_timer()
{
    if (!m_busy) {
        PromiseTask next;
        {
            QMutexLocker lock(&m_mutex);
            if (m_taskQueue.isEmpty()) {
                m_taskQueueCount = 0;
                lock.unlock();
                Q_EMIT stopWork();
                return;
            }
            next = m_taskQueue.takeFirst();
            m_currentTask = next;
        }
        taskExecute(next.task);
    }
    bool empty = false;
    {
        QMutexLocker lock(&m_mutex);
        m_taskQueueCount = int(m_taskQueue.size());
        empty = m_taskQueue.isEmpty();
    }
    if (empty)
        Q_EMIT stopWork();
}

void IDevice::on_taskExecuted(QSharedPointer<ITask> task, QJsonDocument answerValue, int errorCode, QString error)
{
    ZT_SCOPE("on_taskExecuted");
    Promise promise;
    bool internal = false;
    bool scanning = false;
    bool scanDone = false;
    std::function<void(const QJsonDocument &)> handler;
    {
        QMutexLocker lock(&m_mutex);
        promise = m_promises.take(task.data());
        internal = m_currentTask.internal && m_currentTask.task == task;
        scanning = bool(m_scanPromise);
        if (internal && errorCode == 0)
            handler = m_answerHandlers.value(task.data());
    }
    if (promise) {
        promise->addResult(PromiseAnswer{name, answerValue, errorCode, error});
        promise->finish();
    }
    if (internal) {
        if (errorCode != 0) {
            if (scanning)
                finishKktSettingsScan(false);
        } else {
            if (handler)
                handler(answerValue);
            {
                QMutexLocker lock(&m_mutex);
                if (m_scanPromise && m_scanTasks.contains(task.data())) {
                    m_scanTasks[task.data()] = true;
                    scanDone = std::all_of(m_scanTasks.cbegin(), m_scanTasks.cend(), [](bool done) { return done; });
                }
            }
            if (scanDone)
                finishKktSettingsScan(true);
        }
    }
    Logger::debugInfo(QStringLiteral("IDevice::on_taskExecuted %1 KKT %2  код ошибки %3 ошибка %4")
                          .arg(QString::number(task ? task->type : -1), name, QString::number(errorCode), error),
                      ZT_FILE, "on_taskExecuted", __LINE__, Logger::Debug);
    bool queueEmpty = false;
    bool retired = false;
    {
        QMutexLocker lock(&m_mutex);
        queueEmpty = m_taskQueue.isEmpty();
        retired = m_retired && takeDeletion();
    }
    if (!m_constConnection && queueEmpty)
        kktDisconnect();
    // A dropped register stayed only for its running task (and its holds).
    if (retired)
        deleteLater();
}

void IDevice::allTasksFail()
{
    for (;;) {
        PromiseTask entry;
        {
            QMutexLocker lock(&m_mutex);
            if (m_taskQueue.isEmpty())
                return;
            entry = m_taskQueue.takeFirst();
            if (entry.internal && !m_promises.contains(entry.task.data()))
                continue;
        }
        Q_EMIT _taskExecuted(entry.task, QJsonDocument(), -3, cannotConnectText());
    }
}

void IDevice::setConnected(bool connected)
{
    ZT_SCOPE("setConnected");
    bool scanning = false;
    bool queued = false;
    {
        QMutexLocker lock(&m_mutex);
        scanning = bool(m_scanPromise);
        queued = !m_taskQueue.isEmpty();
    }
    if (scanning) {
        if (!connected) {
            finishKktSettingsScan(false);
            if (m_connected.exchange(false))
                Q_EMIT kktConnectedChanged();
        } else if (!m_connected.exchange(true)) {
            if (queued)
                Q_EMIT beginWork();
            Q_EMIT kktConnectedChanged();
        }
        return;
    }
    if (m_connected.exchange(connected) == connected)
        return;
    if (connected && queued)
        Q_EMIT beginWork();
    Q_EMIT kktConnectedChanged();
}

void IDevice::setBusy(bool busy)
{
    m_busy = busy;
    if (busy)
        return;
    bool drop = false;
    {
        QMutexLocker lock(&m_mutex);
        drop = m_retired && takeDeletion();
    }
    if (drop)
        deleteLater();
}

bool IDevice::kktBusy() const
{
    return m_busy;
}

bool IDevice::kktConnected() const
{
    return m_connected;
}

int IDevice::taskQueueCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_taskQueueCount;
}

void IDevice::stopTasks()
{
    Q_EMIT stopWork();
}

void IDevice::continueTasks()
{
    bool queued = false;
    {
        QMutexLocker lock(&m_mutex);
        queued = !m_taskQueue.isEmpty();
    }
    if (queued)
        Q_EMIT beginWork();
}

void IDevice::clearTasks()
{
    QList<Promise> dropped;
    {
        QMutexLocker lock(&m_mutex);
        for (const PromiseTask &entry : std::as_const(m_taskQueue)) {
            if (const Promise promise = m_promises.take(entry.task.data()))
                dropped.append(promise);
        }
        m_taskQueue.clear();
        m_taskQueueCount = 0;
    }
    // A cleared task still answers its caller, so no future waits for ever.
    for (const Promise &promise : std::as_const(dropped)) {
        promise->addResult(failedAnswer());
        promise->finish();
    }
    Q_EMIT stopWork();
}

void IDevice::addAnswerHandler(const QSharedPointer<ITask> &task, std::function<void(const QJsonDocument &)> handler)
{
    QMutexLocker lock(&m_mutex);
    m_answerHandlers.insert(task.data(), std::move(handler));
}

// --- Settings scan ----------------------------------------------------------

QFuture<bool> IDevice::scanKktSettings()
{
    ZT_SCOPE("scanKktSettings");
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    {
        QMutexLocker lock(&m_mutex);
        if (m_scanPromise || m_retired) {
            lock.unlock();
            promise->addResult(false);
            promise->finish();
            return future;
        }
        for (const QSharedPointer<ITask> &task : statusInfoCommands()) {
            m_taskQueue.append({task, true});
            m_scanTasks.insert(task.data(), false);
        }
        m_scanPromise = promise;
    }
    if (m_connected) {
        Q_EMIT beginWork();
    } else {
        connectWithRetry(connectAttempts, firstConnectWaitMs, [this](bool connected, std::exception_ptr) {
            // A device that reports no failed connect still ends its scan.
            if (!connected)
                finishKktSettingsScan(false);
        });
    }
    return future;
}

void IDevice::finishKktSettingsScan(bool success)
{
    ZT_SCOPE("finishKktSettingsScan");
    std::shared_ptr<QPromise<bool>> promise;
    {
        QMutexLocker lock(&m_mutex);
        promise.swap(m_scanPromise);
    }
    if (!promise)
        return;
    if (!promise->future().isCanceled() && promise->future().resultCount() == 0)
        promise->addResult(success);
    promise->finish();
    if (success)
        Q_EMIT changed(true);
}

QFuture<QString> IDevice::readShiftState()
{
    const QSharedPointer<ITask> task = shiftStateTask();
    if (!task)
        return QtFuture::makeReadyFuture(QString());
    return addTask(task).then(QtFuture::Launch::Sync, [this](const PromiseAnswer &answer) {
        return answer.errorCode == 0 ? shiftStateOf(answer.answer) : QString();
    });
}

// --- Dropping the register --------------------------------------------------

void IDevice::retire()
{
    onStopWork();
    m_scanTimer.stop();
    bool drop = false;
    QList<Promise> dropped;
    {
        QMutexLocker lock(&m_mutex);
        m_retired = true;
        drop = !m_busy && takeDeletion();
        // The running task is off the queue and keeps its promise: the register answers it.
        for (const PromiseTask &entry : std::as_const(m_taskQueue)) {
            if (const Promise promise = m_promises.take(entry.task.data()))
                dropped.append(promise);
        }
        m_taskQueue.clear();
        m_taskQueueCount = 0;
        dropped.append(m_connecting);
        m_connecting.clear();
    }
    for (const Promise &promise : std::as_const(dropped)) {
        promise->addResult(failedAnswer());
        promise->finish();
    }
    finishKktSettingsScan(false);
    if (drop)
        deleteLater();
}

bool IDevice::isRetired() const
{
    QMutexLocker lock(&m_mutex);
    return m_retired;
}

void IDevice::hold()
{
    // The registry's lock orders this before any retire of the register.
    m_holds.fetch_add(1);
}

void IDevice::release()
{
    bool drop = false;
    {
        QMutexLocker lock(&m_mutex);
        drop = m_holds.fetch_sub(1) == 1 && m_retired && !m_busy && takeDeletion();
    }
    if (drop)
        deleteLater();
}

bool IDevice::takeDeletion()
{
    if (m_holds.load() > 0 || m_deletionTaken)
        return false;
    m_deletionTaken = true;
    return true;
}

void IDevice::answerAllPending()
{
    QList<Promise> pending;
    {
        QMutexLocker lock(&m_mutex);
        pending = m_promises.values();
        m_promises.clear();
        pending.append(m_connecting);
        m_connecting.clear();
        m_taskQueue.clear();
    }
    for (const Promise &promise : std::as_const(pending)) {
        promise->addResult(failedAnswer());
        promise->finish();
    }
    std::shared_ptr<QPromise<bool>> scan;
    {
        QMutexLocker lock(&m_mutex);
        scan.swap(m_scanPromise);
    }
    if (scan) {
        if (scan->future().resultCount() == 0)
            scan->addResult(false);
        scan->finish();
    }
}

} // namespace Kkt
