#pragma once

#include "AppStart.h"

#include <QApplication>
#include <QByteArray>
#include <QLoggingCategory>
#include <QQuickStyle>
#include <QObject>
#include <QQuickItem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// What the benchmarks that start the terminal's window share.

// A loopback port that takes connections and never answers: the back office's address for a
// start (the socket stays open until the process ends).
inline quint16 silentLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return 0;
    }
    return ntohs(address.sin_port);
}

// Whether Main shows the login page.
inline bool loginPageCurrent(QObject *root)
{
    // The login page shows before the page stack is made; once it is, it is the stack's top.
    QObject *stack = root->findChild<QObject *>(QStringLiteral("stackView"));
    auto *current = stack ? stack->property("currentItem").value<QQuickItem *>()
                          : root->findChild<QQuickItem *>(QStringLiteral("authpage"));
    return current && current->objectName() == QLatin1String("authpage") && current->isVisible();
}

// The entry's command line for a start against a silent back office: the program, "--host
// 127.0.0.1:<silent port>" and "--use-http". It must outlive the application made from it.
struct SilentHostArguments
{
    QByteArray host = "127.0.0.1:" + QByteArray::number(silentLocalPort());
    char hostSwitch[7] = "--host";
    char httpSwitch[11] = "--use-http";
    char *values[5];
    int count = 4;

    explicit SilentHostArguments(char *program)
        : values{program, hostSwitch, host.data(), httpSwitch, nullptr}
    {
    }
    SilentHostArguments(const SilentHostArguments &) = delete;
    SilentHostArguments &operator=(const SilentHostArguments &) = delete;
};

// The application settings the entry makes before its window, without debug lines.
inline void prepareEntryApplication(QApplication &app)
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    AppStart::setIdentity(app);
    AppStart::setVersion(app);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}
