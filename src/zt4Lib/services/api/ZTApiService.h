#pragma once

#include "services/api/IPointService.h"

#include <QString>
#include <QTimer>

#include <functional>

class AppEnv;
class ZTAPI;

// The terminal's login state with the back office. It asks for the token and
// the registration of the terminal's account, logs in offline when the back
// office cannot be reached (and checks it again every check_online_timeout),
// switches the terminal offline after max_api_error failed requests, and
// enters support mode for a login text "<account>/<terminal uuid>". It lives
// on the GUI thread and writes the environment only there.
class ZTApiService : public IPointService
{
    Q_OBJECT
    // The back office refused this device's token outright: it does not know the device, or no
    // longer (its terminal was retired). The terminal stops exchanging and publishing and says so
    // until a token is granted again (the owner registered the device anew).
    Q_PROPERTY(bool registrationRefused READ registrationRefused NOTIFY registrationRefusedChanged FINAL)
    Q_PROPERTY(QString registrationRefusedText READ registrationRefusedText CONSTANT FINAL)
public:
    ZTApiService(AppEnv *env, ZTAPI *api, QObject *parent = nullptr);
    ~ZTApiService() override;

    // Completes on the GUI thread: the answer, or an empty object when the
    // terminal logged in offline. A login text that cannot address an account
    // fails with "Невалидный домен" before anything is sent.
    APIFuture requestToken(const QString &domain) override;
    // Completes on the pool thread of the request; a refusal of the back
    // office fails it with its ZTAPIException.
    APIFuture requestRegistration(const QString &domain) override;
    APIFuture requestSyncOff() override;
    // Uploads point.db of the per-user data folder as the type "db".
    APIFuture requestSendDb() override;
    APIFuture requestPing() override;

    bool isLogged() const override { return m_logged; }
    bool registrationRefused() const { return m_registrationRefused; }
    static QString registrationRefusedText();
    void useHttps(bool on) override;
    void ignoreSslErrors(bool on) override;

    static QString databasePath();

    const QTimer &checkOnlineTimer() const { return m_checkOnline; }
    int apiErrorCount() const { return m_apiErrors; }

Q_SIGNALS:
    void registrationRefusedChanged();

public Q_SLOTS:
    void run() override;
    void stop() override;

private Q_SLOTS:
    void checkOnline();
    void increaseApiError();

private:
    // The account of a login text, or empty when it cannot address one; a
    // text "<account>/<uuid>" also enters support mode.
    QString readLoginText(const QString &text);
    void setOnline(bool online);
    void startCheckOnline();
    // A damaged secret file kept aside is told once: the owner registers the device anew.
    void tellKeptAside();
    void setRegistrationRefused(bool refused);
    // Runs step on the service's thread, which alone writes the environment.
    APIFuture onOwnThread(std::function<APIFuture()> step);

    AppEnv *m_env;
    ZTAPI *m_api;
    bool m_logged = false;
    QTimer m_checkOnline;
    int m_apiErrors = 0;
    bool m_registrationRefused = false;
};
