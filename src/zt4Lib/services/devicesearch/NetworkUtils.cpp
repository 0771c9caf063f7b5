#include "NetworkUtils.h"

#include <QJsonObject>
#include <QNetworkInterface>
#include <QStringList>

QJsonArray NetworkUtils::selectNetworkParams()
{
    QJsonArray params;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto type = interface.type();
        if (type != QNetworkInterface::Ethernet && type != QNetworkInterface::Wifi && type != QNetworkInterface::Unknown)
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            params.append(QJsonObject{{QStringLiteral("name"), interface.name()},
                                      {QStringLiteral("ip"), entry.ip().toString()},
                                      {QStringLiteral("mask"), entry.netmask().toString()}});
        }
    }
    return params;
}

QJsonArray NetworkUtils::loopbackParams()
{
    return {QJsonObject{{QStringLiteral("name"), QStringLiteral("lo")},
                        {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                        {QStringLiteral("mask"), QStringLiteral("255.0.0.0")}}};
}

void NetworkUtils::stringToBytes(const QString &text, Bytes &bytes)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint value = i < parts.size() ? parts.at(i).toUInt(&ok) : 0;
        bytes[i] = ok ? quint8(value & 0xFF) : 0;
    }
}

QString NetworkUtils::bytesToString(const Bytes &bytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

QString NetworkUtils::getNetworkAddress(const QString &ip, const QString &mask)
{
    Bytes a{}, m{};
    stringToBytes(ip, a);
    stringToBytes(mask, m);
    for (int i = 0; i < 4; ++i)
        a[i] = quint8(a[i] & m[i]);
    return bytesToString(a);
}

QString NetworkUtils::getBroadcastAddress(const QString &address, const QString &fill)
{
    Bytes a{}, f{};
    stringToBytes(address, a);
    stringToBytes(fill, f);
    for (int i = 0; i < 4; ++i) {
        if (a[i] == 0)
            a[i] = f[i];
    }
    return bytesToString(a);
}

QHostAddress NetworkUtils::incrementIPv4(const QHostAddress &address)
{
    const QStringList parts = address.toString().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return {};
    int a = parts.at(0).toInt(), b = parts.at(1).toInt(), c = parts.at(2).toInt(), d = parts.at(3).toInt();
    if (d < 255) {
        ++d;
    } else if (c < 255) {
        ++c;
        d = 0;
    } else if (b < 255) {
        ++b;
        c = d = 0;
    } else if (a < 255) {
        ++a;
        b = c = d = 0;
    } else {
        return {};
    }
    return QHostAddress(QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d));
}

QPair<QString, QString> NetworkUtils::probeBounds(const QString &ip, const QString &mask)
{
    Bytes a{}, m{};
    stringToBytes(ip, a);
    stringToBytes(mask, m);
    // At most the /24 of the address: a 10.0.0.0/8 network would be sixteen million probes.
    m[0] = m[1] = m[2] = 255;
    Bytes first{}, last{};
    for (int i = 0; i < 4; ++i) {
        first[i] = quint8(a[i] & m[i]);
        last[i] = quint8(first[i] | quint8(~m[i]));
    }
    return {bytesToString(first), bytesToString(last)};
}
