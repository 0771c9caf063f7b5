#pragma once

#include "IMarkirovkaApi.h"
#include "IMarkirovkaOfflineService.h"
#include "LmchzViewModel.h"

#include <QHash>
#include <QJSValue>
#include <QMutex>
#include <QSharedPointer>
#include <QTimer>


class AppEnv;

// Speaks to the local marking modules ("ЛМ ЧЗ") of the point: one client per
// legal entity whose module is active, a status poll every minute shown in
// the module list and as one-time notifications, initialisation from the
// settings page, and single code checks for the check queue. Clients are
// shared handles: a check on a pool thread keeps its client alive across a
// rebuild, and an answer for a replaced client touches nothing.
class MarkirovkaOfflineService : public IMarkirovkaOfflineService
{
    Q_OBJECT
    Q_PROPERTY(LmchzViewModel *lmchzModel READ lmchzModel CONSTANT FINAL)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged FINAL)
public:
    explicit MarkirovkaOfflineService(AppEnv *env, QObject *parent = nullptr);
    ~MarkirovkaOfflineService() override;

    QFuture<MarkirovkaOfflineResponse> checkCisCode(const QByteArray &code, int legalEntityId) override;
    bool isEnableByLegalEnityId(int legalEntityId) const override;

    LmchzViewModel *lmchzModel() { return &m_lmchzModel; }
    bool enabled() const;

    // The poll period, 60 s; tests shorten it.
    void setStatusIntervalMs(int ms) { m_statusTimer.setInterval(ms); }
    // The client of a legal entity, or null.
    QSharedPointer<IMarkirovkaApi> client(int legalEntityId) const;

Q_SIGNALS:
    void enabledChanged();

private Q_SLOTS:
    void checkAllStatuses();
    void restart();

public Q_SLOTS:
    void initLmchz(int legalEntityId, QJSValue cb);
    void run() override;
    void stop() override;

private:
    void initApis();
    void onStatus(int legalEntityId, const QSharedPointer<IMarkirovkaApi> &client, const StatusResponse &status);
    void onStatusFailed(const QSharedPointer<IMarkirovkaApi> &client, const QString &message,
                        const QString &description);
    bool isCurrent(int legalEntityId, const QSharedPointer<IMarkirovkaApi> &client) const;

    AppEnv *m_env;
    QTimer m_statusTimer;
    mutable QMutex m_lock;
    QMutex m_noticeLock;
    QHash<int, QSharedPointer<IMarkirovkaApi>> m_apis;
    LmchzViewModel m_lmchzModel;
    bool m_subscribed = false;
};
