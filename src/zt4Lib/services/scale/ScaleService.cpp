#include "services/scale/ScaleService.h"

#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/exceptions/DBException.h"
#include "env/AppEnv.h"
#include "services/device/NativeSerialPort.h"
#include "services/kkt/Repeater.h"
#include "services/device/TerminalUser.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

void callJs(QJSValue cb, const QJSValueList &args)
{
    if (cb.isCallable())
        cb.call(args);
}

void log(const AppException &e, const char *function, int line, int level)
{
    Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), ZT_FILE, function, line,
                      level);
}

} // namespace

ScaleService::ScaleService(AppEnv *env, QObject *parent)
    : IScaleService(parent), m_env(env), m_factory(env ? &env->syncModel : nullptr)
{
    connect(&m_factory, &ScaleFactory::error, this,
            [this](const QString &message) { Q_EMIT push(PushType::Attention, message, false); });
}

ScaleService::~ScaleService()
{
    // The test goes before the registry's drivers.
    delete m_testScale;
}

void ScaleService::run()
{
    ZT_SCOPE("ScaleService::run");
    if (m_env)
        m_factory.setTerminalUserId(m_env->terminalConfig.value().user_id);
    // A first start learns the terminal's id after this load: the devices load again with it.
    if (!m_followsTerminal)
        m_followsTerminal = TerminalUser::follow(
            m_env, this, [this] { return m_factory.terminalUserId(); }, [this] { run(); });
    QPointer<ScaleService> guard(this);
    const quint64 load = ++m_loads;
    Repeater::repeat<void, DBException>([guard]() -> QFuture<void> {
        if (!guard)
            return QtFuture::makeReadyFuture();
        return guard->m_factory.update();
    }, loadAttempts, loadRetryMs)
        .then([guard, load] {
            if (QCoreApplication *app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(app, [guard, load] {
                    if (guard && guard->m_loads == load)
                        guard->addDemoScale();
                });
            }
        })
        .onFailed([guard](const AppException &e) {
            log(e, "ScaleService::run", __LINE__, Logger::Critical);
            const QString text =
                QCoreApplication::translate("ScaleService", "Неудалось прочитать настройки весов: %1").arg(e.message());
            // No continuation context: one whose object is gone asserts in Qt 6.4; the guard is read on its thread.
            if (QCoreApplication *app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(app, [guard, text] {
                    if (guard)
                        Q_EMIT guard->push(PushType::Error, text, false);
                });
            }
        });
}

QJsonObject ScaleService::demoScaleSettings(const QString &port)
{
    return {
        {QStringLiteral("protocol"), QStringLiteral("casm")},
        {QStringLiteral("name"), tr("Демо-весы")},
        {QStringLiteral("mode"), QStringLiteral("active")},
        {QStringLiteral("port"), port},
        {QStringLiteral("baud_rate"), QStringLiteral("9600")},
        {QStringLiteral("data_bits"), QStringLiteral("8")},
        {QStringLiteral("stop_bits"), QStringLiteral("1")},
        {QStringLiteral("is_active"), true},
        {QStringLiteral("is_auto_weight"), true},
    };
}

void ScaleService::addDemoScale()
{
    const QString port = qEnvironmentVariable(demoScaleVariable);
    // Added before the terminal is named, it would be every terminal's scale.
    if (port.isEmpty() || !TerminalUser::known(m_factory.terminalUserId()) || m_factory.rowCount() > 0)
        return;
    m_factory.upsert(demoScaleSettings(port)).onFailed([](const AppException &e) -> IScaleDevice * {
        log(e, "ScaleService::addDemoScale", __LINE__, Logger::Warning);
        return nullptr;
    });
}

void ScaleService::refreshPorts()
{
    m_settings.setAvailableSerialPorts(NativeSerialPort::instance()->availablePorts(), QString());
}

void ScaleService::add()
{
    m_settings.reset();
    refreshPorts();
}

void ScaleService::edit(QString uuid, QJSValue cb)
{
    const IScaleDevice *device = m_factory.byUuid(uuid);
    if (!device) {
        callJs(cb, {QJSValue(tr("Устройство не найдено"))});
        return;
    }
    refreshPorts();
    m_settings.load(device);
    callJs(cb, {});
}

void ScaleService::save(bool needCheck, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "save"))
        return;
    // An invalid form answers nothing: its items show what to fix.
    if (!m_settings.validate(m_factory.devices()))
        return;
    GuiSteps::then<void>(this, m_factory.upsert(m_settings.toJson()),
                         [this, needCheck, cb](QFuture<IScaleDevice *> done) {
        IScaleDevice *device = nullptr;
        try {
            device = done.result();
        } catch (const AppException &e) {
            callJs(cb, {QJSValue(e.message()), QJSValue(e.description())});
            return;
        }
        delete std::exchange(m_testScale, nullptr);
        if (needCheck && device) {
            m_testScale = new TestScale(device);
            Q_EMIT testScaleChanged();
        }
        callJs(cb, {});
    });
}

void ScaleService::remove(QString uuid, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "remove"))
        return;
    GuiSteps::then<void>(this, m_factory.remove(uuid), [cb](QFuture<void> done) {
        try {
            done.waitForFinished();
            callJs(cb, {QJSValue(false)});
        } catch (const AppException &e) {
            log(e, "ScaleService::remove", __LINE__, Logger::Warning);
            callJs(cb, {QJSValue(e.message()), QJSValue(e.description())});
        }
    });
}
