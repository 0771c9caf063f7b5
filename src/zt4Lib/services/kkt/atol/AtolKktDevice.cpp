#include "AtolKktDevice.h"

#include "core/Logger.h"
#include "drivers/AtolKkt_Driver.h"
#include "services/kkt/base/AcceptKmListTask.h"
#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/KktException.h"

#include <QFuture>
#include <QRecursiveMutex>
#include <QThread>
#include <QUuid>

#include <cstdlib>
#include <exception>

namespace Atol {

namespace {

constexpr int tcpIpPort = 2;
constexpr qint64 clockToleranceSecs = 300;

QSharedPointer<Kkt::ITask> request(const char *type)
{
    return QSharedPointer<Kkt::ITask>(
        new Kkt::CustomTask(QString(), QJsonObject{{QStringLiteral("type"), QLatin1String(type)}}));
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

int integer(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toInt() : 0;
}

qint64 integer64(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toInteger() : 0;
}

bool boolean(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toBool(false);
}

QDateTime dateTime(const QJsonObject &object, const char *key)
{
    return QDateTime::fromString(text(object, key), Qt::ISODateWithMs);
}

qint64 epochSecs(const QJsonObject &object, const char *key)
{
    const QDateTime value = dateTime(object, key);
    return value.isValid() ? value.toSecsSinceEpoch() : 0;
}

QJsonObject section(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toObject();
}

QString notReadyText()
{
    return QObject::tr("ККТ не готов, возможно не заданы настройки");
}

} // namespace

struct KktDevice::Guard
{
    // Recursive: a refused call answers at once, inside the step that made it.
    QRecursiveMutex mutex;
    KktDevice *device = nullptr;
};

KktDevice::KktDevice(const QJsonObject &settings, QObject *parent)
    : Kkt::IDevice(settings, AtolDevice, parent)
    , deviceInfoTask(request("getDeviceInfo"))
    , deviceStatusTask(request("getDeviceStatus"))
    , fnInfoTask(request("getFnInfo"))
    , ofdExchangeStatusTask(request("ofdExchangeStatus"))
    , registrationInfoTask(request("getRegistrationInfo"))
    , m_guard(std::make_shared<Guard>())
{
    m_guard->device = this;
    // A library that cannot be loaded leaves the register without a driver:
    // it stays in the list and answers that it is not ready.
    try {
        auto *atol = new AtolKkt_Driver(this);
        atol->setSettings(settings);
        driver = atol;
    } catch (const std::exception &e) {
        Logger::debugInfo(tr("Драйвер ККТ не загружен: %1").arg(QString::fromUtf8(e.what())), ZT_FILE, "KktDevice",
                          __LINE__, Logger::Warning);
    }
    m_port = settings.value(QStringLiteral("Port")).toInt(-1);
    setConstConnection(settings.value(QStringLiteral("const_connection")).toBool(true));
    if (driver) {
        connect(driver, &AbstractAtolKktDriver::connectStateChanged, this, &KktDevice::atolKKTConnected);
        connect(driver, &AbstractAtolKktDriver::error, this, &Kkt::IDevice::error);
    }

    addAnswerHandler(deviceInfoTask, [this](const QJsonDocument &answer) { onDeviceInfo(answer); });
    addAnswerHandler(deviceStatusTask, [this](const QJsonDocument &answer) { onDeviceStatus(answer); });
    addAnswerHandler(fnInfoTask, [this](const QJsonDocument &answer) { onFnInfo(answer); });
    addAnswerHandler(ofdExchangeStatusTask, [this](const QJsonDocument &answer) { onOfdExchangeStatus(answer); });
    addAnswerHandler(registrationInfoTask, [this](const QJsonDocument &answer) { onRegistrationInfo(answer); });
}

KktDevice::~KktDevice()
{
    {
        // Waits for a step that is using the register right now; later steps see it gone.
        QMutexLocker lock(&m_guard->mutex);
        m_guard->device = nullptr;
    }
    if (pendingConnection) {
        pendingConnection->addResult(false);
        pendingConnection->finish();
        pendingConnection.reset();
    }
}

bool KktDevice::isShared() const
{
    return !constConnection() && m_port == tcpIpPort;
}

QList<QSharedPointer<Kkt::ITask>> KktDevice::statusInfoCommands() const
{
    return {deviceInfoTask, deviceStatusTask, fnInfoTask, ofdExchangeStatusTask, registrationInfoTask};
}

QSharedPointer<Kkt::ITask> KktDevice::statusCommand() const
{
    return deviceStatusTask;
}

QSharedPointer<Kkt::ITask> KktDevice::shiftStateTask() const
{
    return request("getDeviceStatus");
}

QString KktDevice::shiftStateOf(const QJsonDocument &answer) const
{
    return text(section(answer.object(), "deviceStatus"), "shift");
}

// --- Status answers -------------------------------------------------------------

void KktDevice::onDeviceInfo(const QJsonDocument &answer)
{
    const QJsonObject reply = answer.object();
    const QJsonObject info = section(reply, "deviceInfo");
    m_modelCode = integer(section(reply, "modelCode"), "model");
    model_name = text(info, "modelName");
    const QString previous = serial_number;
    serial_number = text(info, "serial");
    if (!previous.isEmpty() && previous != serial_number)
        Q_EMIT serialNumberActuallyChanged(previous, serial_number);
    configuration_version = text(info, "configurationVersion");
    ffd_version = text(info, "ffdVersion");
    m_fnFfdVersion = text(info, "fnFfdVersion");
    m_firmwareVersion = text(info, "firmwareVersion");
    m_receiptLineLength = integer(info, "receiptLineLength");
    m_receiptLineLengthPix = integer(info, "receiptLineLengthPix");
    Q_EMIT changed(false);
}

void KktDevice::onDeviceStatus(const QJsonDocument &answer)
{
    const QJsonObject status = section(answer.object(), "deviceStatus");
    m_shiftStateName = text(status, "shift");
    m_deviceDateTime = dateTime(status, "currentDateTime");
    // A missing clock is no clock error.
    if (m_deviceDateTime.isValid()
        && std::llabs(currentDateTime().toSecsSinceEpoch() - m_deviceDateTime.toSecsSinceEpoch()) > clockToleranceSecs)
        Q_EMIT dateTimeIsError(m_deviceDateTime);
    Q_EMIT changed(false);
}

void KktDevice::onFnInfo(const QJsonDocument &answer)
{
    const QJsonObject fn = section(answer.object(), "fnInfo");
    fn_number = text(fn, "serial");
    m_fnModel = text(fn, "execution");
    m_fnLivePhase = text(fn, "livePhase");
    m_fnNumberOfRegistrations = integer(fn, "numberOfRegistrations");
    m_fnRegistrationsRemaining = integer(fn, "registrationsRemaining");
    fn_validity_date = epochSecs(fn, "validityDate");
    fn_version = text(fn, "version");
    m_fnCriticalError = boolean(fn, "criticalError");
    m_fnMemoryOverflow = boolean(fn, "memoryOverflow");
    m_fnNeedReplacement = boolean(fn, "needReplacement");
    m_fnOfdTimeout = boolean(fn, "ofdTimeout");
    m_fnResourceExhausted = boolean(fn, "resourceExhausted");
    m_fnContainsKeysUpdaterServerUri = boolean(fn, "containsKeysUpdaterServerUri");
    Q_EMIT changed(false);
}

void KktDevice::onOfdExchangeStatus(const QJsonDocument &answer)
{
    const QJsonObject reply = answer.object();
    const QJsonObject errors = section(reply, "errors");
    const QJsonObject status = section(reply, "status");
    last_success_connection_at = epochSecs(errors, "lastSuccessConnectionDateTime");
    not_sent_first_doc_number = integer64(status, "notSentFirstDocNumber");
    not_sent_count = integer64(status, "notSentCount");
    network_error = text(section(errors, "network"), "description");
    ofd_error = text(section(errors, "ofd"), "description");
    fn_error = text(section(errors, "fn"), "description");
    Q_EMIT changed(false);
}

void KktDevice::onRegistrationInfo(const QJsonDocument &answer)
{
    const QJsonObject reply = answer.object();
    const QJsonObject organization = section(reply, "organization");
    registration_number = text(section(reply, "device"), "registrationNumber");
    ofd_name = text(section(reply, "ofd"), "name");
    organization_name = text(organization, "name");
    organization_inn = text(organization, "vatin");
    organization_address = text(organization, "address");
    taxation_types = organization.value(QStringLiteral("taxationTypes")).toArray();
    Q_EMIT changed(false);
}

// --- OFD diagnostics ------------------------------------------------------------

QFuture<QJsonObject> KktDevice::ofdDiagnostics()
{
    // Not internal, so the stored OFD fields stay as the last status read them;
    // a task object of its own, so it never meets the scan's in the queue.
    return addTask(request("ofdExchangeStatus"), false).then(QtFuture::Launch::Sync, [](const PromiseAnswer &answer) {
        const QJsonObject reply = answer.answer.object();
        QJsonObject result;
        const auto copy = [&result](const char *key, const QJsonObject &from, const char *name) {
            const QJsonValue value = from.value(QLatin1String(name));
            result.insert(QLatin1String(key), value.isUndefined() ? QJsonValue() : value);
        };
        if (reply.contains(QStringLiteral("errors"))) {
            const QJsonObject errors = section(reply, "errors");
            copy("documentNumber", errors, "documentNumber");
            copy("fnCode", section(errors, "fn"), "code");
            copy("fnDescription", section(errors, "fn"), "description");
            copy("fnCommandCode", errors, "fnCommandCode");
            copy("lastSuccessConnectionDateTime", errors, "lastSuccessConnectionDateTime");
            copy("networkCode", section(errors, "network"), "code");
            copy("networkDescription", section(errors, "network"), "description");
            copy("ofdCode", section(errors, "ofd"), "code");
            copy("ofdDescription", section(errors, "ofd"), "description");
        }
        if (reply.contains(QStringLiteral("status"))) {
            const QJsonObject status = section(reply, "status");
            copy("lastSuccessKeysUpdate", status, "lastSuccessKeysUpdate");
            copy("notSentCount", status, "notSentCount");
            copy("notSentFirstDocDateTime", status, "notSentFirstDocDateTime");
            copy("notSentFirstDocNumber", status, "notSentFirstDocNumber");
        }
        if (reply.contains(QStringLiteral("warnings")))
            copy("dataForSendIsEmpty", section(reply, "warnings"), "dataForSendIsEmpty");
        return result;
    });
}

// --- Connection -----------------------------------------------------------------

QFuture<bool> KktDevice::pendingFuture()
{
    pendingConnection = std::make_shared<QPromise<bool>>();
    pendingConnection->start();
    return pendingConnection->future();
}

QFuture<bool> KktDevice::kktConnect()
{
    ZT_SCOPE("kktConnect");
    if (!driver) {
        Q_EMIT error(notReadyText());
        Logger::debugInfo(notReadyText(), ZT_FILE, "kktConnect", __LINE__, Logger::Debug);
        return QtFuture::makeReadyFuture(false);
    }
    if (driver->connected())
        return QtFuture::makeReadyFuture(true);
    // A second request shares the outcome in flight.
    if (pendingConnection)
        return pendingConnection->future();
    // The busy driver refuses with its own text and reports no state: answer the current one.
    if (driver->isBusy()) {
        driver->atolConnect();
        return QtFuture::makeReadyFuture(driver->connected());
    }
    QFuture<bool> future = pendingFuture();
    driver->atolConnect();
    return future;
}

QFuture<bool> KktDevice::kktDisconnect()
{
    ZT_SCOPE("kktDisconnect");
    if (!driver) {
        Q_EMIT error(notReadyText());
        Logger::debugInfo(notReadyText(), ZT_FILE, "kktDisconnect", __LINE__, Logger::Debug);
        return QtFuture::makeReadyFuture(false);
    }
    if (!driver->connected())
        return QtFuture::makeReadyFuture(false);
    if (pendingConnection)
        return pendingConnection->future();
    if (driver->isBusy()) {
        driver->atolDisconnect();
        return QtFuture::makeReadyFuture(driver->connected());
    }
    QFuture<bool> future = pendingFuture();
    driver->atolDisconnect();
    return future;
}

void KktDevice::atolKKTConnected(bool connected)
{
    ZT_SCOPE("atolKKTConnected");
    setConnected(connected);
    if (!pendingConnection)
        return;
    std::shared_ptr<QPromise<bool>> pending;
    pending.swap(pendingConnection);
    if (!pending->future().isCanceled() && !pending->future().isFinished())
        pending->addResult(connected);
    pending->finish();
}

// --- Tasks ----------------------------------------------------------------------

void KktDevice::taskExecute(const QSharedPointer<Kkt::ITask> &task)
{
    setBusy(true);
    if (!driver) {
        finishTask(task, Step{true, QJsonDocument(), KktException::NotConnected, notReadyText()});
        return;
    }
    QMutexLocker lock(&m_guard->mutex);
    switch (task->type) {
    case Kkt::ITask::CheckKm:
        runCheck(task);
        break;
    case Kkt::ITask::AcceptKmList:
        runList(task, task.staticCast<Kkt::AcceptKmListTask>()->codes, 0);
        break;
    default:
        runSingle(task);
        break;
    }
}

void KktDevice::send(const QJsonObject &json, OnAnswer onAnswer)
{
    const QString task = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    std::shared_ptr<Guard> guard = m_guard;
    driver->execTask(task).then(QtFuture::Launch::Sync, [guard, onAnswer](QFuture<AbstractAtolKktDriver::AtolAnswer> done) {
        Step step;
        try {
            const AbstractAtolKktDriver::AtolAnswer answer = done.result();
            step.document = QJsonDocument::fromJson(answer.answer.toUtf8());
            step.errorCode = answer.errorCode;
            step.error = answer.description;
        } catch (const KktException &e) {
            step = Step{true, QJsonDocument(), e.code(), tr("выполнение задачи отменено, ККТ занят")};
        } catch (...) {
            step = Step{true, QJsonDocument(), KktException::Unknown, tr("Неизвестная ошибка ККТ")};
        }
        Then then;
        {
            QMutexLocker lock(&guard->mutex);
            if (!guard->device)
                return;
            then = onAnswer(guard->device, step);
        }
        if (!then.next)
            return;
        // The pause holds this worker, not the register: it may go meanwhile.
        if (then.pauseMs > 0)
            QThread::msleep(ulong(then.pauseMs));
        QMutexLocker lock(&guard->mutex);
        if (guard->device)
            then.next(guard->device);
    });
}

void KktDevice::finishTask(const QSharedPointer<Kkt::ITask> &task, const Step &step)
{
    Q_EMIT _taskExecuted(task, step.document, step.errorCode, step.error);
    // Last: a dropped register may be deleted as soon as it is no longer busy.
    setBusy(false);
}

void KktDevice::runSingle(const QSharedPointer<Kkt::ITask> &task)
{
    const QString id = newId();
    const QJsonObject json = taskBuilder.fromITask(task, receiptLineLengthPix());
    if (task->isJournal)
        Q_EMIT taskStartExecute(id, task->getNameTask(), QJsonDocument(json));
    send(json, [task, id](KktDevice *device, const Step &step) -> Then {
        if (task->isJournal)
            Q_EMIT device->taskEndExecute(id, step.document, step.errorCode, step.error);
        device->finishTask(task, step);
        return {};
    });
}

void KktDevice::validate(const QSharedPointer<Kkt::ITask> &task, const QJsonObject &begin, OnValidated onValidated)
{
    const QString id = newId();
    Q_EMIT taskStartExecute(id, QStringLiteral("BeginMarkingCodeValidation"), QJsonDocument(begin));
    send(begin, [task, id, onValidated](KktDevice *device, const Step &step) -> Then {
        Q_EMIT device->taskEndExecute(id, step.document, step.errorCode, step.error);
        if (step.refused) {
            device->finishTask(task, step);
            return {};
        }
        // A failed begin still polls: the register's status answer is the verdict.
        return {device->pollIntervalMs,
                [task, onValidated](KktDevice *d) { d->pollStatus(0, task, onValidated); }};
    });
}

void KktDevice::pollStatus(int attempt, const QSharedPointer<Kkt::ITask> &task, OnValidated onValidated)
{
    const QString id = newId();
    const QJsonObject json = taskBuilder.getMarkingCodeValidationStatus();
    Q_EMIT taskStartExecute(id, QStringLiteral("GetMarkingCodeValidationStatus"), QJsonDocument(json));
    send(json, [attempt, task, id, onValidated](KktDevice *device, const Step &step) -> Then {
        Q_EMIT device->taskEndExecute(id, step.document, step.errorCode, step.error);
        if (step.refused) {
            device->finishTask(task, step);
            return {};
        }
        const bool ready = step.document.object().value(QStringLiteral("ready")).toBool(false);
        if (ready || attempt >= device->pollAttempts - 1) {
            onValidated(device, step);
            return {};
        }
        return {device->pollIntervalMs, [attempt, task, onValidated](KktDevice *d) {
                    d->pollStatus(attempt + 1, task, onValidated);
                }};
    });
}

void KktDevice::runCheck(const QSharedPointer<Kkt::ITask> &task)
{
    validate(task, taskBuilder.fromITask(task, receiptLineLengthPix()), [task](KktDevice *device, const Step &status) {
        const QString id = newId();
        const QJsonObject json = device->taskBuilder.declineMarkingCode();
        Q_EMIT device->taskStartExecute(id, QStringLiteral("DeclineMarkingCode"), QJsonDocument(json));
        // Declined whatever the verdict, so no code stays pending in the register.
        device->send(json, [task, id, status](KktDevice *d, const Step &declined) -> Then {
            Q_EMIT d->taskEndExecute(id, declined.document, declined.errorCode, declined.error);
            d->finishTask(task, declined.refused ? declined : status);
            return {};
        });
    });
}

void KktDevice::runList(const QSharedPointer<Kkt::ITask> &task, const QList<QByteArray> &codes, int index)
{
    while (index < codes.size() && codes.at(index).isEmpty())
        ++index;
    if (index >= codes.size()) {
        // Reached only by a list without any code: nothing to accept is no failure.
        finishTask(task, Step());
        return;
    }
    const QByteArray code = codes.at(index);
    const auto status = task.staticCast<Kkt::AcceptKmListTask>()->status;
    validate(task, taskBuilder.beginMarkingCodeValidation(code, status),
             [task, codes, index, code](KktDevice *device, const Step &) {
                 const QString id = newId();
                 const QJsonObject json = device->taskBuilder.acceptMarkingCode();
                 Q_EMIT device->taskStartExecute(id, QStringLiteral("AcceptMarkingCode"), QJsonDocument(json));
                 device->send(json, [task, codes, index, code, id](KktDevice *d, const Step &accepted) -> Then {
                     Logger::debugInfo(QStringLiteral("Accept code \"%1\"").arg(QString::fromUtf8(code)), ZT_FILE,
                                       "runList", __LINE__, Logger::Debug);
                     Q_EMIT d->taskEndExecute(id, accepted.document, accepted.errorCode, accepted.error);
                     int next = index + 1;
                     while (next < codes.size() && codes.at(next).isEmpty())
                         ++next;
                     if (accepted.refused || next >= codes.size())
                         d->finishTask(task, accepted);
                     else
                         d->runList(task, codes, next);
                     return {};
                 });
             });
}

} // namespace Atol
