#pragma once

#include <QHostAddress>
#include <QJsonArray>
#include <QPair>
#include <QString>

#include <array>

// Dotted IPv4 arithmetic for the device search.
class NetworkUtils
{
public:
    using Bytes = std::array<quint8, 4>;

    NetworkUtils() = default;

    // {"name", "ip", "mask"} of every IPv4 address of the interfaces that are
    // up, not loopback, and Ethernet, Wi-Fi or of unknown type.
    static QJsonArray selectNetworkParams();
    // The loopback network only: the search of a demonstration run.
    static QJsonArray loopbackParams();

    // A part that is no number counts as 0; each byte keeps the low eight bits.
    static void stringToBytes(const QString &text, Bytes &bytes);
    static QString bytesToString(const Bytes &bytes);
    static QString getNetworkAddress(const QString &ip, const QString &mask);
    // Every zero octet of address replaced by the octet of fill.
    static QString getBroadcastAddress(const QString &address, const QString &fill);
    // The next address; null after 255.255.255.255.
    static QHostAddress incrementIPv4(const QHostAddress &address);

    // First and last address probed for one interface address: its network
    // up to network OR NOT mask, and for a network larger than /24 only the
    // /24 that holds the address.
    static QPair<QString, QString> probeBounds(const QString &ip, const QString &mask);
};
