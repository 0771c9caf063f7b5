#include "KassatkaSettings.h"

#include "KassatkaKktDevice.h"
#include "settings/AMenu.h"

#include <QJsonArray>
#include <QObject>

namespace {
const QString kAddress = QStringLiteral("address");
const QString kCloud = QStringLiteral("cloud_kkt");
const QString kUserId = QStringLiteral("user_id");
const QString kNameDevice = QStringLiteral("name_device");
const QString kCertificate = QStringLiteral("certificate");
const QString kPrivateKey = QStringLiteral("private_key");
} // namespace

KassatkaSettings::KassatkaSettings()
    : m_defaults{{kAddress, defaultAddress},
                 {kCertificate, QString()},
                 {kPrivateKey, QString()},
                 {kUserId, QString()},
                 {kNameDevice, QString()},
                 {Kassatka::KktDevice::operatorPasswordKey, Kassatka::TaskBuilder::defaultOperatorPassword},
                 {Kassatka::KktDevice::adminPasswordKey, Kassatka::TaskBuilder::defaultAdminPassword}}
{
}

void KassatkaSettings::setVariant(AMenu *variant, AMenu *root)
{
    m_menu = variant;
    m_root = root ? root : variant;
}

AMenuItem *KassatkaSettings::item(const QString &name) const
{
    return m_root ? m_root->byName(name) : nullptr;
}

void KassatkaSettings::add()
{
    if (!m_menu)
        return;
    m_menu->addMenuItem(QObject::tr("Адрес кассы"), QString(), kAddress, QString(), Basic, true);
    AMenuItem *cloud = m_menu->addMenuItem(QObject::tr("Облачная касса"), false, kCloud, false, Basic, false);
    AMenu *cloudMenu = cloud->addMenuVariant(QStringLiteral("true"), true);
    cloudMenu->addMenuItem(QObject::tr("Id пользователя"), QString(), kUserId, QString(), Basic, true);
    cloudMenu->addMenuItem(QObject::tr("Имя устройства"), QString(), kNameDevice, QString(), Basic, true);
    cloudMenu->addMenuItem(QObject::tr("Сертификат"), QString(), kCertificate, QString(), Expert, false);
    cloudMenu->addMenuItem(QObject::tr("Приватный ключ"), QString(), kPrivateKey, QString(), Expert, false);
    const QJsonArray filters{QObject::tr("Text files (*.pem)"), QObject::tr("All files (*)")};
    for (const QString &name : {kCertificate, kPrivateKey}) {
        if (AMenuItem *picker = item(name))
            picker->setFilePicker(filters);
    }
    // The protocol passwords; most registers keep the maker's values.
    m_menu->addMenuItem(QObject::tr("Пароль оператора"), Kassatka::TaskBuilder::defaultOperatorPassword,
                        Kassatka::KktDevice::operatorPasswordKey, Kassatka::TaskBuilder::defaultOperatorPassword, Expert,
                        false);
    m_menu->addMenuItem(QObject::tr("Пароль администратора"), Kassatka::TaskBuilder::defaultAdminPassword,
                        Kassatka::KktDevice::adminPasswordKey, Kassatka::TaskBuilder::defaultAdminPassword, Expert, false);
}

void KassatkaSettings::reset()
{
    for (const auto &entry : std::as_const(m_defaults)) {
        if (AMenuItem *field = item(entry.first))
            field->setValue(entry.second);
    }
}

bool KassatkaSettings::validate()
{
    bool valid = true;
    AMenuItem *address = item(kAddress);
    if (!address) {
        valid = false;
    } else if (address->realValue().toString().isEmpty()) {
        address->setErrorText(QObject::tr("Не задан адрес"));
        valid = false;
    }

    const AMenuItem *cloud = item(kCloud);
    if (!cloud)
        return false;
    if (!cloud->realValue().toBool())
        return valid;

    AMenuItem *device = item(kNameDevice);
    if (!device) {
        valid = false;
    } else if (device->realValue().toString().isEmpty()) {
        device->setErrorText(QObject::tr("Не задано имя устройства"));
        valid = false;
    }

    AMenuItem *user = item(kUserId);
    if (!user)
        return false;
    if (user->realValue().toString().isEmpty()) {
        user->setErrorText(QObject::tr("Не задан id пользователя"));
        return false;
    }
    return valid;
}
