#include "KassatkaSettings.h"

#include "settings/AMenu.h"

#include <QObject>

namespace {
const QString kAddress = QStringLiteral("address");
const QString kCloud = QStringLiteral("cloud_kkt");
const QString kUserId = QStringLiteral("user_id");
const QString kNameDevice = QStringLiteral("name_device");
const QString kCertificate = QStringLiteral("certificate");
const QString kPrivateKey = QStringLiteral("private_key");
} // namespace

void KassatkaSettings::setVariant(AMenu *variant, AMenu *root)
{
    m_variant = variant;
    m_root = root ? root : variant;
}

AMenuItem *KassatkaSettings::item(const QString &name) const
{
    return m_root ? m_root->byName(name) : nullptr;
}

void KassatkaSettings::add()
{
    if (!m_variant)
        return;
    m_variant->addMenuItem(QObject::tr("Адрес"), defaultAddress, kAddress, defaultAddress);
    m_variant->addMenuItem(QObject::tr("Облачная касса"), false, kCloud, false, Basic, false);
    m_variant->addMenuItem(QObject::tr("Id пользователя"), QString(), kUserId, QString(), Basic, false);
    m_variant->addMenuItem(QObject::tr("Имя устройства"), QString(), kNameDevice, QString(), Basic, false);
    m_variant->addMenuItem(QObject::tr("Сертификат"), QString(), kCertificate, QString(), Basic, false);
    m_variant->addMenuItem(QObject::tr("Закрытый ключ"), QString(), kPrivateKey, QString(), Basic, false);
}

void KassatkaSettings::reset()
{
    if (AMenuItem *address = item(kAddress))
        address->setValue(defaultAddress);
    if (AMenuItem *cloud = item(kCloud))
        cloud->setValue(false);
    for (const QString &name : {kUserId, kNameDevice, kCertificate, kPrivateKey}) {
        if (AMenuItem *text = item(name))
            text->setValue(QString());
    }
}

bool KassatkaSettings::validate()
{
    const auto emptyText = [this](const QString &name, const QString &error) {
        AMenuItem *field = item(name);
        if (!field || !field->realValue().toString().isEmpty())
            return false;
        field->setErrorText(error);
        return true;
    };
    bool valid = !emptyText(kAddress, QObject::tr("Не задан адрес"));
    const AMenuItem *cloud = item(kCloud);
    if (cloud && cloud->realValue().toBool()) {
        if (emptyText(kNameDevice, QObject::tr("Не задано имя устройства")))
            valid = false;
        if (emptyText(kUserId, QObject::tr("Не задан id пользователя")))
            valid = false;
    }
    return valid;
}
