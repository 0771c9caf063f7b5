#include "DeviceTyped.h"

const QList<int> DeviceTyped::kktPorts{5555, 555, 4778};
const QList<int> DeviceTyped::printerPorts{9100, 6001};
const QList<int> DeviceTyped::scalesPorts{};
const QList<int> DeviceTyped::acquiringPorts{8888, 4001};
const QString DeviceTyped::unknownKind = QStringLiteral("Неизвестное устройство");
const QString DeviceTyped::macAddress = QStringLiteral("48:00:44:44:66:55");

DeviceTyped::DeviceTyped()
    : m_kinds(defaultKinds())
{
}

DeviceTyped::DeviceTyped(Kinds kinds)
    : m_kinds(std::move(kinds))
{
}

DeviceTyped::Kinds DeviceTyped::defaultKinds()
{
    return {{QStringLiteral("Ккт"), kktPorts},
            {QStringLiteral("Принтер"), printerPorts},
            {QStringLiteral("Весы"), scalesPorts},
            {QStringLiteral("Эквайринг"), acquiringPorts}};
}

QList<int> DeviceTyped::ports() const
{
    QList<int> all;
    for (const auto &kind : m_kinds)
        all += kind.second;
    return all;
}

QJsonObject DeviceTyped::getInfoDevice(const QHostAddress &address, int port) const
{
    QString type = unknownKind;
    for (const auto &kind : m_kinds) {
        if (kind.second.contains(port)) {
            type = kind.first;
            break;
        }
    }
    return {{QStringLiteral("ip"), address.toString()},
            {QStringLiteral("port"), port},
            {QStringLiteral("macAddress"), macAddress},
            {QStringLiteral("type"), type}};
}
