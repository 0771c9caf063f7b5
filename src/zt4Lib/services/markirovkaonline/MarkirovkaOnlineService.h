#pragma once

#include "IMarkirovkaOnlineService.h"
#include "LegalEntityMarkirovkaModel.h"
#include "MarkirovkaCdnManager.h"
#include "MarkirovkaCdnModel.h"
#include "MarkirovkaOnlineApi.h"

class AppEnv;
namespace Kkt {
class Service;
}

// Checks marking codes with the operator's online check ("Разрешительный
// режим") through the CDN host the manager names, moving on to the next host
// when one fails. Lives on the GUI thread; checkMarkCode may be called from
// any thread. Logs nothing of its own: the API key stays out of the log.
class MarkirovkaOnlineService : public IMarkirovkaOnlineService
{
    Q_OBJECT
    Q_PROPERTY(bool isTest READ isTest NOTIFY isTestChanged FINAL)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged FINAL)
    Q_PROPERTY(MarkirovkaCdnModel *cdnModel READ cdnModel CONSTANT FINAL)
    Q_PROPERTY(LegalEntityMarkirovkaModel *legalEntityMarkirovkaModel READ legalEntityMarkirovkaModel CONSTANT FINAL)
public:
    MarkirovkaOnlineService(AppEnv *env, Kkt::Service *registers, QObject *parent = nullptr);

    QFuture<MarkirovkaOnlineResponse> checkMarkCode(int legalEntityId, const QString &fiscalDriveNumber,
                                                    const QByteArray &code) override;

    bool isTest() const;
    bool enabled() const;
    MarkirovkaCdnModel *cdnModel() { return &m_cdnModel; }
    LegalEntityMarkirovkaModel *legalEntityMarkirovkaModel() { return &m_legalEntityModel; }
    MarkirovkaCdnManager *cdnManager() { return &m_cdnManager; }
    MarkirovkaOnlineApi *api() { return &m_api; }

    // The API key of an active legal entity (the lowest id) for the host list requests.
    QString firstXApiKey() const;

Q_SIGNALS:
    void isTestChanged();
    void enabledChanged();

public Q_SLOTS:
    void run() override;
    void stop() override;

private Q_SLOTS:
    void restart();

private:
    MarkirovkaOnlineApi m_api;
    AppEnv *m_env;
    Kkt::Service *m_registers;
    MarkirovkaCdnModel m_cdnModel;
    MarkirovkaCdnManager m_cdnManager;
    LegalEntityMarkirovkaModel m_legalEntityModel;
    bool m_subscribed = false;
};
