#include "AuthPage.h"

#include "env/AppEnv.h"
#include "services/devicesearch/NetworkUtils.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "services/useraccess/UserAccessService.h"

AuthPage::AuthPage(AppEnv *env, const PageServices &services, HttpSyncDBService *syncDBService,
                   MqttSyncDBService *mqttSyncDBService, QObject *parent)
    : IPage(env, services, parent), m_syncDBService(syncDBService), m_mqttSyncDBService(mqttSyncDBService)
{
    // A table named twice keeps the later text.
    const QList<QPair<QString, QString>> texts = {
        {QStringLiteral("config"), tr("Обновление настроек")},
        {QStringLiteral("user_general"), tr("Обновление пользователей")},
        {QStringLiteral("client"), tr("Обновление клиентов")},
        {QStringLiteral("shift"), tr("Обновление смен")},
        {QStringLiteral("shift_transaction"), tr("Обновление транзакций")},
        {QStringLiteral("finance_category"), tr("Обновление транзакций")},
        {QStringLiteral("menu_category"), tr("Обновление категорий меню")},
        {QStringLiteral("menu"), tr("Обновление меню")},
        {QStringLiteral("department"), tr("Обновление цехов")},
        {QStringLiteral("discount"), tr("Обновление скидок")},
        {QStringLiteral("discount_step"), tr("Обновление скидок")},
        {QStringLiteral("receipt"), tr("Обновление чеков")},
        {QStringLiteral("order_status"), tr("Обновление статусов заказов")},
        {QStringLiteral("receipt_item"), tr("Обновление позиций заказов")},
        {QStringLiteral("discount"), tr("Обновление скидок")},
        {QStringLiteral("discount_step"), tr("Обновление уровней скидок")},
        {QStringLiteral("hall"), tr("Обновление залов")},
        {QStringLiteral("table"), tr("Обновление столов")},
        {QStringLiteral("order"), tr("Обновление заказов")},
        {QStringLiteral("payment_type"), tr("Обновление типов оплат")},
        {QStringLiteral("payment_type"), tr("Обновление типов оплат")},
        {QStringLiteral("barcode"), tr("Обновление баркодов")},
        {QStringLiteral("legal_entity"), tr("Обновление юр.лиц")},
        {QStringLiteral("kkt"), tr("Обновление ккт")},
        {QStringLiteral("printer"), tr("Обновление принтеров")},
        {QStringLiteral("acquiring"), tr("Обновление эквайрингов")},
        {QStringLiteral("scanner"), tr("Обновление сканеров")},
        {QStringLiteral("kkt_payment_object"), tr("Обновление типов позиций")},
        {QStringLiteral("recipe_item"), tr("Обновление настроек техкарты")},
        {QStringLiteral("recipe"), tr("Обновление техкарты")},
        {QStringLiteral("nomenclature"), tr("Обновление номенклатуры")},
        {QStringLiteral("recipe_change_to"), tr("Обновление модификаторов замены")},
        {QStringLiteral("recipe_change_to_size"), tr("Обновление размеров для модификаторов замены")},
        {QStringLiteral("recipe_size"), tr("Обновление размеров")},
        {QStringLiteral("receipt_item_recipe_change"), tr("Обновление подключенных модификаторов")},
        {QStringLiteral("recipe_change_group"), tr("Обновление групп модификаторов")},
        {QStringLiteral("recipe_change_group_rule"), tr("Обновление активности модификаторов для меню")},
        {QStringLiteral("tap"), tr("Обновление кранов")},
        {QStringLiteral("keg"), tr("Обновление кег")},
        {QStringLiteral("keg_action"), tr("Обновление действий по кегам")},
    };
    for (const auto &text : texts)
        m_tableTexts.insert(text.first, text.second);

    connect(&env->commonConfig, &PrivateEnvVariable::changed, this, &AuthPage::infoChanged);
    connect(&env->terminalConfig, &PrivateEnvVariable::changed, this, &AuthPage::infoChanged);
    connect(&env->isSupportMode, &PrivateEnvVariable::changed, this, &AuthPage::infoChanged);
    // The point name and the domain are shown in the same place and follow their sources too.
    connect(&env->pointConfig, &PrivateEnvVariable::changed, this, &AuthPage::infoChanged);
    connect(&env->domain, &PrivateEnvVariable::changed, this, &AuthPage::infoChanged);
    connect(&env->mqttConfig, &PrivateEnvVariable::changed, this, &AuthPage::mqttIsEnabledChanged);
    connect(&env->user, &PrivateEnvVariable::changed, this, [this] {
        Q_EMIT userAccessRemoveDbChanged();
        Q_EMIT userAccessExitFromAppChanged();
    });
    connect(&env->syncModel, &QAbstractItemModel::modelReset, this, &AuthPage::countUnsyncEntityChanged);
    if (m_mqttSyncDBService)
        connect(m_mqttSyncDBService, &MqttSyncDBService::connectedChanged, this, &AuthPage::mqttIsConnectedChanged);
    // Reported from the exchange's pool thread; applied here in report order.
    if (m_syncDBService)
        connect(m_syncDBService, &HttpSyncDBService::tableSyncing, this, &AuthPage::tableSyncing);

    m_longVersionString = QStringLiteral("%1-%2-%3").arg(env->appVersion.value(), env->versionCode.value(),
                                                         env->appChannel.value());
    m_shortVersionString = env->appChannel.value() == QLatin1String("stable") ? env->appVersion.value()
                                                                               : m_longVersionString;
}

void AuthPage::tableSyncing(const QString &table)
{
    m_loadingStatus = m_tableTexts.value(table);
    Q_EMIT loadingStatusChanged();
}

QJsonArray AuthPage::networkInfo() const
{
    if (!m_networkInfo)
        m_networkInfo = NetworkUtils::selectNetworkParams();
    return *m_networkInfo;
}

bool AuthPage::userAccessRemoveDb() const
{
    return m_userAccessService && m_userAccessService->accessTo(QStringLiteral("remove_db"));
}

bool AuthPage::userAccessExitFromApp() const
{
    return m_userAccessService && m_userAccessService->accessTo(QStringLiteral("exit_from_app"));
}

QString AuthPage::pointName() const
{
    return m_env->pointConfig.value().point_name;
}

QString AuthPage::terminalName() const
{
    if (m_env->isSupportMode.value())
        return QStringLiteral("#support");
    return m_env->terminalConfig.value().terminal_name;
}

QString AuthPage::domain() const
{
    return m_env->domain.value();
}

QString AuthPage::partner() const
{
    const CommonConfig common = m_env->commonConfig.value();
    return QStringLiteral("%1 %2").arg(common.partner_name, common.partner_phone).trimmed();
}

QString AuthPage::email() const
{
    return m_env->commonConfig.value().partner_email;
}

QString AuthPage::supportPhone() const
{
    return m_env->commonConfig.value().support_phone;
}

QString AuthPage::logo() const
{
    return m_env->commonConfig.value().logo;
}

int AuthPage::countUnsyncEntity() const
{
    return m_env->syncModel.rowCount();
}

bool AuthPage::mqttIsConnected() const
{
    return m_mqttSyncDBService && m_mqttSyncDBService->isConnected();
}

bool AuthPage::mqttIsEnabled() const
{
    return m_env->mqttConfig.value().enabled;
}
