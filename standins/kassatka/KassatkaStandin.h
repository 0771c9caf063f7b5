#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <memory>

class QTcpServer;
class QTcpSocket;

// One command as the simulated register received it.
struct KassatkaRequest
{
    QString command;
    QJsonObject body;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    // The client certificate's common name in TLS mode.
    QString clientName;
};

// A Kassatka register on 127.0.0.1 for tests and the demo: it keeps a shift,
// a clock, document numbers (its state answer names the last document's
// number and sum; "FNFindDocument" reads any of them back by number), FN and table data, answers "/fr/api/v2/<Command>"
// as the register does, and records every command. Per command a test can
// script a register error, an HTTP status, silence or a body that is not JSON.
class KassatkaStandin : public QObject
{
    Q_OBJECT
public:
    struct Script
    {
        // Body answers the given object, Raw the message as it is; Delay answers as usual after code ms.
        enum Kind { RegisterError, HttpStatus, Silence, Garbage, Body, Delay, Raw };
        Kind kind = RegisterError;
        int code = 0;
        QString message;
        QJsonObject body;
    };

    explicit KassatkaStandin(QObject *parent = nullptr);
    ~KassatkaStandin() override;

    bool listen(quint16 port = 0);
    // TLS that demands a client certificate signed by the given authority.
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key, const QSslCertificate &clientAuthority,
                   quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const;

    // Every later run of the command answers so, until cleared.
    void script(const QString &command, const Script &script) { m_scripts.insert(command, script); }
    void clearScripts() { m_scripts.clear(); }

    QList<KassatkaRequest> requests() const { return m_requests; }
    QList<KassatkaRequest> requests(const QString &command) const;
    void clearRequests() { m_requests.clear(); }

    // The register's state.
    bool shiftOpen = false;
    int turnNumber = 0;
    int fiscalDocNumber = 0;
    // Kopecks of the last fiscal document (0 for a shift's open and close).
    qint64 lastDocSum = 0;
    // The fiscal storage's documents by number, as "FNFindDocument" answers them.
    QMap<int, QJsonObject> documents;
    int operatorPassword = 1;
    int adminPassword = 30;
    QString serialNumber = QStringLiteral("0491000000012345");
    QString fnNumber = QStringLiteral("7380440700012345");
    QString registrationNumber = QStringLiteral("0000000001012345");
    QString organizationName = QStringLiteral("ООО \"Демо\"");
    QString organizationInn = QStringLiteral("7700000000");
    QString organizationAddress = QStringLiteral("г. Москва, ул. Демо, 1");
    QString ofdName = QStringLiteral("ОФД Демо");
    int taxationMask = 1;
    int fnStatus = 0;
    int sendQueueLen = 0;
    // Seconds the register's clock is ahead of the host's.
    qint64 clockOffset = 0;

Q_SIGNALS:
    void requestReceived(const KassatkaRequest &request);

private:
    void accept();
    void onReadyRead(QTcpSocket *socket);
    // The body to send, or an empty array for silence; status is set.
    QByteArray answer(const KassatkaRequest &request, int *status);
    QJsonObject run(const QString &command, const QJsonObject &body);
    QJsonObject complex(const QJsonObject &body);
    // Numbers the next document of the fiscal storage and keeps it.
    void keepDocument(int type, qint64 sum, const QDateTime &at);

    std::unique_ptr<QTcpServer> m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, Script> m_scripts;
    QList<KassatkaRequest> m_requests;
};
