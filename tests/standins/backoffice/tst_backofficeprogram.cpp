// The demo's back-office program as the run command starts it, reached with curl as the README's
// lines reach it, beside a real broker with the point's logins.
#include "support/BuildPaths.h"
#include "support/MosquittoBroker.h"

#include "services/api/TerminalFingerprint.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kBar = QStringLiteral("2b0e6a52-0d8c-4b7e-9a55-3a1f6c2d9e01");
const QString kTopic = QStringLiteral("demo/point/1");

struct Answer
{
    int status = 0;
    QJsonObject json;
};

QString readme()
{
    QFile file(BuildPaths::source("README.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class TestBackofficeProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestSupport::MosquittoBroker> m_broker;
    std::unique_ptr<QProcess> m_office;
    quint16 m_port = 0;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // One request by curl; the status and the JSON answer.
    Answer curl(const QString &route, const QJsonObject &body, const QString &bearer = QString(),
                const QString &query = QString())
    {
        QStringList arguments{QStringLiteral("-s"), QStringLiteral("-o"), path(QStringLiteral("answer")),
                              QStringLiteral("-w"), QStringLiteral("%{http_code}"), QStringLiteral("-X"), QStringLiteral("POST"),
                              QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                              QStringLiteral("--data-binary"), QString::fromUtf8(compact(body))};
        if (!bearer.isEmpty())
            arguments << QStringLiteral("-H") << QStringLiteral("Authorization: Bearer ") + bearer;
        arguments << QStringLiteral("http://127.0.0.1:%1%2%3").arg(m_port).arg(route, query);
        QProcess process;
        process.start(QStringLiteral("curl"), arguments);
        Answer answer;
        if (!process.waitForFinished(30000))
            return answer;
        answer.status = process.readAllStandardOutput().toInt();
        QFile file(path(QStringLiteral("answer")));
        if (file.open(QIODevice::ReadOnly))
            answer.json = QJsonDocument::fromJson(file.readAll()).object();
        return answer;
    }

    Answer token(const QString &fingerprint)
    {
        return curl(QStringLiteral("/terminal/v1/oauth/token"),
                    {{"grant_type", "uuid"}, {"uuid", kBar}, {TerminalFingerprint::requestMember, fingerprint}});
    }

    Answer refresh(const QString &refreshToken)
    {
        return curl(QStringLiteral("/terminal/v1/oauth/token"),
                    {{"grant_type", "refresh_token"}, {"refresh_token", refreshToken}});
    }

    // An exchange carrying the terminal's key; the config rows of the answer by key.
    QHash<QString, QString> exchange(const QString &bearer, const QString &key, int *status)
    {
        const Answer answer =
            curl(QStringLiteral("/terminal/v1/sync-db"),
                 {{"config", QJsonArray{QJsonObject{{"key", "terminal_key"}, {"value", key}}}}}, bearer,
                 QStringLiteral("?return_only[]=config&updated_after=-1"));
        *status = answer.status;
        QHash<QString, QString> config;
        for (const QJsonValue &row : answer.json.value("tables").toObject().value("config").toArray())
            config.insert(row["key"].toString(), row["value"].toString());
        return config;
    }

    static QJsonObject mqttConfig(const QHash<QString, QString> &config)
    {
        return QJsonDocument::fromJson(config.value(QStringLiteral("mqtt-config")).toUtf8()).object();
    }

    // Whether the broker takes a heartbeat published under the login.
    bool brokerTakes(const QJsonObject &mqtt)
    {
        QProcess publish;
        publish.start(QStringLiteral("mosquitto_pub"),
                      {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_broker->port()),
                       QStringLiteral("-u"), mqtt.value("login").toString(), QStringLiteral("-P"),
                       mqtt.value("password").toString(), QStringLiteral("-t"), kTopic + QStringLiteral("/heartbeat"),
                       QStringLiteral("-m"), QStringLiteral("beat")});
        return publish.waitForFinished(30000) && publish.exitStatus() == QProcess::NormalExit && publish.exitCode() == 0;
    }

    // The owner registers a device with the terminal's own command, as the run command does; its
    // data folder's fingerprint.
    QString enrol(const QString &home)
    {
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), path(home));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(home + QStringLiteral("/.local/share")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(home + QStringLiteral("/.config")));
        app.setProcessEnvironment(environment);
        app.start(BuildPaths::appBinary(),
                  {QStringLiteral("--enrollment"), path(QStringLiteral("terminals")), QStringLiteral("--uuid"), kBar});
        if (!app.waitForFinished(30000) || app.exitCode() != 0)
            return QString();
        QFile lines(path(QStringLiteral("terminals")));
        if (!lines.open(QIODevice::ReadOnly))
            return QString();
        const QStringList last = QString::fromUtf8(lines.readAll()).trimmed().split(u'\n').last().split(u' ');
        return last.size() == 2 && last[1] == kBar ? last[0] : QString();
    }

private Q_SLOTS:
    void init()
    {
        if (!TestSupport::MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        QVERIFY(m_dir.isValid());
        m_broker = std::make_unique<TestSupport::MosquittoBroker>();
        QVERIFY(m_broker->usePointLogins(kTopic, 2));
        m_broker->runAsThePoint();
        QVERIFY(m_broker->start());
        QFile pid(path(QStringLiteral("broker-pid")));
        QVERIFY(pid.open(QIODevice::WriteOnly));
        pid.write(QByteArray::number(m_broker->pid()));
        pid.close();
        QFile owner(path(QStringLiteral("owner-token")));
        QVERIFY(owner.open(QIODevice::WriteOnly));
        owner.write("owner-of-the-point\n");
        owner.close();
        m_office = std::make_unique<QProcess>();
        m_office->start(BuildPaths::backofficeSim(),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--mqtt-port"),
                         QString::number(m_broker->port()), QStringLiteral("--mqtt-logins"),
                         m_broker->file(QStringLiteral("logins")), QStringLiteral("--mqtt-passwd"),
                         m_broker->file(QStringLiteral("passwd")), QStringLiteral("--mqtt-pid"),
                         path(QStringLiteral("broker-pid")), QStringLiteral("--terminals"), path(QStringLiteral("terminals")),
                         QStringLiteral("--owner-token-file"), path(QStringLiteral("owner-token"))});
        QVERIFY(m_office->waitForStarted(30000));
        static const QRegularExpression listening(QStringLiteral("on 127\\.0\\.0\\.1:(\\d+)"));
        QByteArray output;
        QVERIFY(QTest::qWaitFor(
            [&] {
                output += m_office->readAllStandardOutput();
                return listening.match(QString::fromUtf8(output)).hasMatch();
            },
            30000));
        m_port = quint16(listening.match(QString::fromUtf8(output)).captured(1).toUInt());
    }

    void cleanup()
    {
        if (m_office) {
            m_office->terminate();
            m_office->waitForFinished(30000);
        }
        m_office.reset();
        m_broker.reset();
    }

    // The bar's tablet is stolen: the owner retires the bar with the README's own line. Everything
    // the thief holds is refused from then on (its access token, its refresh token, its
    // fingerprint, the broker login it was handed, whose open session the broker drops, and so
    // its next key), while the replacement, registered with the terminal's own command, gets
    // the bar's token, its key bound and the login with its new password. A refresh token grants once.
    void aRetirementTakesEverythingAndTheReplacementIsTaken()
    {
        const QString stolen = enrol(QStringLiteral("stolen"));
        QVERIFY(!stolen.isEmpty());
        const Answer first = token(stolen);
        QCOMPARE(first.status, 200);
        const Answer refreshed = refresh(first.json.value("refresh_token").toString());
        QCOMPARE(refreshed.status, 200);
        QCOMPARE(refresh(first.json.value("refresh_token").toString()).status, 401);
        const QString access = refreshed.json.value("access_token").toString();
        const QString refreshToken = refreshed.json.value("refresh_token").toString();
        int status = 0;
        const QString oldKey = QString::fromLatin1(QByteArray(32, 'o').toBase64());
        const QJsonObject oldLogin = mqttConfig(exchange(access, oldKey, &status));
        QCOMPARE(status, 200);
        QVERIFY(brokerTakes(oldLogin));
        // The thief's tablet stays on the broker meanwhile.
        QProcess session;
        session.start(QStringLiteral("mosquitto_sub"),
                      {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_broker->port()),
                       QStringLiteral("-u"), oldLogin.value("login").toString(), QStringLiteral("-P"),
                       oldLogin.value("password").toString(), QStringLiteral("-t"), kTopic + QStringLiteral("/#")});
        const QByteArray connected = "as " + oldLogin.value("login").toString().toUtf8();
        QVERIFY(QTest::qWaitFor([&] { return m_broker->output().count(connected) >= 2; }, 30000));

        // The README's line, on this back office.
        QString line;
        static const QRegularExpression span(QStringLiteral("`(curl [^`]*terminal-keys/retire)`"));
        line = span.match(readme()).captured(1);
        QVERIFY(!line.isEmpty());
        line.replace(QStringLiteral("build-release/backoffice/owner-token"), path(QStringLiteral("owner-token")))
            .replace(QStringLiteral("127.0.0.1:8095"), QStringLiteral("127.0.0.1:%1").arg(m_port))
            .replace(QStringLiteral("UUID"), kBar);
        QProcess retire;
        retire.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), line + QStringLiteral(" -s -o /dev/null -w '%{http_code}'")});
        QVERIFY(retire.waitForFinished(30000));
        QCOMPARE(retire.readAllStandardOutput(), QByteArray("200"));

        const QByteArray dropped = "Client " + oldLogin.value("login").toString().toUtf8() + " disconnected";
        QVERIFY(QTest::qWaitFor([&] { return m_broker->output().contains(dropped); }, 30000));
        session.kill();
        session.waitForFinished(30000);
        QVERIFY(!brokerTakes(oldLogin));
        const QString thiefsKey = QString::fromLatin1(QByteArray(32, 't').toBase64());
        exchange(access, thiefsKey, &status);
        QCOMPARE(status, 401);
        QCOMPARE(refresh(refreshToken).status, 401);
        QCOMPARE(token(stolen).status, 401);

        const QString replacement = enrol(QStringLiteral("replacement"));
        QVERIFY(!replacement.isEmpty() && replacement != stolen);
        const Answer renewed = token(replacement);
        QCOMPARE(renewed.status, 200);
        const QString newKey = QString::fromLatin1(QByteArray(32, 'n').toBase64());
        const QHash<QString, QString> config = exchange(renewed.json.value("access_token").toString(), newKey, &status);
        QCOMPARE(status, 200);
        QCOMPARE(config.value(QStringLiteral("terminal_key:") + kBar), newKey);
        const QJsonObject newLogin = mqttConfig(config);
        QCOMPARE(newLogin.value("login"), oldLogin.value("login"));
        QVERIFY(newLogin.value("password") != oldLogin.value("password"));
        QVERIFY(brokerTakes(newLogin));
        QCOMPARE(token(stolen).status, 401);
    }
};

QTEST_GUILESS_MAIN(TestBackofficeProgram)
#include "tst_backofficeprogram.moc"
