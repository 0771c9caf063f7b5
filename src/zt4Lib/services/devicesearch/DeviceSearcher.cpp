#include "DeviceSearcher.h"

#include "NetworkDeviceScanner.h"
#include "NetworkUtils.h"
#include "services/kkt/DemoRegisters.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QThreadPool>

DeviceSearcher::DeviceSearcher(QObject *parent)
    : QObject(parent)
    , m_ports(DeviceTyped().ports())
    , m_chains(qMax(1, QThreadPool::globalInstance()->maxThreadCount()))
    , m_timeoutMs(NetworkDeviceScanner::defaultTimeoutMs)
{
    // A demonstration run probes only its own machine.
    if (Kkt::DemoRegisters::requested(QCoreApplication::arguments()))
        m_interfaces = &NetworkUtils::loopbackParams;
    else
        m_interfaces = &NetworkUtils::selectNetworkParams;
    connect(&m_bluetooth, &BluetoothDeviceScanner::newDevice, this, &DeviceSearcher::deviceSearched);
    connect(this, &DeviceSearcher::started, &m_bluetooth, &BluetoothDeviceScanner::start);
    m_nextPass.setSingleShot(true);
    m_nextPass.setTimerType(Qt::PreciseTimer);
    connect(&m_nextPass, &QTimer::timeout, this, &DeviceSearcher::start);
}

DeviceSearcher::~DeviceSearcher()
{
    qDeleteAll(m_scanners);
}

void DeviceSearcher::setRangeIP()
{
    m_range.clear();
    const QJsonArray params = m_interfaces ? m_interfaces() : QJsonArray();
    for (const QJsonValue &value : params) {
        const QJsonObject object = value.toObject();
        const auto bounds = NetworkUtils::probeBounds(object.value(QStringLiteral("ip")).toString(),
                                                      object.value(QStringLiteral("mask")).toString());
        const QHostAddress last(bounds.second);
        QHostAddress address(bounds.first);
        while (!address.isNull()) {
            m_range.append(address);
            if (address == last)
                break;
            address = NetworkUtils::incrementIPv4(address);
        }
    }
}

QList<QHostAddress> DeviceSearcher::sliceAddresses(int from, int to) const
{
    if (from < 0 || from >= to || from >= m_range.size())
        return {};
    return m_range.mid(from, qMin<qsizetype>(to, m_range.size()) - from);
}

QHostAddress DeviceSearcher::filterLocal(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &address : addresses) {
        if (address.toString().contains(QLatin1String("192.168")))
            return address;
    }
    return {};
}

QString DeviceSearcher::rangeLocal()
{
    const QHostAddress local = filterLocal(QNetworkInterface::allAddresses());
    QStringList parts = local.toString().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return {};
    parts[3] = QStringLiteral("0");
    const QString first = parts.join(QLatin1Char('.'));
    parts[3] = QStringLiteral("255");
    return first + QLatin1Char('-') + parts.join(QLatin1Char('.'));
}

void DeviceSearcher::start()
{
    m_nextPass.stop();
    m_passClock.start();
    setRangeIP();
    if (m_range.isEmpty())
        return;
    const int slice = int((m_range.size() + m_chains - 1) / m_chains);
    m_finishedChains = 0;
    for (int i = 0; i < m_chains; ++i) {
        auto *scanner = new NetworkDeviceScanner(sliceAddresses(i * slice, i * slice + slice), m_ports, nullptr,
                                                 m_timeoutMs, m_typing);
        m_scanners.append(scanner);
        connect(scanner, &NetworkDeviceScanner::newDevice, this, &DeviceSearcher::deviceSearched);
        connect(scanner, &NetworkDeviceScanner::finished, this, &DeviceSearcher::chainFinished);
        scanner->start();
    }
    m_running = true;
    Q_EMIT started();
    Q_EMIT isStartChanged();
}

void DeviceSearcher::chainFinished()
{
    if (++m_finishedChains == m_chains)
        Q_EMIT finished();
}

void DeviceSearcher::stop()
{
    m_nextPass.stop();
    if (!m_running)
        return;
    m_bluetooth.stop();
    // Possibly inside a scanner's own notification: detach now, destroy later.
    for (NetworkDeviceScanner *scanner : std::as_const(m_scanners)) {
        scanner->disconnect(this);
        scanner->stop();
        scanner->deleteLater();
    }
    m_scanners.clear();
    m_range.clear();
    m_running = false;
    Q_EMIT stopped();
    Q_EMIT isStartChanged();
}

void DeviceSearcher::restart()
{
    stop();
    const qint64 left = m_passClock.isValid() ? m_passIntervalMs - m_passClock.elapsed() : 0;
    if (left <= 0)
        start();
    else
        m_nextPass.start(int(left));
}
