#include "Settings.h"

#include "BluetoothDiscovery.h"
#include "IDevice.h"
#include "models/LegalEntityModel.h"

#include <algorithm>

namespace Kkt {

namespace {
const QString kUuid = QStringLiteral("uuid");
const QString kName = QStringLiteral("name");
const QString kLegalEntity = QStringLiteral("legal_entity_id");
const QString kType = QStringLiteral("type");
const QString kCashDraw = QStringLiteral("is_have_cashdraw");
} // namespace

Settings::Settings(LegalEntityModel *legalEntityModel, QObject *parent, BluetoothDiscovery *discovery)
    : ZTRecursiveSettingsModel(AMenu(), parent)
    , m_legalEntityModel(legalEntityModel)
    , m_discovery(discovery ? discovery : new AgentBluetoothDiscovery)
{
    const QString kktTitle = tr("ККТ");
    const QString atolTitle = tr("Атол");
    m_settings.addMenuItem(QStringLiteral("uuid"), QString(), kUuid, QString(), Hidden, true);
    m_settings.addMenuItem(tr("Название"), kktTitle, kName, kktTitle);
    m_settings.addMenuItem(tr("Юридическое лицо"), QVariant(), kLegalEntity, QVariant());
    AMenuItem *type = m_settings.addMenuItem(tr("Тип"), atolTitle, kType, QStringLiteral("atol"));
    AMenu *atol = type->addMenuVariant(atolTitle, QStringLiteral("atol"));
    AMenu *kassatka = type->addMenuVariant(tr("Кассатка"), QStringLiteral("kassatka"));
    // Filled before the next top-level item moves the list the choices live in.
    m_atol.setVariant(atol, &m_settings);
    m_kassatka.setVariant(kassatka, &m_settings);
    m_atol.add();
    m_kassatka.add();
    m_settings.addMenuItem(tr("Денежный ящик"), false, kCashDraw, false, Basic, false);

    m_presets = {{kUuid, QString()}, {kName, kktTitle}, {kType, atolTitle}};
    m_minUsefulLevel = Basic;

    connect(m_discovery.get(), &BluetoothDiscovery::deviceDiscovered, this, &Settings::deviceDiscovered);
    connect(m_discovery.get(), &BluetoothDiscovery::finished, this, &Settings::deviceFinished);
    connect(m_discovery.get(), &BluetoothDiscovery::errorOccurred, this, &Settings::bluetoothScannerError);
    updateCurrMenu();
}

Settings::~Settings() = default;

bool Settings::isExistName(const QList<IDevice *> &devices, const QString &name, const QString &uuid)
{
    return std::any_of(devices.cbegin(), devices.cend(),
                       [&](const IDevice *device) { return device->name == name && device->uuid != uuid; });
}

bool Settings::isExistKktWithLegal(const QList<IDevice *> &devices, int legalEntityId, const QString &uuid)
{
    return std::any_of(devices.cbegin(), devices.cend(), [&](const IDevice *device) {
        return device->legal_entity_id == legalEntityId && device->uuid != uuid;
    });
}

void Settings::loadLegalEntities()
{
    AMenuItem *item = m_settings.byName(kLegalEntity);
    if (!item || !m_legalEntityModel)
        return;
    item->clearVariants();
    for (int row = 0; row < m_legalEntityModel->rowCount(); ++row) {
        const LegalEntity entity = m_legalEntityModel->at(row);
        item->addMenuVariant(entity.name, entity.id);
        if (row == 0)
            item->setValue(entity.name);
    }
}

void Settings::load()
{
    setMinUsefulLevel(Basic);
    loadLegalEntities();
    m_discovery->start();
    m_atol.reset();
    m_atol.setAvailableSerialPorts();
    m_atol.setStartSearchBluetooth();
    m_kassatka.reset();
    for (const auto &[name, value] : std::as_const(m_presets)) {
        if (AMenuItem *item = m_settings.byName(name)) {
            item->setValue(value);
            item->setErrorText(QString());
        }
    }
    updateCurrMenu();
}

void Settings::load(const IDevice *device)
{
    setMinUsefulLevel(Basic);
    resetError();
    m_atol.setAvailableSerialPorts();
    m_atol.setStartSearchBluetooth();
    m_discovery->start();
    loadLegalEntities();
    if (device) {
        for (auto it = device->data.constBegin(); it != device->data.constEnd(); ++it)
            setValueByName(it.key(), it.value().toVariant());
        setValueByName(kUuid, device->uuid);
        setValueByName(kType, device->type);
        setValueByName(kName, device->name);
        setValueByName(kLegalEntity, device->legal_entity_id);
    }
    updateCurrMenu();
}

bool Settings::validate(const QList<IDevice *> &devices)
{
    beginResetModel();
    const QString uuid = m_settings.byName(kUuid)->value().toString();
    bool result = false;
    AMenuItem *name = m_settings.byName(kName);
    const QString nameText = name->value().toString();
    if (nameText.isEmpty())
        name->setErrorText(tr("Имя не может быть пустым"));
    else if (isExistName(devices, nameText, uuid))
        name->setErrorText(tr("Имя уже занято"));
    else
        result = true;

    AMenuItem *legal = m_settings.byName(kLegalEntity);
    const int legalEntityId = legal->realValue().toInt();
    if (legalEntityId == 0) {
        legal->setErrorText(tr("Необходимо указать юр.лицо"));
        result = false;
    } else if (isExistKktWithLegal(devices, legalEntityId, uuid)) {
        legal->setErrorText(tr("Юр.лицо уже занято"));
        result = false;
    }

    const QString type = m_settings.byName(kType)->realValue().toString();
    if (type == QStringLiteral("kassatka")) {
        if (!m_kassatka.validate())
            result = false;
    } else if (type == QStringLiteral("atol")) {
        if (!m_atol.validate())
            result = false;
    }
    endResetModel();
    return result;
}

QJsonObject Settings::toJson()
{
    m_atol.setStopSearchBluetooth();
    return QJsonObject::fromVariantMap(m_settings.currRealSettings());
}

void Settings::stopUpdater()
{
    m_discovery->stop();
    m_atol.setStopSearchBluetooth();
}

void Settings::deviceDiscovered(const QString &name, const QString &address)
{
    m_atol.addBluetoothDevices(name, address);
    updateCurrMenu();
}

void Settings::deviceFinished()
{
    m_atol.setStopSearchBluetooth();
    updateCurrMenu();
}

void Settings::bluetoothScannerError()
{
    m_atol.setErrorSearchBluetooth();
    updateCurrMenu();
}

} // namespace Kkt
