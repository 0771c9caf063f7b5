#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// The Kassatka register's HTTP JSON API: every command is one POST to
// "<address>/fr/api/v2/<command>". A register on the point's network is
// reached over "http://"; a cloud register over "https://" with a client
// certificate, naming the terminal in every command. Keeps no connection,
// queue or retry of its own.
class KassatkaKkt_driver : public QObject
{
    Q_OBJECT
public:
    struct KassatkaAnswer
    {
        QString body;
        // 0 on success; a QNetworkReply::NetworkError, the register's own
        // "Response"."Error", or -9 for a command the register has no name for.
        int errorCode = 0;
        QString errorText;
    };

    static inline const QString apiPath = QStringLiteral("/fr/api/v2/");
    static constexpr int defaultTimeoutMs = 30000;
    static constexpr int notSupportedCode = -9;

    explicit KassatkaKkt_driver(QObject *parent = nullptr);

    // Called once, before any command; the certificate and key files are read
    // here and never again. Unreadable files leave a null certificate or key.
    void setConnectionParams(const QString &address, const QString &certificatePath, const QString &privateKeyPath,
                             const QString &userId, const QString &deviceName);
    // The operator password the connection probe sends.
    void setOperatorPassword(int password) { m_operatorPassword = password; }

    // Fails only with the time-out's NetworkException; every other failure is an answer.
    QFuture<KassatkaAnswer> execTask(const QString &command, const QJsonObject &body);
    QFuture<bool> checkConnection();
    QString generateRequestId() const;

    // Every request's time-out; tests shorten it.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    QString address() const { return m_address; }
    bool isCloud() const { return m_isCloud; }

    // The answer a finished reply gives; exposed for the parser's table of cases.
    static KassatkaAnswer answerFromReply(int networkError, const QString &networkErrorText, const QByteArray &body);

private:
    QString m_address;
    QString m_userId;
    QString m_deviceName;
    bool m_isCloud = false;
    QSslCertificate m_clientCertificate;
    QSslKey m_clientKey;
    int m_operatorPassword = 1;
    int m_timeoutMs = defaultTimeoutMs;
};

Q_DECLARE_METATYPE(KassatkaKkt_driver::KassatkaAnswer)
