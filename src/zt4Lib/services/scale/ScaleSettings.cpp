#include "services/scale/ScaleSettings.h"

#include "services/scale/IScaleDevice.h"

#include <algorithm>

namespace {

const QString kUuid = QStringLiteral("uuid");
const QString kName = QStringLiteral("name");
const QString kProtocol = QStringLiteral("protocol");
const QString kMode = QStringLiteral("mode");
const QString kPort = QStringLiteral("port");
const QString kBaudRate = QStringLiteral("baud_rate");
const QString kDataBits = QStringLiteral("data_bits");
const QString kStopBits = QStringLiteral("stop_bits");
const QString kIsActive = QStringLiteral("is_active");
const QString kIsAutoWeight = QStringLiteral("is_auto_weight");

} // namespace

ScaleSettings::ScaleSettings(QObject *parent) : ZTRecursiveSettingsModel(AMenu(), parent)
{
    const QString scaleName = tr("Весы");
    const QString casm = QStringLiteral("CAS-M");
    const QString active = tr("Активный");
    const QString eightBits = tr("8 бит");
    const QString oneStopBit = tr("1 бит");
    m_minUsefulLevel = Basic;

    m_settings.addMenuItem(kUuid, QString(), kUuid, QString(), Hidden, true);
    m_settings.addMenuItem(tr("Название"), scaleName, kName, scaleName, Basic, true);
    AMenuItem *protocol = m_settings.addMenuItem(tr("Прокотол"), casm, kProtocol, QStringLiteral("casm"), Basic, true);
    {
        AMenu *overCasm = protocol->addMenuVariant(casm, QStringLiteral("casm"));
        AMenuItem *mode = overCasm->addMenuItem(tr("Режим"), active, kMode, QStringLiteral("active"), Basic, true);
        mode->addMenuVariant(active, QStringLiteral("active"));
        mode->addMenuVariant(tr("Пассивный"), QStringLiteral("passive"));
        protocol->addMenuVariant(tr("Масса-К 100"), QStringLiteral("massak"));
        protocol->addMenuVariant(QStringLiteral("POS2-M"), QStringLiteral("pos2m"));
    }
    AMenuItem *port = m_settings.addMenuItem(tr("COM порт"), QString(), kPort, QString(), Basic, true);
    port->setOnlyVariants(true);
    AMenuItem *baud = m_settings.addMenuItem(tr("Скорость передачи данных"), QStringLiteral("9600"), kBaudRate,
                                             QStringLiteral("9600"), Expert, true);
    for (const char *rate : {"1200", "4800", "9600", "19200", "38400", "57600", "115200"})
        baud->addMenuVariant(QLatin1String(rate), QLatin1String(rate));
    AMenuItem *dataBits = m_settings.addMenuItem(tr("Биты данных"), eightBits, kDataBits, QStringLiteral("8"), Expert, true);
    dataBits->addMenuVariant(eightBits, QStringLiteral("8"));
    dataBits->addMenuVariant(tr("7 бит"), QStringLiteral("7"));
    dataBits->addMenuVariant(tr("6 бит"), QStringLiteral("6"));
    dataBits->addMenuVariant(tr("5 бит"), QStringLiteral("5"));
    AMenuItem *stopBits =
        m_settings.addMenuItem(tr("Число стоп битов"), oneStopBit, kStopBits, QStringLiteral("1"), Expert, true);
    stopBits->addMenuVariant(tr("2 бита"), QStringLiteral("2"));
    stopBits->addMenuVariant(tr("1.5 бита"), QStringLiteral("1.5"));
    stopBits->addMenuVariant(oneStopBit, QStringLiteral("1"));
    AMenuItem *isActive =
        m_settings.addMenuItem(tr("Использовать для взвешивания"), false, kIsActive, false, Basic, false);
    AMenu *whenActive = isActive->addMenuVariant(QStringLiteral("true"), true);
    whenActive->addMenuItem(tr("Автоматически подставлять вес"), false, kIsAutoWeight, false, Basic, false);

    m_defaultValues = {
        {kUuid, QString()},       {kName, scaleName},       {kProtocol, casm},
        {kMode, active},          {kBaudRate, QStringLiteral("9600")},
        {kDataBits, eightBits},   {kStopBits, oneStopBit},  {kIsActive, false},
        {kIsAutoWeight, false},
    };
    updateCurrMenu();
}

ScaleSettings::~ScaleSettings() = default;

void ScaleSettings::applyDefaults()
{
    for (const auto &[key, value] : std::as_const(m_defaultValues)) {
        if (AMenuItem *item = m_settings.byName(key)) {
            item->setValue(value);
            item->setErrorText(QString());
        }
    }
}

void ScaleSettings::reset()
{
    m_minUsefulLevel = Basic;
    resetError();
    applyDefaults();
    updateCurrMenu();
}

void ScaleSettings::setAvailableSerialPorts(const QStringList &ports, const QString &current)
{
    AMenuItem *port = m_settings.byName(kPort);
    if (!port)
        return;
    const QString shown = !current.isEmpty() || ports.isEmpty() ? current : ports.first();
    if (port->menuNames() == ports && port->value().toString() == shown && port->realValue().toString() == shown)
        return;
    if (port->menuNames() != ports) {
        port->clearVariants();
        for (const QString &name : ports)
            port->addMenuVariant(name, name);
    }
    port->setValue(shown);
    updateCurrMenu();
}

void ScaleSettings::load(const IScaleDevice *device)
{
    m_minUsefulLevel = Basic;
    resetError();
    if (!device) {
        updateCurrMenu();
        return;
    }
    // Keys the record lacks show their defaults, not the previous scale's.
    for (const auto &[key, value] : std::as_const(m_defaultValues)) {
        if (key != kUuid && key != kName && key != kProtocol && key != kIsActive && key != kIsAutoWeight) {
            if (AMenuItem *item = m_settings.byName(key))
                item->setValue(value);
        }
    }
    for (auto it = device->data.constBegin(); it != device->data.constEnd(); ++it)
        setValueByName(it.key(), it.value().toVariant());
    setValueByName(kUuid, device->uuid);
    setValueByName(kProtocol, device->protocol);
    setValueByName(kName, device->name);
    setValueByName(kIsActive, device->is_active);
    setValueByName(kIsAutoWeight, device->is_auto_weight);
    updateCurrMenu();
}

bool ScaleSettings::isExistName(const QList<IScaleDevice *> &list, const QString &name, const QString &uuid)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const IScaleDevice *scale) {
        return scale && scale->name == name && scale->uuid != uuid;
    });
}

bool ScaleSettings::isHaveActiveScale(const QList<IScaleDevice *> &list, const QString &uuid)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const IScaleDevice *scale) { return scale && scale->is_active && scale->uuid != uuid; });
}

bool ScaleSettings::validate(QList<IScaleDevice *> list)
{
    beginResetModel();
    bool valid = true;
    const QString uuid = m_settings.byName(kUuid)->value().toString();
    AMenuItem *name = m_settings.byName(kName);
    const QString nameText = name->value().toString();
    if (nameText.isEmpty()) {
        name->setErrorText(tr("Имя не может быть пустым"));
        valid = false;
    } else if (isExistName(list, nameText, uuid)) {
        name->setErrorText(tr("Имя уже занято"));
        valid = false;
    }
    AMenuItem *active = m_settings.byName(kIsActive);
    if (active->value().toBool() && isHaveActiveScale(list, uuid)) {
        active->setErrorText(tr("Активными могут быть только одни весы"));
        valid = false;
    }
    endResetModel();
    return valid;
}

QJsonObject ScaleSettings::toJson() const
{
    return QJsonObject::fromVariantMap(m_settings.currRealSettings());
}
