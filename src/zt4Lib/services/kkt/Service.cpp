#include "Service.h"

#include "DemoRegisters.h"

#include "Repeater.h"
#include "base/CloseShiftTask.h"
#include "base/CustomTask.h"
#include "base/KktException.h"
#include "base/OpenShiftTask.h"
#include "base/PrintTask.h"
#include "base/SyncDataTimeTask.h"
#include "base/XReportTask.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/DBException.h"
#include "core/exceptions/TextException.h"
#include "core/exceptions/ZTException.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "repositories/EntityRepo.h"
#include "services/printing/documents/PrintTestDocument.h"
#include "services/device/TerminalUser.h"

#include <QCoreApplication>
#include <QPointer>

namespace Kkt {

namespace {

constexpr int kReloadAttempts = 5;
constexpr int kReloadDelayMs = 10;
constexpr int kCheckPrintWidth = 256;

QString compact(const QJsonDocument &document)
{
    return document.isNull() ? QString() : QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

QString twoTexts(const AppException &e)
{
    return QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description());
}

void answer(QJSValue cb, const QJSValueList &values = {})
{
    if (cb.isCallable())
        cb.call(values);
}

// Continuations of the screens' slots run where the script engine lives.
QObject *guiContext()
{
    return QCoreApplication::instance();
}

QJsonObject answerObject(const IDevice::PromiseAnswer &answer)
{
    if (answer.errorCode != 0)
        throw KktException(KktException::Failed, answer.errorCode, answer.error);
    return answer.answer.object();
}

} // namespace

Service::Service(AppEnv *env, QObject *parent)
    : AbstractService(parent)
    , m_env(env)
    , m_settings(&env->legalEntityModel)
    , m_factory(&env->legalEntityModel, &env->syncModel, this)
    , m_kktTaskModel(&env->kktTaskModel)
{
    connect(&m_factory, &Factory::serialNumberChanged, this, &Service::serialNumberChanged);
    connect(&m_factory, &Factory::dateTimeIsError, this, &Service::dateTimeIsError);
    connect(&m_factory, &Factory::error, this, &Service::error);
    connect(&m_factory, &IFactory::deviceStartExecute, this, &Service::onDeviceStartExecute);
    connect(&m_factory, &IFactory::deviceEndExecute, this, &Service::onDeviceEndExecute);
}

Service::~Service() = default;

// --- Start ----------------------------------------------------------------------

void Service::run()
{
    ZT_SCOPE("run");
    m_factory.setTerminalUserId(m_env->terminalConfig.value().user_id);
    // A first start learns the terminal's id after this load: the devices load again with it.
    if (!m_followsTerminal)
        m_followsTerminal = TerminalUser::follow(
            m_env, this, [this] { return m_factory.terminalUserId(); }, [this] { run(); });
    QPointer<Service> guard(this);
    Repeater::repeat<void, DBException>([guard]() -> VoidFuture {
        if (!guard)
            return QtFuture::makeReadyFuture();
        return guard->m_factory.update();
    }, kReloadAttempts, kReloadDelayMs)
        .then(guiContext(),
              [guard] {
                  // The demonstration run simulates its registers.
                  if (guard && DemoRegisters::requested(QCoreApplication::arguments()))
                      DemoRegisters::provide(&guard->m_factory, guard->m_env);
                  if (guard)
                      guard->loaded();
              })
        .onFailed(guiContext(), [guard](const AppException &e) {
            Logger::debugInfo(twoTexts(e), ZT_FILE, "run", __LINE__, Logger::Critical);
            if (!guard)
                return;
            Q_EMIT guard->push(PushType::Error, tr("Неудалось прочитать настройки ККТ: %1").arg(e.message()), false);
            guard->loaded();
        });
}

void Service::loaded()
{
    m_loaded = true;
    Q_EMIT registersLoaded();
}

void Service::stop()
{
}

// --- Routing --------------------------------------------------------------------

QFuture<QJsonObject> Service::exec(int legalEntityId, QSharedPointer<ITask> task)
{
    const HeldDevice device = m_factory.holdByLegalEntity(legalEntityId);
    if (!device)
        return QtFuture::makeExceptionalFuture<QJsonObject>(ZTException(ZTException::KktNotSelected));
    // Asked from pool threads too, where the register's promise holds nothing: chained on a stand-in.
    return PoolWork::over(device->addTask(task, false),
                          [](QFuture<IDevice::PromiseAnswer> added) { return added.then(answerObject); });
}

QString Service::kktNameByLegalEntity(int legalEntityId) const
{
    const HeldDevice device = m_factory.holdByLegalEntity(legalEntityId);
    return device ? device->kktName() : QString();
}

QFuture<QString> Service::shiftState(int legalEntityId)
{
    const HeldDevice device = m_factory.holdByLegalEntity(legalEntityId);
    if (!device)
        return QtFuture::makeReadyFuture(QString());
    // Held until the register answers; chained on a stand-in, as exec() is.
    return PoolWork::over(device->readShiftState(), [device](QFuture<QString> reading) {
        return reading.then(QtFuture::Launch::Sync, [device](const QString &state) { return state; });
    });
}

QFuture<QList<QFuture<IDevice::PromiseAnswer>>> Service::execByAllKkts(QSharedPointer<ITask> task)
{
    QList<QFuture<IDevice::PromiseAnswer>> answers;
    for (const HeldDevice &device : m_factory.holdAll())
        answers.append(device->addTask(task, false));
    return PoolWork::whenAll(answers);
}

VoidFuture Service::repeatTask(QString kktName, QString uuid, KktTask *task)
{
    Q_UNUSED(uuid)
    if (!task)
        return QtFuture::makeReadyFuture();
    // Only a task that failed or never finished goes again; a completed one would be a second document.
    if (task->is_completed) {
        const TextException done(tr("Задача уже выполнена"), task->name);
        Logger::debugInfo(twoTexts(done), ZT_FILE, "repeatTask", __LINE__, Logger::Warning);
        return QtFuture::makeExceptionalFuture(done);
    }
    auto copy = std::make_shared<KktTask>(*task);
    const QJsonDocument body = QJsonDocument::fromJson(copy->body.toUtf8());

    // The record knows its register's uuid; older rows without it go by name.
    HeldDevice device;
    if (!copy->kkt_uuid.isEmpty()) {
        device = m_factory.holdByUuid(copy->kkt_uuid);
    } else {
        for (const HeldDevice &candidate : m_factory.holdAll()) {
            if (candidate->kktName() == kktName) {
                device = candidate;
                break;
            }
        }
    }
    if (!device) {
        const TextException notFound(tr("Устройство не найдено"), copy->kkt_name.isEmpty() ? kktName : copy->kkt_name);
        Logger::debugInfo(twoTexts(notFound), ZT_FILE, "repeatTask", __LINE__, Logger::Warning);
        return QtFuture::makeExceptionalFuture(notFound);
    }

    // A row without its register's uuid could not be written back.
    if (copy->kkt_uuid.isEmpty())
        copy->set_kkt_uuid(device->uuid);

    QSharedPointer<ITask> repeat(new CustomTask(QString(), body.isObject() ? body.object() : QJsonObject()));
    return device->addTask(repeat, false)
        .then([copy](const IDevice::PromiseAnswer &answer) {
            answerObject(answer);
            copy->set_answer(compact(answer.answer));
            copy->set_is_completed(true);
            return EntityRepo::insert(copy.get());
        })
        .unwrap()
        .onFailed([](const AppException &e) {
            Logger::debugInfo(twoTexts(e), ZT_FILE, "repeatTask", __LINE__, Logger::Warning);
            e.raise();
        });
}

// --- Journal --------------------------------------------------------------------

void Service::onDeviceStartExecute(QString deviceUuid, QString taskUuid, QString taskName, QJsonDocument task)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const IDevice *device = m_factory.byUuid(deviceUuid);

    KktTask record;
    record.set_uuid(taskUuid);
    record.set_kkt_uuid(deviceUuid);
    record.set_kkt_name(device ? device->kktName() : QString());
    record.set_name(taskName);
    record.set_body(compact(task));
    record.set_created_by(m_env->user.value().id);
    record.set_created_at(now);
    record.set_updated_at(now);
    record.set_answer(QString());
    record.set_error_code(0);
    record.set_error_message(QString());
    record.set_is_completed(false);
    record.set_completed_at(0);
    m_pendingTasks.insert(taskUuid, record);

    m_startWrites.insert(taskUuid, EntityRepo::insert(&record).onFailed([](const AppException &e) {
        Logger::debugInfo(twoTexts(e), ZT_FILE, "onDeviceStartExecute", __LINE__, Logger::Warning);
    }));
}

void Service::onDeviceEndExecute(QString deviceUuid, QString taskUuid, QJsonDocument answer, int errorCode,
                                 QString error)
{
    Q_UNUSED(deviceUuid)
    const auto pending = m_pendingTasks.constFind(taskUuid);
    if (pending == m_pendingTasks.constEnd())
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    auto record = std::make_shared<KktTask>(*pending);
    m_pendingTasks.erase(pending);

    record->set_uuid(taskUuid);
    record->set_updated_at(now);
    record->set_answer(compact(answer));
    record->set_error_code(errorCode);
    record->set_error_message(error);
    record->set_is_completed(errorCode == 0);
    record->set_completed_at(now);

    SyncModel *sync = &m_env->syncModel;
    // The task's record and its queue row are stored together or not at all.
    // The start's write, made on an earlier turn, may be ending on a pool thread now.
    PoolWork::over(m_startWrites.take(taskUuid), [record, sync](VoidFuture starting) {
        return PoolWork::unwrap(starting.then([record, sync] {
                   return SqlTransaction::together([record, sync] {
                       EntityRepo::insert(record.get()).waitForFinished();
                       sync->insert(record.get()).waitForFinished();
                   });
               }))
            .onFailed([](const AppException &e) {
                Logger::debugInfo(twoTexts(e), ZT_FILE, "onDeviceEndExecute", __LINE__, Logger::Warning);
            });
    });
}

void Service::serialNumberChanged(QString kktName, QString oldValue, QString newValue)
{
    Q_EMIT error(tr("Изменился заводской номер для ККТ: '%1'").arg(kktName),
                 tr("Старый: %1\n Новый: %2").arg(oldValue, newValue));
}

// --- Register management --------------------------------------------------------

void Service::add()
{
    m_settings.load();
}

void Service::edit(QString uuid, QJSValue cb)
{
    const IDevice *device = m_factory.byUuid(uuid);
    if (!device) {
        answer(cb, {QJSValue(tr("Устройство не найдено"))});
        return;
    }
    m_settings.load(device);
    answer(cb);
}

void Service::save(bool needCheck, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "save"))
        return;
    ZT_SCOPE("save");
    if (!m_settings.validate(m_factory.getList()))
        return;
    QJsonObject json = m_settings.toJson();
    json.insert(QStringLiteral("is_mock"), m_env->useMock.value());

    QPointer<Service> guard(this);
    m_factory.upsert(json)
        .then(guiContext(),
              [guard, needCheck, cb](IDevice *device) {
                  if (!needCheck || !guard || !device) {
                      answer(cb);
                      return;
                  }
                  QSharedPointer<Printing::AbstractPrintableDocument> page(new Printing::PrintTestDocument(guard->m_env));
                  QSharedPointer<ITask> print(new PrintTask(page, kCheckPrintWidth, PrintTask::AsPrimitives));
                  auto printed = [guard, cb](bool ok) {
                      if (!ok && guard)
                          Q_EMIT guard->error(tr("Ошибка"), tr("Не удалось напечатать документ"));
                      answer(cb);
                  };
                  device->addTask(print, false)
                      .then(guiContext(), [printed](const IDevice::PromiseAnswer &a) { printed(a.errorCode == 0); })
                      .onFailed(guiContext(), [printed] { printed(false); });
              })
        .onFailed(guiContext(), [cb](const AppException &e) {
            answer(cb, {QJSValue(e.message()), QJSValue(e.description())});
        });
}

void Service::remove(QString uuid, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "remove"))
        return;
    ZT_SCOPE("remove");
    m_factory.remove(uuid)
        .then(guiContext(), [cb] { answer(cb, {QJSValue(false)}); })
        .onFailed(guiContext(), [cb](const AppException &e) {
            Logger::debugInfo(twoTexts(e), ZT_FILE, "remove", __LINE__, Logger::Warning);
            answer(cb, {QJSValue(e.message()), QJSValue(e.description())});
        });
}

void Service::stopUpdateSettings()
{
    m_settings.stopUpdater();
}

// --- Register shift and X report ------------------------------------------------

void Service::runOnDevice(const ShiftSlot &slot, const QString &uuid, const QJSValue &cb,
                          const QSharedPointer<ITask> &task)
{
    Logger scope(ZT_FILE, slot.name, __LINE__);
    const HeldDevice device = m_factory.holdByUuid(uuid);
    if (!device) {
        answer(cb, {QJSValue(slot.notFoundTitle), QJSValue(tr("ККТ не найден"))});
        return;
    }
    QPointer<Service> guard(this);
    const QString successText = slot.successText;
    const QByteArray name = slot.name;
    device->addTask(task, false)
        .then(guiContext(),
              [guard, cb, successText](const IDevice::PromiseAnswer &a) {
                  if (a.errorCode != 0) {
                      answer(cb, {QJSValue(a.error), QJSValue(tr("Код ошибки: %1").arg(a.errorCode))});
                      return;
                  }
                  if (successText.isEmpty()) {
                      answer(cb, {QJSValue(false)});
                      return;
                  }
                  // The register's shift state changed: rebuild the list from its rows.
                  if (guard)
                      guard->m_factory.update().onFailed([](const AppException &e) {
                          Logger::debugInfo(twoTexts(e), ZT_FILE, "update", __LINE__, Logger::Warning);
                      });
                  answer(cb, {QJSValue(false), QJSValue(successText)});
              })
        .onFailed(guiContext(), [cb, name](const AppException &e) {
            Logger::debugInfo(twoTexts(e), ZT_FILE, name, __LINE__, Logger::Warning);
            answer(cb, {QJSValue(e.message()), QJSValue(e.description())});
        });
}

void Service::openKKtShift(QString uuid, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("open_shift"), cb, "openKKtShift"))
        return;
    runOnDevice({"openKKtShift", tr("Не удалось открыть смену"), tr("Смена открыта")}, uuid, cb,
                QSharedPointer<ITask>(new OpenShiftTask(m_env->user.value())));
}

void Service::closeKktShift(QString uuid, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("close_shift"), cb, "closeKktShift"))
        return;
    runOnDevice({"closeKktShift", tr("Не удалось закрыть смену"), tr("Смена закрыта")}, uuid, cb,
                QSharedPointer<ITask>(new CloseShiftTask(m_env->user.value())));
}

void Service::xReport(QString uuid, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("view_stats_shifts"), cb, "xReport"))
        return;
    runOnDevice({"xReport", tr("Не удалось напечатать X-отчет"), QString()}, uuid, cb,
                QSharedPointer<ITask>(new XReportTask(m_env->user.value())));
}

// --- Clock and OFD ----------------------------------------------------------------

void Service::dateTimeIsError(IDevice *device, QDateTime datetime, bool needCloseShift)
{
    Q_UNUSED(datetime)
    // The report may arrive after a reload dropped the register it names.
    if (m_factory.indexOf(device) < 0)
        return;
    const QString title = tr("Время на ККТ '%1' неправильное").arg(device->kktName());
    if (needCloseShift) {
        Q_EMIT error(title, tr("Закройте смену на ККТ и синхронизируйте время"));
        return;
    }
    QPointer<Service> guard(this);
    const QString uuid = device->uuid;
    Q_EMIT request(title, tr("Синхронизировать время?"), [guard, uuid](bool yes) {
        if (yes && guard)
            guard->syncDateTime(uuid);
    });
}

void Service::syncDateTime(QString uuid)
{
    const HeldDevice device = m_factory.holdByUuid(uuid);
    if (!device) {
        Q_EMIT push(PushType::Error, tr("Не удалось синхронизировать время. ККТ не найдена."), false);
        return;
    }
    QPointer<Service> guard(this);
    device->addTask(QSharedPointer<ITask>(new SyncDataTimeTask), false)
        .then([guard](const IDevice::PromiseAnswer &a) {
            if (!guard)
                return;
            if (a.errorCode == 0)
                Q_EMIT guard->push(PushType::Access, tr("Время на ККТ '%1' синхронизировано").arg(a.kktName), false);
            else
                Q_EMIT guard->error(tr("Время на ККТ '%1' не синхронизировано").arg(a.kktName), a.error);
        })
        .onFailed([guard](const AppException &e) {
            Logger::debugInfo(twoTexts(e), ZT_FILE, "syncDateTime", __LINE__, Logger::Warning);
            if (guard)
                Q_EMIT guard->push(PushType::Error,
                                   tr("Не удалось синхронизировать время(%1).Проверьте ККТ.").arg(e.message()), false);
        });
}

void Service::syncDateTime(QString uuid, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "syncDateTime"))
        return;
    const HeldDevice device = m_factory.holdByUuid(uuid);
    const QString failed = tr("Не удалось синхронизировать время. Проверьте ККТ.");
    if (!device) {
        answer(cb, {QJSValue(failed), QJSValue(tr("ККТ не найден"))});
        return;
    }
    device->addTask(QSharedPointer<ITask>(new SyncDataTimeTask), false)
        .then(guiContext(),
              [cb](const IDevice::PromiseAnswer &a) {
                  if (a.errorCode == 0)
                      answer(cb, {QJSValue(false), QJSValue(tr("Время на ККТ '%1' синхронизировано").arg(a.kktName))});
                  else
                      answer(cb, {QJSValue(tr("Время на ККТ '%1' не синхронизировано").arg(a.kktName)),
                                  QJSValue(a.error)});
              })
        .onFailed(guiContext(), [cb, failed](const AppException &e) {
            Logger::debugInfo(twoTexts(e), ZT_FILE, "syncDateTime", __LINE__, Logger::Warning);
            answer(cb, {QJSValue(failed), QJSValue(e.message())});
        });
}

void Service::ofdDiagnostics(QString uuid, QJSValue cb)
{
    ZT_SCOPE("ofdDiagnostics");
    IDevice *device = m_factory.byUuid(uuid);
    if (!device) {
        answer(cb, {QJSValue(tr("Не удалось выполнить диагностику ОФД")), QJSValue(tr("ККТ не найден"))});
        return;
    }
    device->ofdDiagnostics()
        .then(guiContext(),
              [cb](const QJsonObject &result) {
                  answer(cb, {QJSValue(false), QJSValue(compact(QJsonDocument(result)))});
              })
        .onFailed(guiContext(), [cb](const AppException &e) {
            Logger::debugInfo(twoTexts(e), ZT_FILE, "ofdDiagnostics", __LINE__, Logger::Warning);
            answer(cb, {QJSValue(e.message()), QJSValue(e.description())});
        });
}

} // namespace Kkt
