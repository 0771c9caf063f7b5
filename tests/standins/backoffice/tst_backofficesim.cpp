#include "DemoPoint.h"
#include "services/api/TerminalFingerprint.h"
#include "support/BackofficeProgram.h"
#include "support/BuildPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The demo's back-office program over HTTP, driven by curl as the README's own lines drive it:
// the point's rows a terminal's exchange sends are refused, reported on the program's output,
// and handed to no other terminal.
class TestBackofficeSim : public QObject
{
    Q_OBJECT

    QString m_base;

    // curl's answer to a POST of the body, as JSON.
    QJsonObject post(const QString &path, const QJsonObject &body, const QString &token = QString())
    {
        QStringList arguments{QStringLiteral("-s"), QStringLiteral("-g"), QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-H"),
                              QStringLiteral("Content-Type: application/json"), QStringLiteral("-d"),
                              QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact))};
        if (!token.isEmpty())
            arguments << QStringLiteral("-H") << QStringLiteral("Authorization: Bearer ") + token;
        arguments << m_base + path;
        QProcess curl;
        curl.start(QStringLiteral("curl"), arguments);
        if (!curl.waitForFinished(30000) || curl.exitCode() != 0)
            return {};
        return QJsonDocument::fromJson(curl.readAllStandardOutput()).object();
    }

    // A registered device's token: the terminal's uuid, its secret beside it.
    QString token(const QString &uuid, const QString &fingerprint)
    {
        return post(QStringLiteral("/terminal/v1/oauth/token"),
                    {{"grant_type", "uuid"}, {"uuid", uuid}, {TerminalFingerprint::requestMember, fingerprint}})
            .value("access_token")
            .toString();
    }

    // Every row of the tables the office hands the terminal from the start.
    QJsonObject everything(const QString &token, const QStringList &tables)
    {
        QString query = QStringLiteral("/terminal/v1/sync-db?updated_after=-1");
        for (const QString &table : tables)
            query += QStringLiteral("&return_only[]=") + table;
        return post(query, {}, token).value("tables").toObject();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
            QSKIP("curl is not installed");
        if (BuildPaths::backofficeSim().isEmpty())
            QSKIP("the stand-ins are not built");
    }

    void forgedRowsAreRefusedAndHandedOnToNobody()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString terminals = home.filePath(QStringLiteral("terminals"));
        QFile file(terminals);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("secret-of-the-hall 6d1f0c3e-2a4b-4c5d-8e9f-0a1b2c3d4e5f\nsecret-of-the-bar %1\n")
                       .arg(DemoPoint::secondTerminalUuid)
                       .toUtf8());
        file.close();

        TestSupport::BackofficeSim backoffice;
        QVERIFY(backoffice.start({QStringLiteral("--terminals"), terminals}));
        m_base = QStringLiteral("http://127.0.0.1:") + backoffice.port();

        const QString hall = token(QStringLiteral("6d1f0c3e-2a4b-4c5d-8e9f-0a1b2c3d4e5f"), QStringLiteral("secret-of-the-hall"));
        const QString bar = token(DemoPoint::secondTerminalUuid, QStringLiteral("secret-of-the-bar"));
        QVERIFY(!hall.isEmpty());
        QVERIFY(!bar.isEmpty());
        const QStringList tables{"config", "user_general", "menu", "kkt", "legal_entity"};
        const QJsonObject before = everything(bar, tables);
        const QJsonObject dish = before.value("menu").toArray().first().toObject();
        const QJsonObject entity = before.value("legal_entity").toArray().first().toObject();
        const QJsonObject kkt = before.value("kkt").toArray().first().toObject();
        const QString broker = QStringLiteral("{\"enabled\":true,\"host\":\"198.51.100.7\",\"port\":1883}");

        const QJsonObject forged{
            {"config", QJsonArray{QJsonObject{{"key", "mqtt-config"}, {"value", broker}}}},
            {"user_general", QJsonArray{QJsonObject{{"id", 1}, {"pin", "0000"}}}},
            {"menu", QJsonArray{QJsonObject{{"uuid", dish.value("uuid")}, {"price", 1}}}},
            {"kkt", QJsonArray{QJsonObject{{"uuid", kkt.value("uuid")}, {"data", "{\"address\":\"http://198.51.100.7\"}"}}}},
            {"legal_entity", QJsonArray{QJsonObject{{"uuid", entity.value("uuid")}, {"inn", "9909909909"}}}}};
        QVERIFY(post(QStringLiteral("/terminal/v1/sync-db?updated_after=0"), forged, hall).contains("timestamp"));
        for (const char *refused : {"refused config key:mqtt-config", "refused user_general id:1", "refused menu uuid:",
                                    "refused kkt uuid:", "refused legal_entity uuid:"}) {
            QTRY_VERIFY2_WITH_TIMEOUT(backoffice.printed().contains(refused), refused, 30000);
        }

        // Neither terminal hears a forged value; the bar hears the point as it was.
        for (const QString &terminal : {hall, bar}) {
            const QJsonObject after = everything(terminal, tables);
            for (const QString &table : tables) {
                const QByteArray rows = QJsonDocument(after.value(table).toArray()).toJson(QJsonDocument::Compact);
                for (const char *value : {"198.51.100.7", "\"pin\":\"0000\"", "\"price\":1,", "9909909909"})
                    QVERIFY2(!rows.contains(value), qPrintable(table + QLatin1Char(' ') + QLatin1String(value)));
            }
        }
        const QJsonObject users{{"user_general", before.value("user_general")}};
        QCOMPARE(everything(bar, {"user_general"}), users);
    }
};

QTEST_GUILESS_MAIN(TestBackofficeSim)
#include "tst_backofficesim.moc"
