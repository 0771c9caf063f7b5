#include "AtolSettings.h"

#include "settings/AMenu.h"

#include <QObject>
#include <QSerialPortInfo>

namespace {

const QString kPort = QStringLiteral("Port");
const QString kComFile = QStringLiteral("ComFile");
const QString kMacAddress = QStringLiteral("MACAddress");

std::function<QStringList()> &portsSource()
{
    static std::function<QStringList()> source;
    return source;
}

void addChoices(AMenuItem *item, const QList<QPair<QString, QVariant>> &choices)
{
    for (const auto &[caption, value] : choices)
        item->addMenuVariant(caption, value);
}

} // namespace

AtolSettings::AtolSettings()
    : m_defaults{
          {kPort, QStringLiteral("USB")},
          {kComFile, QString()},
          {QStringLiteral("BaudRate"), QStringLiteral("115200")},
          {QStringLiteral("Bits"), QObject::tr("8 бит")},
          {QStringLiteral("StopBits"), QObject::tr("1 бит")},
          {QStringLiteral("Parity"), QStringLiteral("PARITY_NO")},
          {QStringLiteral("IPAddress"), QStringLiteral("192.168.1.10")},
          {QStringLiteral("IPPort"), QStringLiteral("5555")},
          {QStringLiteral("const_connection"), true},
          {QStringLiteral("AutoDisableBluetooth"), false},
          {QStringLiteral("AutoEnableBluetooth"), true},
          {QStringLiteral("AutoMeasurementUnit"), false},
          {QStringLiteral("AutoReconnect"), true},
          {QStringLiteral("Model"), QObject::tr("Авто")},
          {QStringLiteral("OfdChannel"), QObject::tr("Авто")},
          {QStringLiteral("RemoteServerAddr"), QString()},
          {QStringLiteral("RemoteServerConnectionTimeout"), 10000},
          {QStringLiteral("SilentReboot"), QObject::tr("Не перезагружать")},
          {QStringLiteral("ValidateMarksWithFnmOnly"), false},
          {QStringLiteral("MergeReceiptItems"), QObject::tr("Не объединять")},
          {QStringLiteral("InvertCashDrawerStatus"), false},
      }
{
}

AtolSettings::AtolSettings(AMenu *variant)
    : AtolSettings()
{
    setVariant(variant);
}

void AtolSettings::setVariant(AMenu *variant, AMenu *root)
{
    m_variant = variant;
    m_root = root ? root : variant;
}

AMenuItem *AtolSettings::item(const QString &key) const
{
    return m_root ? m_root->byName(key) : nullptr;
}

QString AtolSettings::version() const
{
    return QStringLiteral("10.10.8.0");
}

void AtolSettings::add()
{
    if (!m_variant)
        return;
    AMenu *branch = m_variant;
    branch->addTitle(QObject::tr("Версия драйвера %1").arg(version()), Basic);

    // Each item gets its choices before the next item is added: adding moves
    // the items of a menu, and with them any pointer into it.
    AMenuItem *port = branch->addMenuItem(QObject::tr("Интерфейс"), QStringLiteral("USB"), kPort, 1, Basic, true);
    port->addMenuVariant(QStringLiteral("USB"), 1);

    AMenu *com = port->addMenuVariant(QStringLiteral("COM"), 0);
    AMenuItem *comFile = com->addMenuItem(QObject::tr("COM порт"), QString(), kComFile, QString(), Basic, true);
    comFile->setOnlyVariants(true);
    AMenuItem *baud = com->addMenuItem(QObject::tr("Скорость передачи данных"), QStringLiteral("115200"), QStringLiteral("BaudRate"),
                                       115200, Extended, true);
    for (int rate : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600})
        baud->addMenuVariant(QString::number(rate), rate);
    AMenuItem *bits = com->addMenuItem(QObject::tr("Биты данных"), QObject::tr("8 бит"), QStringLiteral("Bits"), QStringLiteral("8"),
                                       Extended, true);
    addChoices(bits, {{QObject::tr("7 бит"), QStringLiteral("7")}, {QObject::tr("8 бит"), QStringLiteral("8")}});
    AMenuItem *stopBits =
        com->addMenuItem(QObject::tr("Число стоп битов"), QObject::tr("1 бит"), QStringLiteral("StopBits"), 0, Extended, true);
    addChoices(stopBits, {{QStringLiteral("1 бит"), 0}, {QStringLiteral("1.5 бита"), 1}, {QStringLiteral("2 бита"), 2}});
    AMenuItem *parity = com->addMenuItem(QObject::tr("Четность"), QStringLiteral("PARITY_NO"), QStringLiteral("Parity"), 0, Extended, true);
    addChoices(parity, {{QStringLiteral("PARITY_NO"), 0},
                        {QStringLiteral("PARITY_ODD"), 1},
                        {QStringLiteral("PARITY_EVEN"), 2},
                        {QStringLiteral("PARITY_MARK"), 3},
                        {QStringLiteral("PARITY_SPACE"), 4}});

    AMenu *tcp = port->addMenuVariant(QStringLiteral("TCP/IP"), 2);
    tcp->addMenuItem(QObject::tr("IP адрес"), QStringLiteral("192.168.1.10"), QStringLiteral("IPAddress"), QVariant(), Basic, true);
    // The driver takes the port as text.
    tcp->addMenuItem(QObject::tr("IP порт"), QStringLiteral("5555"), QStringLiteral("IPPort"), QVariant(), Extended, true);
    tcp->addMenuItem(QObject::tr("Постоянное подключение"), true, QStringLiteral("const_connection"), QVariant(), Basic, true);

    AMenu *bluetooth = port->addMenuVariant(QStringLiteral("Bluetooth"), 3);
    AMenuItem *mac =
        bluetooth->addMenuItem(QObject::tr("MAC-адрес"), QStringLiteral("FF:FF:FF:FF:FF:FF"), kMacAddress, QVariant(), Basic, true);
    mac->setOnlyVariants(true);

    branch->addTitle(QObject::tr("Дополнительные настройки"), Expert);
    branch->addMenuItem(QObject::tr("Автовыключение Bluetooth"), false, QStringLiteral("AutoDisableBluetooth"), QVariant(), Expert, false);
    branch->addMenuItem(QObject::tr("Автовключение Bluetooth"), true, QStringLiteral("AutoEnableBluetooth"), QVariant(), Expert, false);
    branch->addMenuItem(QObject::tr("Автоматически подавать реквизит \"Мера количества\" (2108) на позицию"), false,
                        QStringLiteral("AutoMeasurementUnit"), QVariant(), Expert, false);
    branch->addMenuItem(QObject::tr("Автоматически восстанавливать связь с ККТ при обрыве соединения"), true,
                        QStringLiteral("AutoReconnect"), QVariant(), Expert, false);

    AMenuItem *model = branch->addMenuItem(QObject::tr("Модель"), QObject::tr("Авто"), QStringLiteral("Model"), 500, Expert, false,
                                           QObject::tr("Указывать не обязательно, определяется автоматически"));
    addChoices(model, {{QStringLiteral("Авто"), 500},
                       {QStringLiteral("АТОЛ 1Ф"), 93},
                       {QStringLiteral("АТОЛ 11Ф"), 67},
                       {QStringLiteral("АТОЛ 15Ф"), 78},
                       {QStringLiteral("АТОЛ 20Ф"), 81},
                       {QStringLiteral("АТОЛ 22Ф АТОЛ 22Ф (АТОЛ FPrint-22ПТК)"), 63},
                       {QStringLiteral("АТОЛ 22 v2 Ф"), 95},
                       {QStringLiteral("АТОЛ 25Ф"), 57},
                       {QStringLiteral("АТОЛ 27Ф"), 87},
                       {QStringLiteral("АТОЛ 30Ф"), 61},
                       {QStringLiteral("АТОЛ 35Ф"), 97},
                       {QStringLiteral("АТОЛ 42ФС;"), 77},
                       {QStringLiteral("АТОЛ 50Ф;"), 80},
                       {QStringLiteral("АТОЛ 52Ф"), 64},
                       {QStringLiteral("АТОЛ 55Ф"), 62},
                       {QStringLiteral("АТОЛ 55 v2 Ф"), 66},
                       {QStringLiteral("АТОЛ 60Ф"), 75},
                       {QStringLiteral("АТОЛ 77Ф"), 69},
                       {QStringLiteral("АТОЛ 90Ф"), 72},
                       {QStringLiteral("АТОЛ 91Ф"), 82},
                       {QStringLiteral("АТОЛ 92Ф"), 84},
                       {QStringLiteral("АТОЛ Sigma 10"), 86},
                       {QStringLiteral("АТОЛ Sigma 7Ф"), 90},
                       {QStringLiteral("АТОЛ Sigma 8Ф"), 91},
                       {QStringLiteral("Казначей ФА"), 76},
                       {QStringLiteral("АТОЛ 42ФА"), 70},
                       {QStringLiteral("АТОЛ СТБ 6Ф"), 92},
                       {QStringLiteral("Подключение к Sigma"), 99999}});

    AMenuItem *ofd = branch->addMenuItem(QObject::tr("Канал для обмена с ОФД"), 2, QStringLiteral("OfdChannel"), QVariant(), Expert, false);
    addChoices(ofd, {{QObject::tr("Не активировать обмен с ОФД средствами драйвера"), 0}, {QObject::tr("Авто"), 2}});
    branch->addMenuItem(QObject::tr("Адрес сервера удалённого доступа"), QString(), QStringLiteral("RemoteServerAddr"), QVariant(),
                        Expert, false);
    branch->addMenuItem(QObject::tr("Таймаут подключения к серверу удалённого доступа"), 10000,
                        QStringLiteral("RemoteServerConnectionTimeout"), QVariant(), Expert, false);
    AMenuItem *reboot = branch->addMenuItem(QObject::tr("Тихая перезагрузка"), QObject::tr("Не перезагружать"),
                                            QStringLiteral("SilentReboot"), 0, Expert, false);
    addChoices(reboot,
               {{QObject::tr("Не перезагружать"), 0}, {QObject::tr("После закрытия смены"), 1}, {QObject::tr("До открытия смены"), 2}});
    branch->addMenuItem(QObject::tr("Выполнять проверку КМ средствами драйвера"), false, QStringLiteral("ValidateMarksWithFnmOnly"),
                        QVariant(), Expert, false);
    AMenuItem *merge =
        branch->addMenuItem(QObject::tr("Объединять позиции в ПФ чека"), 0, QStringLiteral("MergeReceiptItems"), QVariant(), Extended, false);
    addChoices(merge, {{QObject::tr("Не объединять"), 0}, {QObject::tr("Объединять"), 1}, {QObject::tr("Объединять только КМ"), 2}});
    branch->addMenuItem(QObject::tr("Инвертировать состояние денежного ящика"), false, QStringLiteral("InvertCashDrawerStatus"),
                        QVariant(), Extended, false);
    AMenuItem *zone = branch->addMenuItem(QObject::tr("Часовая зона"), QObject::tr("Часовая зона устройства"), QStringLiteral("TimeZone"),
                                          0, Extended, true);
    zone->addMenuVariant(QObject::tr("Часовая зона устройства"), 0);
    for (int hours = 2; hours <= 12; ++hours)
        zone->addMenuVariant(QObject::tr("Часовая зона UTC+%1").arg(hours), hours - 1);
}

void AtolSettings::reset()
{
    for (auto it = m_defaults.cbegin(); it != m_defaults.cend(); ++it) {
        if (AMenuItem *found = item(it.key()))
            found->setValue(it.value());
    }
}

bool AtolSettings::validate()
{
    return true;
}

void AtolSettings::setAvailablePortsSource(std::function<QStringList()> source)
{
    portsSource() = std::move(source);
}

QStringList AtolSettings::availablePorts()
{
    if (portsSource())
        return portsSource()();
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        names << port.portName();
    return names;
}

void AtolSettings::setAvailableSerialPorts()
{
    const QStringList ports = availablePorts();
    AMenuItem *com = item(kComFile);
    if (!com)
        return;
    com->clearVariants();
    for (const QString &port : ports)
        com->addMenuVariant(port, port);
    com->setValue(ports.isEmpty() ? QString() : ports.first());
}

void AtolSettings::setStartSearchBluetooth()
{
    if (AMenuItem *mac = item(kMacAddress)) {
        mac->clearVariants();
        mac->setLoading(true);
    }
}

void AtolSettings::setStopSearchBluetooth()
{
    if (AMenuItem *mac = item(kMacAddress))
        mac->setLoading(false);
}

void AtolSettings::setErrorSearchBluetooth()
{
    if (AMenuItem *mac = item(kMacAddress)) {
        mac->setErrorText(QObject::tr("Не удалось просканировать устройства"));
        mac->setLoading(false);
    }
}

void AtolSettings::addBluetoothDevices(const QString &name, const QString &address)
{
    if (AMenuItem *mac = item(kMacAddress))
        mac->addMenuVariant(name, address);
}
