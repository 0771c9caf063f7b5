#include "SecretMenuPage.h"

#include "ServiceMenuCode.h"
#include "core/Logger.h"
#include "env/AppEnv.h"
#include "services/useraccess/UserAccessService.h"

SecretMenuPage::SecretMenuPage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent), m_clock(&QDateTime::currentDateTime)
{
    connect(&env->logConfig, &PrivateEnvVariable::changed, this, &SecretMenuPage::infoChanged);
    connect(&env->useHttps, &PrivateEnvVariable::changed, this, &SecretMenuPage::infoChanged);
    connect(&env->ignoreSslError, &PrivateEnvVariable::changed, this, &SecretMenuPage::infoChanged);
    connect(&env->mqttConfig, &PrivateEnvVariable::changed, this, &SecretMenuPage::infoChanged);
    connect(&env->remoteControlConfig, &PrivateEnvVariable::changed, this, &SecretMenuPage::infoChanged);
}

QString SecretMenuPage::brokerHost() const
{
    const MqttConfig config = m_env->mqttConfig.value();
    return config.host.isEmpty() ? QString() : QStringLiteral("%1:%2").arg(config.host).arg(config.port);
}

QString SecretMenuPage::relayHost() const
{
    return m_env->remoteControlConfig.value().host;
}

int SecretMenuPage::lvlPushLog() const
{
    return m_env->logConfig.value().push_lvl;
}

bool SecretMenuPage::useHttps() const
{
    return m_env->useHttps.value();
}

bool SecretMenuPage::ignoreSslErrors() const
{
    return m_env->ignoreSslError.value();
}

QDateTime SecretMenuPage::lockedUntil() const
{
    const qint64 until = m_settings.value(lockedUntilSettingsKey).toLongLong();
    return until > 0 ? QDateTime::fromMSecsSinceEpoch(until) : QDateTime();
}

bool SecretMenuPage::isLocked() const
{
    const QDateTime until = lockedUntil();
    return until.isValid() && m_clock() < until;
}

void SecretMenuPage::setFirstLockSeconds(int seconds)
{
    seconds = qMax(1, seconds);
    if (seconds == m_firstLockSeconds)
        return;
    m_firstLockSeconds = seconds;
    Q_EMIT firstLockSecondsChanged();
}

bool SecretMenuPage::checkCode(const QString &code)
{
    // The typed code itself is never logged. The key may have been set in the
    // file since the terminal started: read it afresh.
    m_settings.sync();
    const QDateTime now = m_clock();
    const QDateTime until = lockedUntil();
    if (until.isValid() && now < until) {
        ZT_LOG(QStringLiteral("service menu code refused: entry locked until %1").arg(until.toString(Qt::ISODate)),
               "checkCode", Logger::Warning);
        return false;
    }
    const QString expected = ServiceMenuCode::codeFor(ServiceMenuCode::key(m_settings), now.toLocalTime().date());
    if (expected.isEmpty()) {
        ZT_LOG(QStringLiteral("service menu code refused: no key set (%1)").arg(ServiceMenuCode::keySettingsKey),
               "checkCode", Logger::Warning);
        return false;
    }
    // Compared in full whatever the first difference.
    bool same = code.size() == expected.size();
    for (qsizetype i = 0; i < expected.size(); ++i)
        same &= i < code.size() && code.at(i) == expected.at(i);
    if (!same) {
        countFailure(now);
        return false;
    }
    ZT_LOG(QStringLiteral("service menu code accepted"), "checkCode", Logger::Info);
    if (m_userAccessService)
        m_userAccessService->setServiceMenuOpen(true);
    const bool wasLocked = m_settings.contains(lockedUntilSettingsKey);
    m_settings.remove(failuresSettingsKey);
    m_settings.remove(lockedUntilSettingsKey);
    m_settings.sync();
    if (wasLocked)
        Q_EMIT lockedUntilChanged();
    return true;
}

void SecretMenuPage::closeService()
{
    if (m_userAccessService)
        m_userAccessService->setServiceMenuOpen(false);
}

void SecretMenuPage::countFailure(const QDateTime &now)
{
    const int failures = m_settings.value(failuresSettingsKey).toInt() + 1;
    m_settings.setValue(failuresSettingsKey, failures);
    if (failures % attemptsPerLock != 0) {
        ZT_LOG(QStringLiteral("service menu code wrong: %1 in a row").arg(failures), "checkCode", Logger::Warning);
        m_settings.sync();
        return;
    }
    // 1, 2, 4, 8 ... minutes: a patient guesser gets a few dozen tries a day.
    const int doublings = qMin(failures / attemptsPerLock - 1, maxLockDoublings);
    const qint64 seconds = qint64(m_firstLockSeconds) << doublings;
    const QDateTime until = now.addSecs(seconds);
    m_settings.setValue(lockedUntilSettingsKey, until.toMSecsSinceEpoch());
    m_settings.sync();
    ZT_LOG(QStringLiteral("service menu code wrong: %1 in a row, entry locked for %2 s until %3")
               .arg(failures)
               .arg(seconds)
               .arg(until.toString(Qt::ISODate)),
           "checkCode", Logger::Warning);
    Q_EMIT lockedUntilChanged();
}

void SecretMenuPage::enabled() {}

void SecretMenuPage::disabled() {}
