#pragma once

#include <QHostAddress>
#include <QMap>
#include <QProcessEnvironment>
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
        for (const QString &name : variables()) {
            quint16 found = 0;
            for (int attempt = 0; attempt < 50 && found == 0; ++attempt) {
                auto first = std::make_unique<QTcpServer>();
                if (!first->listen(QHostAddress::LocalHost))
                    return false;
                found = first->serverPort();
                held.push_back(std::move(first));
                if (name == QLatin1String("ZT4_MARKING_PORT")) {
                    for (quint16 next : {quint16(found + 1), quint16(found + 2)}) {
                        auto more = std::make_unique<QTcpServer>();
                        if (!more->listen(QHostAddress::LocalHost, next))
                            found = 0;
                        held.push_back(std::move(more));
                    }
                }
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
};

} // namespace TestSupport
