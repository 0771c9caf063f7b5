#include "KassatkaStandin.h"

#include "core/exceptions/NetworkException.h"
#include "services/kkt/kassatka/KassatkaKkt_driver.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

using Answer = KassatkaKkt_driver::KassatkaAnswer;

namespace {

template <typename T>
bool finish(const QFuture<T> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 30000);
}

// A certificate authority, a server certificate for 127.0.0.1 and a client
// certificate, all made by openssl in a temporary folder.
struct Certificates
{
    QTemporaryDir dir;
    QString error;

    QString path(const QString &name) const { return dir.filePath(name); }

    bool openssl(const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral("openssl"), arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            error = QString::fromLocal8Bit(process.readAllStandardError());
            return false;
        }
        return true;
    }

    bool make()
    {
        QFile ext(path(QStringLiteral("server.ext")));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        ext.write("subjectAltName=IP:127.0.0.1\n");
        ext.close();
        return openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                        "-subj", "/CN=Demo CA"})
            && openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                        "/CN=127.0.0.1"})
            && openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                        "server.pem", "-days", "2", "-extfile", "server.ext"})
            && openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "client.key", "-out", "client.csr", "-subj",
                        "/CN=terminal-7"})
            && openssl({"x509", "-req", "-in", "client.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                        "client.pem", "-days", "2"})
            // The key as PKCS#1, the RSA form the terminal reads.
            && openssl({"rsa", "-in", "client.key", "-out", "client-rsa.key", "-traditional"});
    }

    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

// The Kassatka HTTP driver against the simulated register on 127.0.0.1.
class TestKassatkaDriver : public QObject
{
    Q_OBJECT

    std::unique_ptr<KassatkaStandin> m_register;

    Answer run(KassatkaKkt_driver &driver, const QString &command, const QJsonObject &body = {})
    {
        const QFuture<Answer> future = driver.execTask(command, body);
        if (!finish(future))
            return {QStringLiteral("unfinished"), -1, {}};
        return future.result();
    }

private Q_SLOTS:
    void init()
    {
        m_register = std::make_unique<KassatkaStandin>();
        QVERIFY(m_register->listen());
    }
    void cleanup() { m_register.reset(); }

    void connectionParameters_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("cloud");
        QTest::newRow("local, trimmed, slashes") << "  http://10.0.0.5:8080///  " << "http://10.0.0.5:8080" << false;
        QTest::newRow("local, capital") << "Http://10.0.0.5" << "Http://10.0.0.5" << false;
        QTest::newRow("cloud, capitals") << "HTTPS://kassatka.example/" << "HTTPS://kassatka.example" << true;
        QTest::newRow("neither scheme") << "10.0.0.5" << "10.0.0.5" << false;
    }
    void connectionParameters()
    {
        QFETCH(QString, address);
        KassatkaKkt_driver driver;
        // A cloud address with files that do not exist raises nothing.
        driver.setConnectionParams(address, QStringLiteral("/nonexistent/cert.pem"), QStringLiteral("/nonexistent/key.pem"),
                                   QStringLiteral("u"), QStringLiteral("d"));
        QTEST(driver.address(), "stored");
        QTEST(driver.isCloud(), "cloud");
    }

    // The envelope: a fresh request id each time; the cloud names are only for cloud registers.
    void envelope()
    {
        KassatkaKkt_driver local;
        local.setConnectionParams(m_register->baseUrl() + QStringLiteral("//"), {}, {}, QStringLiteral("u"),
                                  QStringLiteral("d"));
        const QJsonObject body{{"Password", 30}, {"ClientId", "mine"}};
        QCOMPARE(run(local, QStringLiteral("StateReport"), body).errorCode, 0);
        QCOMPARE(run(local, QStringLiteral("StateReport"), body).errorCode, 0);
        const QList<KassatkaRequest> sent = m_register->requests(QStringLiteral("StateReport"));
        QCOMPARE(sent.size(), 2);
        const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        QVERIFY(uuid.match(sent.at(0).body.value("RequestId").toString()).hasMatch());
        QVERIFY(sent.at(0).body.value("RequestId") != sent.at(1).body.value("RequestId"));
        QCOMPARE(sent.at(0).body.value("ClientId").toString(), QStringLiteral("mine"));
        QVERIFY(!sent.at(0).body.contains("Device"));
        QCOMPARE(sent.at(0).headers.value("content-type"), QByteArray("application/json"));
        QVERIFY(!sent.at(0).headers.contains("authorization"));
        QCOMPARE(body.value("ClientId").toString(), QStringLiteral("mine"));
    }

    void noCommandName()
    {
        KassatkaKkt_driver driver;
        driver.setConnectionParams(m_register->baseUrl(), {}, {}, {}, {});
        const QFuture<Answer> future = driver.execTask(QString(), QJsonObject{{"Password", 1}});
        QVERIFY(future.isFinished());
        QCOMPARE(future.result().errorCode, -9);
        QVERIFY(future.result().body.isEmpty() && future.result().errorText.isEmpty());
        // A command after it on the same driver: once its answer is in, the register has all it was sent.
        QCOMPARE(run(driver, QStringLiteral("StateReport"), QJsonObject{{"Password", 30}}).errorCode, 0);
        QCOMPARE(m_register->requests().size(), 1);
        QCOMPARE(m_register->requests(QStringLiteral("StateReport")).size(), 1);
    }

    // How a finished reply becomes an answer.
    void replies_data()
    {
        QTest::addColumn<int>("networkError");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bodyKept");
        QTest::newRow("HTTP 500 with JSON") << int(QNetworkReply::InternalServerError)
                                            << QByteArray(R"({"Response":{"Error":3}})") << int(QNetworkReply::InternalServerError)
                                            << "Server error" << false;
        QTest::newRow("Error 0") << 0 << QByteArray(R"({"Response":{"Error":0}})") << 0 << "" << true;
        QTest::newRow("not JSON") << 0 << QByteArray("<html>") << 0 << "" << true;
        QTest::newRow("Response an array") << 0 << QByteArray(R"({"Response":[1]})") << 0 << "" << true;
        QTest::newRow("messages as array") << 0 << QByteArray(R"({"Response":{"Error":3,"ErrorMessages":["a"]}})") << 3 << ""
                                           << true;
        QTest::newRow("message as text") << 0 << QByteArray(R"({"Response":{"Error":61,"ErrorMessages":"Смена не открыта"}})")
                                         << 61 << "Смена не открыта" << true;
    }
    void replies()
    {
        QFETCH(int, networkError);
        QFETCH(QByteArray, body);
        const Answer answer = KassatkaKkt_driver::answerFromReply(networkError, QStringLiteral("Server error"), body);
        QTEST(answer.errorCode, "code");
        QTEST(answer.errorText, "text");
        QFETCH(bool, bodyKept);
        QCOMPARE(answer.body, bodyKept ? QString::fromUtf8(body) : QString());
    }

    // Over the wire: an HTTP error status, a register error, the probe both ways, a closed port.
    void overTheWire()
    {
        KassatkaKkt_driver driver;
        driver.setConnectionParams(m_register->baseUrl(), {}, {}, {}, {});
        m_register->script(QStringLiteral("StateReport"), {KassatkaStandin::Script::HttpStatus, 500, {}, {}});
        const Answer failed = run(driver, QStringLiteral("StateReport"), {{"Password", 30}});
        QCOMPARE(failed.errorCode, int(QNetworkReply::InternalServerError));
        QVERIFY(failed.body.isEmpty());

        const Answer refused = run(driver, QStringLiteral("CloseTurn"), {{"Password", 1}});
        QCOMPARE(refused.errorCode, 61);
        QCOMPARE(refused.errorText, QStringLiteral("Смена не открыта"));
        QVERIFY(refused.body.contains(QStringLiteral("ErrorMessages")));

        QFuture<bool> probe = driver.checkConnection();
        QVERIFY(finish(probe));
        QVERIFY(probe.result());
        QCOMPARE(m_register->requests(QStringLiteral("NoOperation")).last().body.value("Password"), QJsonValue(1));
        driver.setOperatorPassword(7);
        probe = driver.checkConnection();
        QVERIFY(finish(probe));
        QVERIFY(!probe.result());

        KassatkaKkt_driver closed;
        const quint16 port = m_register->port();
        m_register.reset();
        closed.setConnectionParams(QStringLiteral("http://127.0.0.1:%1").arg(port), {}, {}, {}, {});
        const Answer unreachable = run(closed, QStringLiteral("StateReport"));
        QCOMPARE(unreachable.errorCode, int(QNetworkReply::ConnectionRefusedError));
        probe = closed.checkConnection();
        QVERIFY(finish(probe));
        QVERIFY(!probe.result());
    }

    // A silent register fails both futures with the time-out.
    void silentRegister()
    {
        KassatkaKkt_driver driver;
        driver.setConnectionParams(m_register->baseUrl(), {}, {}, {}, {});
        driver.setTimeoutMs(300);
        m_register->script(QStringLiteral("StateReport"), {KassatkaStandin::Script::Silence, 0, {}, {}});
        m_register->script(QStringLiteral("NoOperation"), {KassatkaStandin::Script::Silence, 0, {}, {}});
        const QFuture<Answer> command = driver.execTask(QStringLiteral("StateReport"), {});
        const QFuture<bool> probe = driver.checkConnection();
        QVERIFY(finish(command) && finish(probe));
        for (const auto &failing : {std::function<void()>([&] { command.result(); }),
                                    std::function<void()>([&] { probe.result(); })}) {
            try {
                failing();
                QFAIL("no time-out");
            } catch (const NetworkException &e) {
                QCOMPARE(e.error(), QNetworkReply::TimeoutError);
                QCOMPARE(e.message(), QStringLiteral("Время ожидания подключения к серверу истекло"));
            }
        }
    }

    // A cloud register over TLS that demands the terminal's client certificate.
    void cloudWithClientCertificate()
    {
        Certificates certificates;
        QVERIFY2(certificates.make(), qPrintable(certificates.error));
        const QSslCertificate authority(certificates.read("ca.pem"));
        auto tls = std::make_unique<KassatkaStandin>();
        QVERIFY(tls->listenTls(QSslCertificate(certificates.read("server.pem")),
                               QSslKey(certificates.read("server.key"), QSsl::Rsa), authority));
        // The terminal trusts the demo authority as it would a system one.
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        const QSslConfiguration previous = trusted;
        trusted.addCaCertificate(authority);
        QSslConfiguration::setDefaultConfiguration(trusted);
        auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(previous); });

        KassatkaKkt_driver cloud;
        cloud.setConnectionParams(tls->baseUrl(), certificates.path("client.pem"), certificates.path("client-rsa.key"),
                                  QStringLiteral("user-5"), QStringLiteral("Бар"));
        QVERIFY(cloud.isCloud());
        const Answer answer = run(cloud, QStringLiteral("StateReport"),
                                  {{"Password", 30}, {"ClientId", "other"}, {"Device", "other"}});
        QCOMPARE(answer.errorText, QString());
        QCOMPARE(answer.errorCode, 0);
        const KassatkaRequest seen = tls->requests().last();
        QCOMPARE(seen.clientName, QStringLiteral("terminal-7"));
        QCOMPARE(seen.body.value("ClientId").toString(), QStringLiteral("user-5"));
        QCOMPARE(seen.body.value("Device").toString(), QStringLiteral("Бар"));

        // Without its certificate the handshake fails, as a network error answer.
        KassatkaKkt_driver anonymous;
        anonymous.setConnectionParams(tls->baseUrl(), certificates.path("missing.pem"), certificates.path("missing.key"),
                                      QStringLiteral("user-5"), QStringLiteral("Бар"));
        const Answer refused = run(anonymous, QStringLiteral("StateReport"), {{"Password", 30}});
        QVERIFY(refused.errorCode != 0);
        QVERIFY(refused.body.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestKassatkaDriver)
#include "tst_kassatkadriver.moc"
