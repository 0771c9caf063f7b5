#pragma once

#include <QJsonObject>
#include <QString>

// Host and port of a card terminal reached over TCP, from the device JSON:
// "ip", and "ip_port" as decimal text (anything else gives port 0).
struct TerminalAddress
{
    QString host;
    quint16 port = 0;

    static TerminalAddress fromDeviceJson(const QJsonObject &deviceJson)
    {
        TerminalAddress address;
        address.host = deviceJson.value(QStringLiteral("ip")).toString();
        bool ok = false;
        const uint port = deviceJson.value(QStringLiteral("ip_port")).toString().toUInt(&ok);
        address.port = ok && port <= 0xFFFF ? quint16(port) : 0;
        return address;
    }
};
