#include "services/orderScreenApp/OrderScreenAppService.h"

#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/device/TerminalUser.h"

namespace {

void callDisplayPage(QJSValue cb, const QJSValueList &args)
{
    if (cb.isCallable())
        cb.call(args);
}

} // namespace

OrderScreenAppService::OrderScreenAppService(AppEnv *env, LogicService *logic, QObject *parent)
    : IService(parent)
    , m_env(env)
    , m_factory(env)
    , m_logic(logic)
    , m_model(env, logic)
{
    connect(&m_factory, &OrderScreenAppFactory::isConnectedChanged, this, &OrderScreenAppService::onIsConnectedChanged);
    connect(&m_model, &OrderScreenItemModel::sendItemsToClientApps, this,
            &OrderScreenAppService::onSendItemsToClientApps);
    connect(&m_factory, &OrderScreenAppFactory::failedConnection, this, &OrderScreenAppService::onFailedConnection);
    if (m_env) {
        // After the registry's own logo: the displays end with the point's receipt image when there is one.
        connect(&m_env->commonConfig, &PrivateEnvVariable::changed, this, &OrderScreenAppService::sendLogoToClientApps);
        connect(&m_env->pointConfig, &PrivateEnvVariable::changed, this, &OrderScreenAppService::sendLogoToClientApps);
    }
}

OrderScreenAppService::~OrderScreenAppService() = default;

void OrderScreenAppService::run()
{
    ZT_SCOPE("OrderScreenAppService::run");
    // A first start learns the terminal's id after this load: the devices load again with it.
    if (!m_followsTerminal)
        m_followsTerminal = TerminalUser::follow(
            m_env, this, [this] { return m_factory.terminalUserId(); }, [this] { run(); });
    // A load that fails is not reported: the feed stays as it was.
    GuiSteps::then<void>(this, m_factory.update(), [this](QFuture<void> loaded) {
        loaded.waitForFinished();
        if (m_factory.count() > 0)
            m_model.enable();
    });
}

void OrderScreenAppService::stop()
{
    m_model.disable();
    m_factory.dropAll();
}

void OrderScreenAppService::add()
{
    m_settings.load();
}

void OrderScreenAppService::save(QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "save"))
        return;
    // An invalid form answers nothing: its items show what to fix.
    if (!m_settings.validate(m_factory.devices()))
        return;
    GuiSteps::then<void>(this, m_factory.append(m_settings.toJson()), [this, cb](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (const AppException &e) {
            callDisplayPage(cb, {QJSValue(e.message()), QJSValue(e.description())});
            return;
        }
        m_model.enable();
        callDisplayPage(cb, {});
    });
}

void OrderScreenAppService::remove(QString uuid, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "remove"))
        return;
    GuiSteps::then<void>(this, m_factory.remove(uuid), [this, cb](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (const AppException &e) {
            Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), ZT_FILE,
                              "OrderScreenAppService::remove", __LINE__, Logger::Warning);
            callDisplayPage(cb, {QJSValue(e.message()), QJSValue(e.description())});
            return;
        }
        if (m_factory.count() == 0)
            m_model.disable();
        callDisplayPage(cb, {QJSValue(false)});
    });
}

void OrderScreenAppService::onIsConnectedChanged(OrderScreenAppDevice *device)
{
    if (device->isConnected()) {
        Q_EMIT push(PushType::Access, tr("Успешное подключение к экрану покупателя: '%1'").arg(device->name), true);
        // Every connected display gets the order, the images and the logo anew.
        m_model.update();
        if (m_env)
            m_env->promoImageModel.update();
        sendLogoToClientApps();
    } else {
        Q_EMIT push(PushType::Error, tr("Разовно соединение с экраном покупателя: '%1'").arg(device->name), true);
    }
}

void OrderScreenAppService::onFailedConnection(OrderScreenAppDevice *device)
{
    // Unforced: a display that stays unreachable is reported once, not on every attempt.
    Q_EMIT push(PushType::Error, tr("Неудалось подключиться к экрану покупателя: '%1'").arg(device->name), false);
}

void OrderScreenAppService::onSendItemsToClientApps(QJsonObject content)
{
    m_factory.writeToOrderScreenApps(QStringLiteral("order"), content);
}

void OrderScreenAppService::sendLogoToClientApps()
{
    if (!m_env)
        return;
    QString logo = m_env->pointConfig.value().receipt_image_base64;
    if (logo.isEmpty())
        logo = m_env->commonConfig.value().logo;
    m_factory.writeToOrderScreenApps(QStringLiteral("app_logo"), {{QStringLiteral("logo"), logo}});
}
