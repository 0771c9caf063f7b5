#pragma once

#include "MarkirovkaCdnModel.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class MarkirovkaOnlineApi;

// Keeps the marking operator's CDN hosts: fetched from the operator, cached
// for six hours in "markirovka-cdns", measured by the health check, ordered
// by latency, switched off for a while after a failure and rotated. It lives
// on the GUI thread with its model; the check service calls host(), next(),
// setFalseCdn() and isEmpty() from pool threads too, so the rotation state
// sits under a lock and the model follows on the GUI thread.
class MarkirovkaCdnManager : public QObject
{
    Q_OBJECT
public:
    MarkirovkaCdnManager(MarkirovkaCdnModel *model, MarkirovkaOnlineApi *api, QObject *parent = nullptr);

    // Begins from an empty list: loads a fresh cache and arms the refresh,
    // or refreshes at once.
    void start(const QString &apiKey, const QJsonObject &cache);
    // Measures every listed host, then saves the cache.
    void ping(bool withDelay);
    void save();

    QString host() const;
    bool next();
    void setFalseCdn(const QString &host);
    bool isEmpty() const;
    bool haveEnableCdn() const;
    void reset();
    void startUpdateCdnTimer(int seconds);

    // Periods tests shorten.
    void setUpdatePeriod(int seconds) { m_updatePeriod = seconds; }
    int updatePeriod() const { return m_updatePeriod; }
    void setSwitchOffMs(int ms) { m_switchOffMs = ms; }
    void setRetryMs(int ms) { m_retryMs = ms; }
    // The random wait before a delayed request, in milliseconds (1 to 9 whole minutes).
    void setRandomWait(std::function<int()> source) { m_randomWait = std::move(source); }
    int position() const;

Q_SIGNALS:
    void error(const QString &title, const QString &description);

private Q_SLOTS:
    void createListCdn(bool withDelay = true);

private:
    void requestList(bool withDelay);
    void applyList(const QList<QString> &hosts, bool withDelay);
    void listFailed(const QString &message, const QString &description);
    void pingHost(const QString &host, bool withDelay, const std::shared_ptr<int> &pending);
    void applyPing(const QString &host, int ms);
    void switchOn(const QString &host);
    // The model follows the locked list on the GUI thread.
    void syncModel();

    int m_updatePeriod = 21600;
    int m_switchOffMs = 900000;
    int m_retryMs = 300000;
    std::function<int()> m_randomWait;
    QString m_apiKey;
    MarkirovkaOnlineApi *m_api;
    MarkirovkaCdnModel *m_model;
    QTimer m_refreshTimer;
    // A failed list request tries again after m_retryMs.
    QTimer m_retryTimer;

    mutable QMutex m_lock;
    // The rotation's own copy of the list, in the model's order.
    QList<MarkCdn> m_hosts;
    int m_position = 0;
};
