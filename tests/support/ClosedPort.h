#pragma once

#include <QtGlobal>

#include <list>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

// A port of a loopback address (127.0.0.1 unless told) kept bound by a socket
// that never listens: a connect to it is refused, and no other socket of the
// machine can take it while it is held (the suite's other tests bind ports all
// the time).
class HeldPort
{
public:
    explicit HeldPort(quint32 address = INADDR_LOOPBACK) : m_address(address) { hold(0); }
    ~HeldPort() { release(); }
    HeldPort(const HeldPort &) = delete;
    HeldPort &operator=(const HeldPort &) = delete;

    quint16 port() const { return m_port; }

    // Binds port (a new one for 0) again; false when it is taken meanwhile.
    bool hold(quint16 port)
    {
        release();
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0)
            return false;
        // A port just let go still has its closed connections waiting out.
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(m_address);
        address.sin_port = htons(port);
        socklen_t length = sizeof(address);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            release();
            return false;
        }
        m_port = ntohs(address.sin_port);
        return true;
    }

    // Lets the port go, just before its real user listens on it.
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    quint32 m_address = INADDR_LOOPBACK;
    int m_fd = -1;
    quint16 m_port = 0;
};

// A port of 127.0.0.1 that nobody listens on: a connect is refused at once.
// Held until the test ends, so no other test's listener can land on it.
inline quint16 closedPort()
{
    static std::list<HeldPort> held;
    return held.emplace_back().port();
}

} // namespace TestSupport
