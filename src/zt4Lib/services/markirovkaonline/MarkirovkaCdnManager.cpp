#include "MarkirovkaCdnManager.h"

#include "MarkirovkaOnlineApi.h"
#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "services/env/ENVRepo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>

namespace {

void sortByPing(QList<MarkCdn> &hosts)
{
    std::stable_sort(hosts.begin(), hosts.end(), [](const MarkCdn &a, const MarkCdn &b) { return a.ping < b.ping; });
}

int firstEnabled(const QList<MarkCdn> &hosts)
{
    for (int row = 0; row < hosts.size(); ++row) {
        if (hosts.at(row).use)
            return row;
    }
    return -1;
}

} // namespace

MarkirovkaCdnManager::MarkirovkaCdnManager(MarkirovkaCdnModel *model, MarkirovkaOnlineApi *api, QObject *parent)
    : QObject(parent)
    , m_randomWait([] { return int(QRandomGenerator::global()->bounded(1, 10)) * 60000; })
    , m_api(api)
    , m_model(model)
{
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { createListCdn(true); });
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { createListCdn(false); });
}

void MarkirovkaCdnManager::start(const QString &apiKey, const QJsonObject &cache)
{
    m_apiKey = apiKey;
    reset();
    m_refreshTimer.stop();
    m_retryTimer.stop();
    const int age = int(QDateTime::currentSecsSinceEpoch()) - cache.value(QLatin1String("time")).toInt();
    if (age >= m_updatePeriod) {
        createListCdn(false);
        return;
    }
    QList<MarkCdn> hosts;
    const QJsonArray cached = cache.value(QLatin1String("hosts")).toArray();
    for (const QJsonValue &value : cached) {
        const QJsonObject object = value.toObject();
        hosts.append({object.value(QLatin1String("host")).toString(), object.value(QLatin1String("ping")).toInt(), true});
    }
    sortByPing(hosts);
    {
        QMutexLocker lock(&m_lock);
        m_hosts = hosts;
    }
    syncModel();
    startUpdateCdnTimer(m_updatePeriod - age);
}

void MarkirovkaCdnManager::startUpdateCdnTimer(int seconds)
{
    m_refreshTimer.start(qMax(0, seconds) * 1000);
}

void MarkirovkaCdnManager::createListCdn(bool withDelay)
{
    if (m_apiKey.isEmpty())
        return;
    if (!withDelay) {
        requestList(false);
        return;
    }
    // A timer, not a sleeping pool thread: the terminals of many points
    // spread their requests over the minutes.
    QTimer::singleShot(m_randomWait(), this, [this] { requestList(true); });
}

void MarkirovkaCdnManager::requestList(bool withDelay)
{
    if (m_apiKey.isEmpty())
        return;
    QPointer<MarkirovkaCdnManager> self(this);
    GuiSteps::then<void>(this, m_api->requestCDNs(m_apiKey), [self, withDelay](QFuture<QList<QString>> finished) {
        try {
            const QList<QString> hosts = finished.result();
            if (self)
                self->applyList(hosts, withDelay);
        } catch (const AppException &e) {
            if (self)
                self->listFailed(e.message(), e.description());
        }
    });
}

void MarkirovkaCdnManager::applyList(const QList<QString> &hosts, bool withDelay)
{
    // A new list replaces the held one; a host that stays keeps its latency
    // and its switch.
    {
        QMutexLocker lock(&m_lock);
        QList<MarkCdn> fresh;
        for (const QString &host : hosts) {
            MarkCdn cdn{host, 0, true};
            for (const MarkCdn &held : std::as_const(m_hosts)) {
                if (held.name == host) {
                    cdn = held;
                    break;
                }
            }
            fresh.append(cdn);
        }
        sortByPing(fresh);
        m_hosts = fresh;
        if (m_position > m_hosts.size())
            m_position = int(m_hosts.size());
    }
    syncModel();
    ping(withDelay);
    startUpdateCdnTimer(m_updatePeriod);
}

void MarkirovkaCdnManager::listFailed(const QString &message, const QString &description)
{
    Logger::debugInfo(QStringLiteral("CDN list: %1 %2").arg(message, description), ZT_FILE, "createListCdn",
                      __LINE__, Logger::Warning);
    Q_EMIT error(tr("Не удалось получить список CDN площадок ЧЗ"), QStringLiteral("%1 %2").arg(message, description));
    // Without a retry a single failed request would leave the terminal
    // without hosts until the next start.
    m_retryTimer.start(m_retryMs);
}

void MarkirovkaCdnManager::ping(bool withDelay)
{
    if (m_apiKey.isEmpty())
        return;
    QList<MarkCdn> hosts;
    {
        QMutexLocker lock(&m_lock);
        hosts = m_hosts;
    }
    if (hosts.isEmpty()) {
        save();
        return;
    }
    auto pending = std::make_shared<int>(int(hosts.size()));
    for (const MarkCdn &cdn : std::as_const(hosts))
        pingHost(cdn.name, withDelay, pending);
}

void MarkirovkaCdnManager::pingHost(const QString &host, bool withDelay, const std::shared_ptr<int> &pending)
{
    const auto send = [this, host, pending] {
        QPointer<MarkirovkaCdnManager> self(this);
        GuiSteps::then<void>(this, m_api->requestPingCDN(host, m_apiKey), [self, host, pending](QFuture<qint64> finished) {
            if (!self)
                return;
            try {
                self->applyPing(host, int(finished.result()));
            } catch (const AppException &e) {
                Logger::debugInfo(QStringLiteral("CDN health check: %1 %2").arg(e.message(), e.description()), ZT_FILE,
                                  "ping", __LINE__, Logger::Warning);
                Q_EMIT self->error(tr("Не удалось сделать пинг CDN площадки ЧЗ"),
                                   QStringLiteral("%1 %2").arg(e.message(), e.description()));
            }
            if (--*pending == 0)
                self->save();
        });
    };
    if (withDelay)
        QTimer::singleShot(m_randomWait(), this, send);
    else
        send();
}

void MarkirovkaCdnManager::applyPing(const QString &host, int ms)
{
    {
        QMutexLocker lock(&m_lock);
        for (MarkCdn &cdn : m_hosts) {
            if (cdn.name == host)
                cdn.ping = ms;
        }
        sortByPing(m_hosts);
    }
    m_model->insert(host, ms);
}

void MarkirovkaCdnManager::save()
{
    const QJsonObject cache{{QStringLiteral("time"), QDateTime::currentSecsSinceEpoch()},
                            {QStringLiteral("hosts"), m_model->toJson()}};
    const QString text = QString::fromUtf8(QJsonDocument(cache).toJson(QJsonDocument::Compact));
    ENVRepo::asyncInsertENV(QStringLiteral("markirovka-cdns"), text).onFailed([](const AppException &e) {
        Logger::debugInfo(QStringLiteral("CDN cache: %1 %2").arg(e.message(), e.description()), ZT_FILE, "save",
                          __LINE__, Logger::Warning);
    });
}

QString MarkirovkaCdnManager::host() const
{
    QMutexLocker lock(&m_lock);
    return m_position < m_hosts.size() ? m_hosts.at(m_position).name : QString();
}

bool MarkirovkaCdnManager::next()
{
    QMutexLocker lock(&m_lock);
    if (m_position < m_hosts.size()) {
        ++m_position;
        return true;
    }
    const int row = firstEnabled(m_hosts);
    if (row < 0)
        return false;
    m_position = row;
    return true;
}

void MarkirovkaCdnManager::setFalseCdn(const QString &host)
{
    {
        QMutexLocker lock(&m_lock);
        for (MarkCdn &cdn : m_hosts) {
            if (cdn.name == host)
                cdn.use = false;
        }
    }
    // The model and the switch-on timer belong to the GUI thread; the hand-over is queued, never awaited.
    QMetaObject::invokeMethod(this, [this, host] {
        m_model->useCdn(host, false);
        QTimer::singleShot(m_switchOffMs, this, [this, host] { switchOn(host); });
    });
}

void MarkirovkaCdnManager::switchOn(const QString &host)
{
    {
        QMutexLocker lock(&m_lock);
        bool found = false;
        for (MarkCdn &cdn : m_hosts) {
            if (cdn.name == host) {
                cdn.use = true;
                found = true;
            }
        }
        // A position left past the end comes back to the list with the host.
        if (found && m_position >= m_hosts.size())
            m_position = qMax(0, firstEnabled(m_hosts));
    }
    m_model->useCdn(host, true);
}

bool MarkirovkaCdnManager::isEmpty() const
{
    QMutexLocker lock(&m_lock);
    return m_hosts.isEmpty();
}

bool MarkirovkaCdnManager::haveEnableCdn() const
{
    QMutexLocker lock(&m_lock);
    return firstEnabled(m_hosts) >= 0;
}

void MarkirovkaCdnManager::reset()
{
    {
        QMutexLocker lock(&m_lock);
        m_hosts.clear();
        m_position = 0;
    }
    m_model->clear();
}

int MarkirovkaCdnManager::position() const
{
    QMutexLocker lock(&m_lock);
    return m_position;
}

void MarkirovkaCdnManager::syncModel()
{
    QList<MarkCdn> hosts;
    {
        QMutexLocker lock(&m_lock);
        hosts = m_hosts;
    }
    m_model->clear();
    QJsonArray array;
    for (const MarkCdn &cdn : std::as_const(hosts))
        array.append(QJsonObject{{QStringLiteral("host"), cdn.name}, {QStringLiteral("ping"), cdn.ping}});
    m_model->fromJson(array);
    for (const MarkCdn &cdn : std::as_const(hosts)) {
        if (!cdn.use)
            m_model->useCdn(cdn.name, false);
    }
}
