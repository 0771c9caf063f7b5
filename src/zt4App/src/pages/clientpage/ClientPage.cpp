#include "ClientPage.h"

#include "env/AppEnv.h"

#include <QJsonObject>

namespace {

// A key that is missing or holds no text reads as an empty text.
QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

ClientPage::ClientPage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent)
{
    setSourcesLater({{&m_filterClientModel, &env->clientModel}});
    connect(&env->order, &PrivateEnvVariable::changed, this, &ClientPage::orderClientUuidChanged,
            Qt::DirectConnection);
    connect(
        &env->commonConfig, &PrivateEnvVariable::changed, this,
        [this] { updatePhoneCountries(m_env->commonConfig.value().available_phone_countries); },
        Qt::DirectConnection);
}

ClientPage::~ClientPage() = default;

QString ClientPage::orderClientUuid() const
{
    return m_env->order.value().client_uuid;
}

void ClientPage::updatePhoneCountries(const QJsonArray &countries)
{
    QJsonArray list;
    for (const QJsonValue &element : countries) {
        const QJsonObject country = element.toObject();
        list.append(QJsonObject{{QStringLiteral("code"), text(country, "code")},
                                {QStringLiteral("country"), text(country, "title")},
                                {QStringLiteral("flag"), QStringLiteral("%1.svg").arg(text(country, "country"))}});
    }
    m_phoneCountries = list;
    Q_EMIT phoneCountriesChanged();
}

void ClientPage::enabled()
{
    updatePhoneCountries(m_env->commonConfig.value().available_phone_countries);
    m_bonusProgramModel.update();
}

void ClientPage::disabled() {}
