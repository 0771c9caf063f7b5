#include "services/orderScreenApp/OrderScreenAppSettings.h"

#include "services/orderScreenApp/OrderScreenAppDevice.h"
#include "settings/AMenuItem.h"

#include <QHostAddress>

#include <algorithm>

namespace {

const QString kDisplayUuid = QStringLiteral("uuid");
const QString kDisplayName = QStringLiteral("name");
const QString kDisplayIp = QStringLiteral("ip_address");

} // namespace

OrderScreenAppSettings::OrderScreenAppSettings(QObject *parent)
    : ZTRecursiveSettingsModel(AMenu(), parent)
{
    m_defaultValues = {
        {kDisplayUuid, QString()},
        {kDisplayName, tr("App")},
        {kDisplayIp, QString()},
    };
    m_minUsefulLevel = Basic;
    m_settings.addMenuItem(tr("Название"), QString(), kDisplayName, QString(), Basic, true, QString(), Default);
    m_settings.addMenuItem(tr("IP адрес"), QString(), kDisplayIp, QString(), Basic, true, QString(), Default);
}

OrderScreenAppSettings::~OrderScreenAppSettings() = default;

void OrderScreenAppSettings::load()
{
    m_minUsefulLevel = Basic;
    resetError();
    for (auto it = m_defaultValues.constBegin(); it != m_defaultValues.constEnd(); ++it) {
        if (AMenuItem *item = m_settings.byName(it.key()))
            item->setValue(it.value());
    }
    updateCurrMenu();
}

void OrderScreenAppSettings::reset()
{
    m_minUsefulLevel = Basic;
    resetError();
    for (const QString &key : {kDisplayIp, kDisplayName}) {
        if (AMenuItem *item = m_settings.byName(key)) {
            item->setValue(QString());
            item->setErrorText(QString());
        }
    }
    updateCurrMenu();
}

bool OrderScreenAppSettings::isExistName(const QList<OrderScreenAppDevice *> &list, const QString &name)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [&name](const OrderScreenAppDevice *device) { return device && device->name == name; });
}

bool OrderScreenAppSettings::isExistIp(const QList<OrderScreenAppDevice *> &list, const QString &ip)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [&ip](const OrderScreenAppDevice *device) { return device && device->ipAddress == ip; });
}

bool OrderScreenAppSettings::isIpLiteral(const QString &ip)
{
    // QHostAddress trims blanks; the stored text must be the literal itself.
    if (std::any_of(ip.cbegin(), ip.cend(), [](QChar c) { return c.isSpace(); }))
        return false;
    QHostAddress address;
    return address.setAddress(ip);
}

bool OrderScreenAppSettings::validate(const QList<OrderScreenAppDevice *> &list)
{
    beginResetModel();
    bool nameOk = false;
    if (AMenuItem *name = m_settings.byName(kDisplayName)) {
        const QString text = name->value().toString();
        if (text.isEmpty())
            name->setErrorText(tr("Имя не может быть пустым"));
        else if (isExistName(list, text))
            name->setErrorText(tr("Имя уже занято"));
        else
            nameOk = true;
    }
    bool ipOk = false;
    if (AMenuItem *ip = m_settings.byName(kDisplayIp)) {
        const QString text = ip->value().toString();
        if (text.isEmpty())
            ip->setErrorText(tr("IP не может быть пустым"));
        // The address becomes the host of the display's URL: only an address literal is taken.
        else if (!isIpLiteral(text))
            ip->setErrorText(tr("Неверный IP адрес"));
        else if (isExistIp(list, text))
            ip->setErrorText(tr("IP уже занято"));
        else
            ipOk = true;
    }
    endResetModel();
    return nameOk && ipOk;
}

QJsonObject OrderScreenAppSettings::toJson() const
{
    return QJsonObject::fromVariantMap(m_settings.currRealSettings());
}
