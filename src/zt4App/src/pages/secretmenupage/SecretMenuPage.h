#pragma once

#include "IPage.h"

#include <QDateTime>
#include <QSettings>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Controller of the service menu: the connection and logging settings its main
// panel shows (the broker's and the relay's hosts among them, which the back office alone sets), and the check of its access code, so that the key never reaches
// the interface. Five wrong codes in a row lock the entry for a minute, and
// each further five double the lock; the count and the lock are kept in the
// per-user settings, so a restart clears neither.
class SecretMenuPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SecretMenuPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(int lvlPushLog READ lvlPushLog NOTIFY infoChanged FINAL)
    Q_PROPERTY(bool useHttps READ useHttps NOTIFY infoChanged FINAL)
    Q_PROPERTY(bool ignoreSslErrors READ ignoreSslErrors NOTIFY infoChanged FINAL)
    // The point's broker ("host:port") and remote-support relay as the back office's answer set them.
    Q_PROPERTY(QString brokerHost READ brokerHost NOTIFY infoChanged FINAL)
    Q_PROPERTY(QString relayHost READ relayHost NOTIFY infoChanged FINAL)
    Q_PROPERTY(QDateTime lockedUntil READ lockedUntil NOTIFY lockedUntilChanged FINAL)
    // The first lock's length; each further one doubles it.
    Q_PROPERTY(int firstLockSeconds READ firstLockSeconds WRITE setFirstLockSeconds NOTIFY firstLockSecondsChanged FINAL)
public:
    static constexpr int attemptsPerLock = 5;
    static constexpr int defaultFirstLockSeconds = 60;
    // Past this the lock stops doubling (about 45 days).
    static constexpr int maxLockDoublings = 16;
    static inline const QString failuresSettingsKey = QStringLiteral("service/menu_failures");
    static inline const QString lockedUntilSettingsKey = QStringLiteral("service/menu_locked_until");

    using Clock = std::function<QDateTime()>;

    SecretMenuPage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);

    int lvlPushLog() const;
    bool useHttps() const;
    bool ignoreSslErrors() const;
    QString brokerHost() const;
    QString relayHost() const;
    // When the entry opens again; invalid or past when it is open.
    QDateTime lockedUntil() const;
    // Whether the entry is locked now, by the page's own clock: what the dialog tells agrees with checkCode().
    Q_INVOKABLE bool isLocked() const;
    int firstLockSeconds() const { return m_firstLockSeconds; }
    void setFirstLockSeconds(int seconds);

    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Whether the code opens the service menu now: the code of the terminal's
    // local date under its key, while the entry is not locked.
    // An accepted code opens the service menu's flows until closeService().
    Q_INVOKABLE bool checkCode(const QString &code);
    // The menu closed: its flows are refused until the code is accepted again.
    Q_INVOKABLE void closeService();

Q_SIGNALS:
    void infoChanged();
    void lockedUntilChanged();
    void firstLockSecondsChanged();

public Q_SLOTS:
    void enabled() override;
    void disabled() override;

private:
    void countFailure(const QDateTime &now);

    QSettings m_settings;
    Clock m_clock;
    int m_firstLockSeconds = defaultFirstLockSeconds;
};
