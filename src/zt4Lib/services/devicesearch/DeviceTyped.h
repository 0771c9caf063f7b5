#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// Names a found network device by the port it answered on.
class DeviceTyped
{
public:
    // A kind word and its ports, looked up in list order.
    using Kinds = QList<QPair<QString, QList<int>>>;

    static const QList<int> kktPorts;
    static const QList<int> printerPorts;
    static const QList<int> scalesPorts;
    static const QList<int> acquiringPorts;
    static const QString unknownKind;
    // Every network device reports this one.
    static const QString macAddress;

    DeviceTyped();
    // Other ports per kind, for a search on ports of the tests' own choosing.
    explicit DeviceTyped(Kinds kinds);

    static Kinds defaultKinds();
    // The ports of every kind, in kind order.
    QList<int> ports() const;

    // {"ip", "port", "macAddress", "type"}.
    QJsonObject getInfoDevice(const QHostAddress &address, int port) const;

private:
    Kinds m_kinds;
};
