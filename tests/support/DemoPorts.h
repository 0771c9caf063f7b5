#pragma once

#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStringList>
#include <QTcpServer>

#include <memory>
#include <vector>

namespace TestSupport {

// Free ports for every port variable of the run command, found by listening on them: the servers
// hold them until the caller closes them. The marking operator's variable takes three in a row.
struct DemoPorts
{
    static QStringList variables()
    {
        return {"ZT4_BACKOFFICE_PORT", "ZT4_PRINTER_PORT",  "ZT4_KASSATKA_PORT", "ZT4_SBER_PORT",
                "ZT4_SMARTSALE_PORT",  "ZT4_YANDEX_PORT",   "ZT4_MARKING_PORT",  "ZT4_MARKING_MODULE_PORT",
                "ZT4_INTEGRATOR_PORT", "ZT4_RELAY_PORT",    "ZT4_DISPLAY_PORT",  "ZT4_MQTT_PORT"};
    }

    // False when no free run of ports was found for a variable.
    bool hold()
    {
        const int below = firstSystemPort();
        for (const QString &name : variables()) {
            const int count = name == QLatin1String("ZT4_MARKING_PORT") ? 3 : 1;
            quint16 found = 0;
            for (int attempt = 0; attempt < 200 && found == 0; ++attempt) {
                // Without room below the system's range, the system picks the first.
                quint16 first = below > kLowest + 100 ? quint16(QRandomGenerator::global()->bounded(kLowest, below - count)) : 0;
                int listening = 0;
                for (; listening < count; ++listening) {
                    auto server = std::make_unique<QTcpServer>();
                    if (!server->listen(QHostAddress::LocalHost, listening == 0 ? first : quint16(first + listening)))
                        break;
                    first = quint16(server->serverPort() - listening);
                    held.push_back(std::move(server));
                }
                if (listening == count)
                    found = first;
            }
            if (found == 0)
                return false;
            port.insert(name, found);
        }
        return true;
    }

    // Lets go of every port but keep (none for 0).
    void releaseAllBut(quint16 keep = 0)
    {
        for (auto &server : held) {
            if (server->serverPort() != keep)
                server->close();
        }
    }

    void insertInto(QProcessEnvironment &environment) const
    {
        for (auto it = port.cbegin(); it != port.cend(); ++it)
            environment.insert(it.key(), QString::number(it.value()));
    }

    QMap<QString, quint16> port;
    std::vector<std::unique_ptr<QTcpServer>> held;

private:
    static constexpr int kLowest = 10000;

    // Ports are taken below the range the system hands out by itself, so that no other test's
    // server or connection gets one between its release here and a stand-in's listening on it.
    static int firstSystemPort()
    {
        QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
        if (!range.open(QIODevice::ReadOnly))
            return 0;
        return range.readAll().simplified().split(' ').value(0).toInt();
    }
};

} // namespace TestSupport
