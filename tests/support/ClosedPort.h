#pragma once

#include <QHostAddress>
#include <QTcpServer>

namespace TestSupport {

// A port of 127.0.0.1 that nobody listens on: a connect is refused at once.
inline quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace TestSupport
