#include "ScanSettings.h"

#include "IScannerDevice.h"
#include "services/device/NativeSerialPort.h"
#include "services/kkt/base/BluetoothDiscovery.h"

#include <QUuid>

#include <algorithm>

namespace {

const QString kUuid = QStringLiteral("uuid");
const QString kName = QStringLiteral("name");
const QString kType = QStringLiteral("type");
const QString kPort = QStringLiteral("port");
const QString kBaudRate = QStringLiteral("baud_rate");
const QString kDataBits = QStringLiteral("data_bits");
const QString kStopBits = QStringLiteral("stop_bits");
const QString kScanTimeout = QStringLiteral("scan_timeout");
const QString kConstConnect = QStringLiteral("const_connect");
const QString kConnectTimeout = QStringLiteral("connect_timeout");
const QString kScanPressTimeout = QStringLiteral("press_timeout");
const QString kBluetoothAddress = QStringLiteral("bluetooth_address");
const QString kBluetooth = QStringLiteral("bluetooth");

QStringList serialPorts()
{
    return NativeSerialPort::instance()->availablePorts();
}

// No value, an empty text or an empty object: no device was chosen.
bool isEmptyChoice(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.metaType().id() == QMetaType::QJsonObject)
        return value.toJsonObject().isEmpty();
    if (value.metaType().id() == QMetaType::QVariantMap)
        return value.toMap().isEmpty();
    return value.toString().isEmpty();
}

} // namespace

ScanSettings::ScanSettings(QObject *parent, Kkt::BluetoothDiscovery *discovery)
    : ZTRecursiveSettingsModel(AMenu(), parent)
    , m_discovery(discovery ? discovery : new Kkt::AgentBluetoothDiscovery)
{
    const QString scanner = tr("Сканер");
    const QString comTitle = tr("COM-порт");
    const QString eightBits = tr("8 бит");
    const QString oneBit = tr("1 бит");
    const QString baud = QStringLiteral("115200");
    const QString poll = QStringLiteral("1500");
    m_defaultValues = {
        {kUuid, QString()},           {kName, scanner},        {kType, comTitle},
        {kBaudRate, baud},            {kDataBits, eightBits},  {kStopBits, oneBit},
        {kConnectTimeout, poll},      {kScanTimeout, 0},       {kScanPressTimeout, 50},
        {kBluetoothAddress, QString()},
    };

    m_minUsefulLevel = Basic;
    // Each item's choices are filled before its next sibling is added: adding
    // to a list moves the items it holds.
    m_settings.addMenuItem(QStringLiteral("uuid"), QString(), kUuid, QString(), Hidden, true);
    m_settings.addMenuItem(tr("Название"), scanner, kName, scanner, Basic, true);
    AMenuItem *type = m_settings.addMenuItem(tr("Тип подключения"), comTitle, kType, QStringLiteral("com"), Basic, true);
    AMenu *com = type->addMenuVariant(comTitle, QStringLiteral("com"));
    AMenu *keyboard = type->addMenuVariant(tr("HID-устройство"), QStringLiteral("keyboard"));
    AMenu *bluetooth = type->addMenuVariant(tr("Bluetooth"), kBluetooth);

    com->addMenuItem(tr("COM-порт"), QString(), kPort, QString(), Basic, true);
    AMenuItem *baudRate = com->addMenuItem(tr("Скорость передачи данных"), baud, kBaudRate, baud, Basic, true);
    for (const char *rate : {"1200", "4800", "9600", "19200", "38400", "57600", "115200"})
        baudRate->addMenuVariant(QString::fromLatin1(rate), QString::fromLatin1(rate));
    AMenuItem *dataBits = com->addMenuItem(tr("Биты данных"), eightBits, kDataBits, QStringLiteral("8"), Expert, true);
    dataBits->addMenuVariant(eightBits, QStringLiteral("8"));
    dataBits->addMenuVariant(tr("7 бит"), QStringLiteral("7"));
    dataBits->addMenuVariant(tr("6 бит"), QStringLiteral("6"));
    dataBits->addMenuVariant(tr("5 бит"), QStringLiteral("5"));
    AMenuItem *stopBits = com->addMenuItem(tr("Число стоп битов"), oneBit, kStopBits, QStringLiteral("1"), Expert, true);
    stopBits->addMenuVariant(tr("2 бита"), QStringLiteral("2"));
    stopBits->addMenuVariant(tr("1.5 бита"), QStringLiteral("1.5"));
    stopBits->addMenuVariant(oneBit, QStringLiteral("1"));
    com->addMenuItem(tr("Задержка при сканировании, мс"), 0, kScanTimeout, 0, Extended, true);
    AMenuItem *constConnect = com->addMenuItem(tr("Постоянно подключение"), true, kConstConnect, true, Basic, false);
    AMenu *polled = constConnect->addMenuVariant(QStringLiteral("false"), false);
    polled->addMenuItem(tr("Период опроса, мс"), poll, kConnectTimeout, poll, Extended, true);

    keyboard->addMenuItem(tr("Задержка нажатия"), 50, kScanPressTimeout, 50, Expert, true);

    bluetooth->addMenuItem(tr("Устройство"), QString(), kBluetoothAddress, QVariant::fromValue(QJsonObject()), Basic, true)
        ->setOnlyVariants(true);

    updateCurrMenu();

    connect(m_discovery.get(), &Kkt::BluetoothDiscovery::deviceDiscovered, this, &ScanSettings::deviceDiscovered);
    connect(m_discovery.get(), &Kkt::BluetoothDiscovery::finished, this, &ScanSettings::deviceFinished);
    connect(m_discovery.get(), &Kkt::BluetoothDiscovery::errorOccurred, this, &ScanSettings::bluetoothScannerError);
    m_portTimer.setInterval(portRefreshMs);
    connect(&m_portTimer, &QTimer::timeout, this, &ScanSettings::updatePort);
}

ScanSettings::~ScanSettings()
{
    stopUpdater();
}

bool ScanSettings::isExistName(const QList<IScannerDevice *> &list, const QString &name, const QString &uuid) const
{
    return std::any_of(list.cbegin(), list.cend(), [&](const IScannerDevice *device) {
        return device && device->name == name && device->uuid != uuid;
    });
}

void ScanSettings::load()
{
    // Straight to the basic tab, without telling the view: the rows are rebuilt below.
    m_minUsefulLevel = Basic;
    resetError();
    for (auto it = m_defaultValues.cbegin(); it != m_defaultValues.cend(); ++it) {
        if (AMenuItem *item = m_settings.byName(it.key()))
            item->setValue(it.value());
    }
    setAvailableSerialPorts();
    setAvailableBluetooth();
    updateCurrMenu();
    m_portTimer.start();
}

void ScanSettings::load(const IScannerDevice *device)
{
    if (!device) {
        load();
        return;
    }
    m_minUsefulLevel = Basic;
    resetError();
    setAvailableSerialPorts();
    setAvailableBluetooth();
    for (auto it = device->data.constBegin(); it != device->data.constEnd(); ++it) {
        // The stored device object stays an object, as the search's choices are.
        const QVariant value = it.value().isObject() ? QVariant(it.value().toObject()) : it.value().toVariant();
        setValueByName(it.key(), value);
    }
    setValueByName(kUuid, device->uuid);
    setValueByName(kType, device->type);
    setValueByName(kName, device->name);
    updateCurrMenu();
    m_portTimer.start();
}

void ScanSettings::fillPorts(AMenuItem *item, const QStringList &ports)
{
    item->clearVariants();
    for (const QString &port : ports)
        item->addMenuVariant(port, port);
    item->setValue(ports.isEmpty() ? QString() : ports.first());
}

void ScanSettings::setAvailableSerialPorts()
{
    const QStringList ports = serialPorts();
    if (AMenuItem *item = m_settings.byName(kPort))
        fillPorts(item, ports);
}

void ScanSettings::updatePort()
{
    const QStringList ports = serialPorts();
    AMenuItem *item = m_settings.byName(kPort);
    if (!item || item->menuNames() == ports)
        return;
    fillPorts(item, ports);
    updateCurrMenu();
}

void ScanSettings::setAvailableBluetooth()
{
    AMenuItem *item = m_settings.byName(kBluetoothAddress);
    if (!item)
        return;
    item->clearVariants();
    item->setLoading(true);
    m_discovery->start();
    updateCurrMenu();
}

void ScanSettings::deviceDiscovered(const QString &name, const QString &address)
{
    AMenuItem *item = m_settings.byName(kBluetoothAddress);
    if (!item || name.isEmpty())
        return;
    // The platform's search gives no device id here; the null id stands in its braced form.
    const QJsonObject device{{QStringLiteral("uuid"), QUuid().toString(QUuid::WithBraces)},
                             {QStringLiteral("mac"), address},
                             {QStringLiteral("name"), name}};
    item->addMenuVariant(name, QVariant::fromValue(device));
    updateCurrMenu();
}

void ScanSettings::deviceFinished()
{
    if (AMenuItem *item = m_settings.byName(kBluetoothAddress))
        item->setLoading(false);
    updateCurrMenu();
}

void ScanSettings::bluetoothScannerError()
{
    if (AMenuItem *item = m_settings.byName(kBluetoothAddress)) {
        item->setErrorText(tr("Не удалось просканировать устройства"));
        item->setLoading(false);
    }
    updateCurrMenu();
}

bool ScanSettings::validate(const QList<IScannerDevice *> &list)
{
    beginResetModel();
    bool valid = true;
    const AMenuItem *uuidItem = m_settings.byName(kUuid);
    const QString uuid = uuidItem ? uuidItem->value().toString() : QString();

    if (AMenuItem *name = m_settings.byName(kName)) {
        const QString text = name->value().toString();
        if (text.isEmpty()) {
            name->setErrorText(tr("Имя не может быть пустым"));
            valid = false;
        } else if (isExistName(list, text, uuid)) {
            name->setErrorText(tr("Имя уже занято"));
            valid = false;
        }
    }

    const AMenuItem *type = m_settings.byName(kType);
    AMenuItem *address = m_settings.byName(kBluetoothAddress);
    if (type && address && type->realValue().toString() == kBluetooth && isEmptyChoice(address->realValue())) {
        address->setErrorText(tr("Устройство не может быть пустым"));
        valid = false;
    }
    endResetModel();
    return valid;
}

QJsonObject ScanSettings::toJson()
{
    stopUpdater();
    return QJsonObject::fromVariantMap(m_settings.currRealSettings());
}

void ScanSettings::stopUpdater()
{
    if (m_discovery)
        m_discovery->stop();
    m_portTimer.stop();
}
