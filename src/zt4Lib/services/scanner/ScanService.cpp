#include "ScanService.h"

#include "CalibrateScanner.h"
#include "KeyboardScannerDevice.h"
#include "core/Logger.h"
#include "core/exceptions/DBException.h"
#include "env/AppEnv.h"
#include "services/device/TerminalUser.h"
#include "services/kkt/Repeater.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

void answer(QJSValue cb, const QJSValueList &values = {})
{
    if (cb.isCallable())
        cb.call(values);
}

QString failureText(const AppException &e)
{
    return QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description());
}

} // namespace

ScanService::ScanService(AppEnv *env, QObject *parent, Kkt::BluetoothDiscovery *discovery)
    : IService(parent)
    , m_env(env)
    , m_factory(env ? &env->syncModel : nullptr)
    , m_settings(nullptr, discovery)
{
    connect(&m_factory, &ScanFactory::error, this,
            [this](const QString &message) { Q_EMIT push(PushType::Attention, message, false); });
    connect(&m_factory, &ScanFactory::textScanned, this, &ScanService::textScanned);
}

ScanService::~ScanService()
{
    // A calibration in progress ends before its device goes with the registry.
    delete std::exchange(m_testScanner, nullptr);
}

void ScanService::run()
{
    ZT_SCOPE("ScanService::run");
    if (m_env)
        m_factory.setTerminalUserId(m_env->terminalConfig.value().user_id);
    // A first start learns the terminal's id after this load: the devices load again with it.
    if (!m_followsTerminal)
        m_followsTerminal = TerminalUser::follow(
            m_env, this, [this] { return m_factory.terminalUserId(); }, [this] { run(); });
    QPointer<ScanService> guard(this);
    const quint64 load = ++m_loads;
    Repeater::repeat<void, DBException>(
        [guard]() -> QFuture<void> {
            if (!guard)
                return QtFuture::makeReadyFuture();
            return guard->m_factory.update();
        },
        loadAttempts, loadRetryMs)
        .then([guard, load] {
            // Where the registry's load finished: on the GUI thread.
            if (guard && guard->m_loads == load)
                guard->addDemoScanner();
        })
        .onFailed([guard](const AppException &e) {
            Logger::debugInfo(failureText(e), ZT_FILE, "ScanService::run", __LINE__, Logger::Critical);
            const QString text =
                QCoreApplication::translate("ScanService", "Неудалось прочитать настройки сканеров: %1").arg(e.message());
            // No continuation context: one whose object is gone asserts in Qt 6.4; the guard is read on its thread.
            if (QCoreApplication *app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(app, [guard, text] {
                    if (guard)
                        Q_EMIT guard->push(PushType::Error, text, false);
                });
            }
        });
}

void ScanService::addDemoScanner()
{
    const QString port = qEnvironmentVariable(demoScannerVariable);
    // Added before the terminal is named, it would be every terminal's scanner.
    if (port.isEmpty() || !TerminalUser::known(m_factory.terminalUserId()) || m_factory.rowCount() > 0)
        return;
    const QJsonObject settings{
        {QStringLiteral("name"), tr("Демо-сканер")},
        {QStringLiteral("type"), QStringLiteral("com")},
        {QStringLiteral("port"), port},
        {QStringLiteral("baud_rate"), QStringLiteral("9600")},
        {QStringLiteral("const_connect"), false},
        {QStringLiteral("connect_timeout"), QStringLiteral("1500")},
        {QStringLiteral("scan_timeout"), QStringLiteral("50")},
    };
    m_factory.upsert(settings).onFailed([](const AppException &e) -> IScannerDevice * {
        Logger::debugInfo(failureText(e), ZT_FILE, "ScanService::addDemoScanner", __LINE__, Logger::Warning);
        return nullptr;
    });
}

void ScanService::stop()
{
    m_factory.disconnectAll();
}

void ScanService::add()
{
    m_settings.load();
}

void ScanService::edit(QString uuid, QJSValue cb)
{
    const IScannerDevice *device = m_factory.byUuid(uuid);
    if (!device) {
        answer(cb, {QJSValue(tr("Устройство не найдено"))});
        return;
    }
    m_settings.load(device);
    answer(cb);
}

void ScanService::save(bool needCheck, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "save"))
        return;
    ZT_SCOPE("ScanService::save");
    if (!m_settings.validate(m_factory.getList()))
        return;
    QPointer<ScanService> guard(this);
    // The registry finishes its futures on the GUI thread, where this runs on.
    m_factory.upsert(m_settings.toJson())
        .then([guard, needCheck, cb](IScannerDevice *device) {
            if (!guard)
                return;
            if (needCheck && device)
                guard->runAction(device->uuid, QStringLiteral("calibrate"), cb);
            else
                answer(cb);
        })
        .onFailed([cb](const AppException &e) { answer(cb, {QJSValue(e.message()), QJSValue(e.description())}); });
}

void ScanService::remove(QString uuid, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "remove"))
        return;
    ZT_SCOPE("ScanService::remove");
    m_factory.remove(uuid)
        .then([cb] { answer(cb, {QJSValue(false)}); })
        .onFailed([cb](const AppException &e) {
            Logger::debugInfo(failureText(e), ZT_FILE, "ScanService::remove", __LINE__, Logger::Warning);
            answer(cb, {QJSValue(e.message()), QJSValue(e.description())});
        });
}

void ScanService::stopUpdateSettings()
{
    m_settings.stopUpdater();
}

void ScanService::runAction(QString uuid, QString type, QJSValue cb)
{
    IScannerDevice *device = m_factory.byUuid(uuid);
    if (!device) {
        answer(cb, {QJSValue(tr("Устройство не найдено"))});
        return;
    }
    if (IScannerDevice::actionFromString(type) != IScannerDevice::Calibrate)
        return;
    delete std::exchange(m_testScanner, nullptr);
    if (device->type == QLatin1String("com") || device->type == QLatin1String("bluetooth"))
        m_testScanner = new TestScanner(device);
    else if (device->type == QLatin1String("keyboard"))
        m_testScanner = new CalibrateScanner(qobject_cast<KeyboardScannerDevice *>(device));
    Q_EMIT testScannerChanged();
    answer(cb);
}
