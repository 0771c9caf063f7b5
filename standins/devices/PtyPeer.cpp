#include "PtyPeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// Where the serial port takes its lock files, as it looks for them.
bool lockedByName(const QString &slavePath)
{
    QString device = slavePath.mid(slavePath.indexOf(QLatin1String("/dev/")) + 5);
    const QString name = QStringLiteral("LCK..") + device.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QStringList dirs{QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
                           QStringLiteral("/var/spool/uucp"), QDir::tempPath()};
    for (const QString &dir : dirs) {
        if (QFileInfo::exists(dir + QLatin1Char('/') + name))
            return true;
    }
    return false;
}

} // namespace

bool PtyPeer::openRawPair(int &master, int &slave, QString &slavePath)
{
    // Numbers still locked are held open meanwhile, so the next pair gets another.
    std::vector<std::pair<int, int>> held;
    bool opened = false;
    for (int attempt = 0; attempt < 32 && !opened; ++attempt) {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            break;
        slavePath = QString::fromLocal8Bit(name);
        if (lockedByName(slavePath)) {
            held.emplace_back(master, slave);
            continue;
        }
        opened = true;
    }
    for (const auto &[m, s] : held) {
        ::close(m);
        ::close(s);
    }
    if (!opened) {
        master = slave = -1;
        slavePath.clear();
        return false;
    }
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

PtyPeer::PtyPeer(QObject *parent) : QObject(parent)
{
    if (!openRawPair(m_master, m_slave, m_slavePath))
        return;
    m_notifier = new QSocketNotifier(qintptr(m_master), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyPeer::readMaster);
}

PtyPeer::~PtyPeer()
{
    vanish();
    if (!m_link.isEmpty())
        QFile::remove(m_link);
}

QString PtyPeer::portPath() const
{
    return m_link.isEmpty() ? m_slavePath : m_link;
}

bool PtyPeer::linkTo(const QString &linkPath)
{
    QFile::remove(linkPath);
    if (!QFile::link(m_slavePath, linkPath))
        return false;
    m_link = linkPath;
    return true;
}

void PtyPeer::write(const QByteArray &bytes)
{
    if (m_master < 0 || bytes.isEmpty())
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            // Full: nobody reads the line; like a real line, the rest is lost.
            return;
        }
        done += put;
    }
}

QByteArray PtyPeer::takeReceived()
{
    return std::exchange(m_received, {});
}

bool PtyPeer::waitForReceived(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (m_received.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_received.size() >= count;
}

int PtyPeer::baudRate() const
{
    termios tio{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &tio) != 0)
        return 0;
    switch (::cfgetospeed(&tio)) {
    case B1200:
        return 1200;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return -1;
    }
}

void PtyPeer::vanish()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
}

void PtyPeer::readMaster()
{
    char chunk[512];
    QByteArray got;
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n > 0) {
            got.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (got.isEmpty())
        return;
    m_received += got;
    Q_EMIT bytesReceived(got);
    handleBytes(got);
}
