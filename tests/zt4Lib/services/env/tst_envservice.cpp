#include "core/Logger.h"
#include "env/AppEnv.h"
#include "services/env/ENVService.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>

#include <memory>

using TestSupport::MigratedPointDatabase;

namespace {

struct LogLine
{
    QString text;
    int level;
};
QMutex logMutex;
QList<LogLine> logLines;

void captureLog(const QString &text, const QByteArray &, const QByteArray &, int, int level)
{
    QMutexLocker lock(&logMutex);
    logLines << LogLine{text, level};
}

QList<LogLine> capturedLog()
{
    QMutexLocker lock(&logMutex);
    return logLines;
}

QJsonValue parseValue(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    qFatal("bad JSON in test table: %s", text.constData());
}

QString jsonText(const IConfig &config)
{
    return QString::fromUtf8(QJsonDocument(config.toJSON()).toJson(QJsonDocument::Compact));
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Every variable of the environment that a load may touch, as text.
QMap<QString, QString> snapshot(const AppEnv &env)
{
    return {
        {"currency", env.currency.value()},
        {"lastUpdate", QString::number(env.lastUpdate.value())},
        {"isOnline", flag(env.isOnline.value())},
        {"domain", env.domain.value()},
        {"useHttps", flag(env.useHttps.value())},
        {"ignoreSslError", flag(env.ignoreSslError.value())},
        {"host", env.host.value()},
        {"terminalUuid", env.terminalUuid.value()},
        {"useVirtualKeyboard", flag(env.useVirtualKeyboard.value())},
        {"isFullscreen", flag(env.isFullscreen.value())},
        {"isSupportMode", flag(env.isSupportMode.value())},
        {"useMock", flag(env.useMock.value())},
        {"generalShift", env.generalShift.value().uuid},
        {"order", env.order.value().uuid},
        {"pointConfig", jsonText(env.pointConfig.value())},
        {"commonConfig", jsonText(env.commonConfig.value())},
        {"terminalConfig", jsonText(env.terminalConfig.value())},
        {"syncConfig", jsonText(env.syncConfig.value())},
        {"mqttConfig", jsonText(env.mqttConfig.value())},
        {"logConfig", jsonText(env.logConfig.value())},
        {"markirovkaOnlineConfig", jsonText(env.markirovkaOnlineConfig.value())},
        {"markirovkaCdns", env.markirovkaCdns.value()},
        {"printConfig", jsonText(env.printConfig.value())},
        {"markirovkaOfflineConfig", jsonText(env.markirovkaOfflineConfig.value())},
        {"remoteControlConfig", jsonText(env.remoteControlConfig.value())},
        {"tipsConfig", jsonText(env.tipsConfig.value())},
        {"docsInBoxConfig", jsonText(env.docsInBoxConfig.value())},
        {"deliveryConfig", jsonText(env.deliveryConfig.value())},
        {"yandexPayConfig", jsonText(env.yandexPayConfig.value())},
    };
}

// The member's text after its record is built from the row.
template <typename Record>
QString recordText(const QByteArray &row)
{
    const QJsonValue value = parseValue(row);
    if constexpr (std::is_constructible_v<Record, QJsonArray>)
        return jsonText(Record(value.toArray()));
    else
        return jsonText(Record(value.toObject()));
}

Shift shiftOf(const QString &uuid, qint64 updatedAt)
{
    Shift shift;
    shift.uuid = uuid;
    shift.type = Shift::GENERAL_TYPE;
    shift.created_at = 1700000000;
    shift.updated_at = updatedAt;
    return shift;
}

Order orderOf(const QString &uuid, qint64 updatedAt)
{
    Order order;
    order.uuid = uuid;
    order.shift_uuid = QStringLiteral("g-1");
    order.created_at = 1700000000;
    order.updated_at = updatedAt;
    return order;
}

const QString kMachine = QStringLiteral("<machine>");

} // namespace

class TestENVService : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;

    void putConfig(const QString &key, const QByteArray &value)
    {
        // An empty text, not NULL: the column refuses NULL.
        const QString text = value.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(value);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO config (key, value, updated_at) VALUES (?, ?, 1)"), {key, text}));
    }

    // A service that has done its first load on an empty table with no options.
    static void firstLoad(ENVService &service, const QStringList &arguments = {"zt4App"})
    {
        service.setArguments(arguments);
        service.run();
    }

    static bool awaitLoad(ENVService &service) { return TestSupport::waitFor(service.load()); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void rowsLoadIntoTheirVariables_data();
    void rowsLoadIntoTheirVariables();
    void rowsOverwriteInTableOrder();
    void commandLineOverridesTheRowsOnce();
    void commandLineOptions_data();
    void commandLineOptions();
    void lockedMembersIgnoreRowsAndOptions();
    void brokenRowsGiveDefaultsAndALogLine_data();
    void brokenRowsGiveDefaultsAndALogLine();
    void noSecretReachesTheLog();
    void failedSelectKeepsTheCommandLineForTheNextLoad();
    void terminalIdWithoutAMachineId();
    void loadRecountsTheUnsentChanges_data();
    void loadRecountsTheUnsentChanges();
    void hostForLog_data();
    void hostForLog();

    void refreshRereadsTheShiftAndTheOrder();
    void refreshSkipsWhatItNeedNotRead();
    void refreshKeepsAMemberThatMovedOn();
    void refreshFailureIsLogged();
};

// Raw string literals confuse moc; it needs only the declarations above.
#ifndef Q_MOC_RUN

void TestENVService::initTestCase()
{
    m_db = std::make_unique<MigratedPointDatabase>();
    QVERIFY(m_db->isValid());
    Logger::writeToDb = &captureLog;
}

void TestENVService::cleanupTestCase()
{
    Logger::writeToDb = nullptr;
    m_db.reset();
}

void TestENVService::init()
{
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM config")));
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM shift")));
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM `order`")));
    QMutexLocker lock(&logMutex);
    logLines.clear();
}

void TestENVService::rowsLoadIntoTheirVariables_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("expected");

    auto scalar = [](const char *key, const char *value, const char *member, const QString &expected) {
        QTest::newRow(key) << QString::fromLatin1(key) << QByteArray(value) << QString::fromLatin1(member) << expected;
    };
    scalar("domain", "acme-точка", "domain", QStringLiteral("acme-точка"));
    scalar("currency", "$", "currency", QStringLiteral("$"));
    scalar("last_update", "1700000123", "lastUpdate", QStringLiteral("1700000123"));
    scalar("markirovka-cdns", R"({"time":1,"hosts":["a.example"]})", "markirovkaCdns",
           QStringLiteral(R"({"time":1,"hosts":["a.example"]})"));
    QTest::newRow("last_update not a number") << "last_update" << QByteArray("soon") << "lastUpdate" << "0";

    auto record = [](const char *key, const char *member, const QByteArray &row, const QString &expected) {
        QTest::newRow(key) << QString::fromLatin1(key) << row << QString::fromLatin1(member) << expected;
    };
#define ZT_RECORD_ROW(key, member, Record, row) record(key, member, row, recordText<Record>(row))
    ZT_RECORD_ROW("point", "pointConfig", PointConfig, R"({"id":7,"name":"Точка"})");
    ZT_RECORD_ROW("terminal", "terminalConfig", TermianlConfig, R"({"user_id":5,"name":"Касса 1"})");
    // The same currency sign as the environment's, so the currency follower stays still.
    ZT_RECORD_ROW("common", "commonConfig", CommonConfig, R"({"partner_name":"Партнёр","currency_symbol":"Р"})");
    ZT_RECORD_ROW("log-config", "logConfig", LogConfig, R"({"push_lvl":3})");
    ZT_RECORD_ROW("sync-config", "syncConfig", SyncConfig, R"({"http_sync_ms":1000})");
    ZT_RECORD_ROW("mqtt-config", "mqttConfig", MqttConfig, R"({"enabled":true,"host":"mq","password":"pw"})");
    ZT_RECORD_ROW("markcode-online-config", "markirovkaOnlineConfig", MarkirovkaOnlineConfig,
                  R"({"7":{"is_active":true,"x-api-key":"k"}})");
    ZT_RECORD_ROW("markcode-offline-config", "markirovkaOfflineConfig", MarkirovkaOfflineConfig,
                  R"({"2":{"ip":"10.0.0.5","port":"5995"}})");
    ZT_RECORD_ROW("remote-control-config", "remoteControlConfig", RemoteControlConfig,
                  R"({"host":"https://rc.example","token":"t"})");
    ZT_RECORD_ROW("tips-config", "tipsConfig", TipsConfig, R"({"is_active":true,"type":"netmonet"})");
    ZT_RECORD_ROW("docsinbox-config", "docsInBoxConfig", DocsInBoxConfig, R"({"1":{"token":"T"}})");
    ZT_RECORD_ROW("delivery-config", "deliveryConfig", DeliveryConfig,
                  R"([{"source":"yandex","is_active":true,"title":"Я"}])");
    ZT_RECORD_ROW("yandex-pay-config", "yandexPayConfig", YandexPayConfig, R"({"api-key":"AK"})");
#undef ZT_RECORD_ROW

    // Keys that are not the environment's: nothing changes.
    QTest::newRow("ui_config") << "ui_config" << QByteArray(R"({"scale":2})") << QString() << QString();
    QTest::newRow("print-config") << "print-config" << QByteArray(R"({"is_print_wifi":true})") << QString()
                                  << QString();
    QTest::newRow("key case differs") << "Domain" << QByteArray("acme") << QString() << QString();
}

void TestENVService::rowsLoadIntoTheirVariables()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(QString, member);
    QFETCH(QString, expected);

    AppEnv env;
    ENVService service(&env);
    firstLoad(service);
    QVERIFY(!service.isFirstLoad());
    env.lastUpdate.set(5);
    QMap<QString, QString> before = snapshot(env);

    putConfig(key, value);
    QVERIFY(awaitLoad(service));
    QMap<QString, QString> after = snapshot(env);
    if (!member.isEmpty()) {
        QVERIFY(after.contains(member));
        QCOMPARE(after.take(member), expected);
        before.remove(member);
    }
    QCOMPARE(after, before);
}

void TestENVService::rowsOverwriteInTableOrder()
{
    // Rows come in the table's order: a common record whose sign differs sets
    // the currency through the follower, then the "currency" row overwrites it.
    putConfig("common", R"({"currency_symbol":"€"})");
    putConfig("currency", "$");
    AppEnv env;
    ENVService service(&env);
    QSignalSpy currencyChanges(&env.currency, &PrivateEnvVariable::changed);
    firstLoad(service);
    QCOMPARE(env.currency.value(), QStringLiteral("$"));
    QCOMPARE(currencyChanges.count(), 2);

    // Loading the same rows again: the follower sees no change of the record, the row sets "$" again.
    currencyChanges.clear();
    QVERIFY(awaitLoad(service));
    QCOMPARE(env.currency.value(), QStringLiteral("$"));
    QCOMPARE(currencyChanges.count(), 0);
}

void TestENVService::commandLineOverridesTheRowsOnce()
{
    putConfig("mqtt-config",
              R"({"enabled":false,"host":"row-host","port":1884,"login":"row-login","password":"row-pw",
                  "offline_check_timeout":45000})");
    AppEnv env;
    ENVService service(&env);
    QVERIFY(service.isFirstLoad());
    firstLoad(service,
              {"zt4App", "--mqtt", "cli-host", "1999", "cli-login", "cli-pw", "--host", "bo.example", "--uuid",
               "T-1", "--use-http", "--ignore-ssl-error", "--use-virtual-keyboard", "--use-fullscreen"});
    QVERIFY(!service.isFirstLoad());

    const MqttConfig mqtt = env.mqttConfig.value();
    QVERIFY(mqtt.enabled);
    QCOMPARE(mqtt.host, QStringLiteral("cli-host"));
    QCOMPARE(mqtt.port, 1999);
    QCOMPARE(mqtt.login, QStringLiteral("cli-login"));
    QCOMPARE(mqtt.password, QStringLiteral("cli-pw"));
    QCOMPARE(mqtt.offline_check_timeout, 45000); // kept from the row
    QCOMPARE(env.host.value(), QStringLiteral("bo.example"));
    QCOMPARE(env.terminalUuid.value(), QStringLiteral("T-1"));
    QVERIFY(!env.useHttps.value());
    QVERIFY(env.ignoreSslError.value());
    QVERIFY(env.useVirtualKeyboard.value());
    QVERIFY(env.isFullscreen.value());

    // Turning certificate checks off is never silent.
    bool warned = false;
    for (const LogLine &line : capturedLog())
        warned = warned || (line.level == Logger::Warning && line.text.contains(QStringLiteral("--ignore-ssl-error")));
    QVERIFY(warned);

    // A later load takes the row as it is; the options are not applied again.
    QVERIFY(awaitLoad(service));
    const MqttConfig reloaded = env.mqttConfig.value();
    QVERIFY(!reloaded.enabled);
    QCOMPARE(reloaded.host, QStringLiteral("row-host"));
    QCOMPARE(reloaded.port, 1884);
    QCOMPARE(reloaded.password, QStringLiteral("row-pw"));
    // What no row sets stays as the options left it.
    QCOMPARE(env.host.value(), QStringLiteral("bo.example"));
    QCOMPARE(env.terminalUuid.value(), QStringLiteral("T-1"));
    QVERIFY(!env.useHttps.value());

    env.useHttps.set(true);
    QVERIFY(awaitLoad(service));
    QVERIFY(env.useHttps.value());
}

void TestENVService::commandLineOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("terminalUuid");
    QTest::addColumn<bool>("fullscreen");
    QTest::addColumn<bool>("https");
    QTest::addColumn<QString>("mqtt"); // host|port|login|password|enabled, or empty for the untouched record

    QTest::newRow("none") << QStringList{"zt4App"} << "" << kMachine << false << true << "";
    QTest::newRow("program name is no option") << QStringList{"--use-fullscreen"} << "" << kMachine << false << true
                                               << "";
    QTest::newRow("short host") << QStringList{"zt4App", "-h", "bo.example"} << "bo.example" << kMachine << false
                                << true << "";
    QTest::newRow("host last") << QStringList{"zt4App", "--host"} << "" << kMachine << false << true << "";
    QTest::newRow("value that looks like an option")
        << QStringList{"zt4App", "--host", "--use-http"} << "--use-http" << kMachine << false << true << "";
    QTest::newRow("uuid last") << QStringList{"zt4App", "--use-fullscreen", "--uuid"} << "" << kMachine << true
                               << true << "";
    QTest::newRow("given twice") << QStringList{"zt4App", "--uuid", "a", "--uuid", "b"} << "" << "b" << false << true
                                 << "";
    QTest::newRow("unknown arguments skipped")
        << QStringList{"zt4App", "-platform", "offscreen", "--USE-HTTP", "--host", "h"} << "h" << kMachine << false
        << true << "";
    QTest::newRow("mqtt port not decimal")
        << QStringList{"zt4App", "--mqtt", "mq", "18x3", "l", "p"} << "" << kMachine << false << true << "mq|0|l|p|true";
    QTest::newRow("mqtt port beyond 32 bits")
        << QStringList{"zt4App", "--mqtt", "mq", "4294967296", "l", "p"} << "" << kMachine << false << true
        << "mq|0|l|p|true";
    QTest::newRow("mqtt with three values")
        << QStringList{"zt4App", "--mqtt", "--use-fullscreen", "--use-http", "x"} << "" << kMachine << true << false
        << "";
}

void TestENVService::commandLineOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, host);
    QFETCH(QString, terminalUuid);
    QFETCH(bool, fullscreen);
    QFETCH(bool, https);
    QFETCH(QString, mqtt);

    AppEnv env;
    ENVService service(&env);
    firstLoad(service, arguments);

    QCOMPARE(env.host.value(), host);
    QCOMPARE(env.terminalUuid.value(),
             terminalUuid == kMachine ? ENVService::terminalUuidFor(QSysInfo::machineUniqueId()) : terminalUuid);
    QVERIFY(!env.terminalUuid.value().isEmpty());
    QCOMPARE(env.isFullscreen.value(), fullscreen);
    QCOMPARE(env.useHttps.value(), https);
    const MqttConfig config = env.mqttConfig.value();
    if (mqtt.isEmpty()) {
        QCOMPARE(jsonText(config), jsonText(MqttConfig()));
    } else {
        QCOMPARE(QStringList({config.host, QString::number(config.port), config.login, config.password,
                              flag(config.enabled)})
                     .join(QLatin1Char('|')),
                 mqtt);
    }
}

void TestENVService::lockedMembersIgnoreRowsAndOptions()
{
    putConfig("domain", "from-row");
    AppEnv env;
    env.domain.set(QStringLiteral("logged-in"));
    env.domain.lock();
    env.host.set(QStringLiteral("locked-host"));
    env.host.lock();
    env.terminalUuid.lock();
    QSignalSpy domainChanges(&env.domain, &PrivateEnvVariable::changed);

    ENVService service(&env);
    firstLoad(service, {"zt4App", "--host", "other", "--uuid", "other"});
    QCOMPARE(env.domain.value(), QStringLiteral("logged-in"));
    QCOMPARE(env.host.value(), QStringLiteral("locked-host"));
    // Locked while empty: the machine id is not put in either.
    QCOMPARE(env.terminalUuid.value(), QString());
    QCOMPARE(domainChanges.count(), 0);

    // Unlocked, the same row is announced on every load.
    AppEnv fresh;
    ENVService other(&fresh);
    QSignalSpy freshChanges(&fresh.domain, &PrivateEnvVariable::changed);
    firstLoad(other);
    QVERIFY(awaitLoad(other));
    QCOMPARE(fresh.domain.value(), QStringLiteral("from-row"));
    QCOMPARE(freshChanges.count(), 2);
}

void TestENVService::brokenRowsGiveDefaultsAndALogLine_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("good");
    QTest::addColumn<QByteArray>("broken");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("defaults");

    QTest::newRow("cut short") << "mqtt-config" << QByteArray(R"({"host":"mq","port":1884})")
                               << QByteArray(R"({"host":"mq","password":"s3cret-cut)") << "mqttConfig"
                               << jsonText(MqttConfig(QJsonObject()));
    QTest::newRow("empty text") << "point" << QByteArray(R"({"id":7})") << QByteArray() << "pointConfig"
                                << jsonText(PointConfig(QJsonObject()));
    QTest::newRow("array for an object") << "docsinbox-config" << QByteArray(R"({"1":{"token":"s3cret-array"}})")
                                         << QByteArray(R"([{"token":"s3cret-array"}])") << "docsInBoxConfig"
                                         << jsonText(DocsInBoxConfig());
    QTest::newRow("object for an array") << "delivery-config"
                                         << QByteArray(R"([{"source":"yandex","is_active":true}])")
                                         << QByteArray(R"({"source":"yandex"})") << "deliveryConfig"
                                         << jsonText(DeliveryConfig());
    QTest::newRow("plain text") << "yandex-pay-config" << QByteArray(R"({"api-key":"AK"})")
                                << QByteArray("s3cret-plain") << "yandexPayConfig" << jsonText(YandexPayConfig());
}

void TestENVService::brokenRowsGiveDefaultsAndALogLine()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, good);
    QFETCH(QByteArray, broken);
    QFETCH(QString, member);
    QFETCH(QString, defaults);

    putConfig(key, good);
    AppEnv env;
    ENVService service(&env);
    firstLoad(service);
    QVERIFY(snapshot(env).value(member) != defaults);
    {
        QMutexLocker lock(&logMutex);
        logLines.clear();
    }

    putConfig(key, broken);
    QVERIFY(awaitLoad(service));
    QCOMPARE(snapshot(env).value(member), defaults);

    bool named = false;
    for (const LogLine &line : capturedLog()) {
        named = named || (line.level == Logger::Warning && line.text.contains(QLatin1Char('"') + key + QLatin1Char('"')));
        // The row's text never reaches the log.
        QVERIFY2(!line.text.contains(QStringLiteral("s3cret")), qPrintable(line.text));
    }
    QVERIFY(named);
}

void TestENVService::noSecretReachesTheLog()
{
    const QStringList secrets = {"mq-row-pw",  "mq-row-login", "rc-token", "ya-key",  "ya-token",
                                 "chz-key",    "lm-login",     "lm-pw",    "dx-token", "cli-pw",
                                 "cli-login",  "host-user",    "host-pw"};
    putConfig("mqtt-config", R"({"enabled":true,"host":"mq","login":"mq-row-login","password":"mq-row-pw"})");
    putConfig("remote-control-config", R"({"host":"https://rc.example","token":"rc-token"})");
    putConfig("yandex-pay-config", R"({"api-key":"ya-key","user-token":"ya-token"})");
    putConfig("markcode-online-config", R"({"7":{"is_active":true,"x-api-key":"chz-key"}})");
    putConfig("markcode-offline-config", R"({"2":{"ip":"10.0.0.5","login":"lm-login","password":"lm-pw"}})");
    putConfig("docsinbox-config", R"({"1":{"url":"https://dx.example","token":"dx-token"}})");

    AppEnv env;
    ENVService service(&env);
    firstLoad(service,
              {"zt4App", "--host", "https://host-user:host-pw@bo.example/api", "--mqtt", "mq-cli", "1883",
               "cli-login", "cli-pw"});
    QCOMPARE(env.host.value(), QStringLiteral("https://host-user:host-pw@bo.example/api"));
    putConfig("mqtt-config", R"({"enabled":true,"host":"mq2","login":"mq-row-login","password":"mq-row-pw"})");
    QVERIFY(awaitLoad(service));

    const QList<LogLine> lines = capturedLog();
    bool maskedRecordLogged = false;
    bool hostLogged = false;
    for (const LogLine &line : lines) {
        for (const QString &secret : secrets)
            QVERIFY2(!line.text.contains(secret), qPrintable(line.text));
        maskedRecordLogged = maskedRecordLogged
                             || (line.text.contains(QStringLiteral("\"docsinbox-config\""))
                                 && line.text.contains(QStringLiteral("https://dx.example"))
                                 && line.text.contains(IConfig::maskText));
        hostLogged = hostLogged || line.text.contains(QStringLiteral("https://***@bo.example/api"));
    }
    QVERIFY(maskedRecordLogged);
    QVERIFY(hostLogged);
}

void TestENVService::failedSelectKeepsTheCommandLineForTheNextLoad()
{
    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE config RENAME TO config_away")));
    auto restore = qScopeGuard([this] { m_db->exec(QStringLiteral("ALTER TABLE config_away RENAME TO config")); });

    AppEnv env;
    ENVService service(&env);
    const QMap<QString, QString> before = snapshot(env);
    firstLoad(service, {"zt4App", "--host", "bo.example"});
    QVERIFY(service.isFirstLoad());
    QCOMPARE(snapshot(env), before);
    bool logged = false;
    for (const LogLine &line : capturedLog())
        logged = logged || (line.level == Logger::Critical && line.text.contains(QStringLiteral("no such table")));
    QVERIFY(logged);

    // A later failure, now through the pool, is logged the same way.
    QVERIFY(awaitLoad(service));
    QVERIFY(service.isFirstLoad());

    restore.dismiss();
    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE config_away RENAME TO config")));
    putConfig("domain", "acme");
    QVERIFY(awaitLoad(service));
    QVERIFY(!service.isFirstLoad());
    QCOMPARE(env.domain.value(), QStringLiteral("acme"));
    QCOMPARE(env.host.value(), QStringLiteral("bo.example"));
    QVERIFY(!env.terminalUuid.value().isEmpty());
}

void TestENVService::loadRecountsTheUnsentChanges_data()
{
    QTest::addColumn<bool>("laterLoad");
    QTest::addColumn<bool>("queueMissing");
    QTest::newRow("first load") << false << false;
    QTest::newRow("later load") << true << false;
    QTest::newRow("first load, recount fails") << false << true;
    QTest::newRow("later load, recount fails") << true << true;
}

void TestENVService::loadRecountsTheUnsentChanges()
{
    QFETCH(bool, laterLoad);
    QFETCH(bool, queueMissing);
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM sync")));
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM mqtt_sync")));
    auto clear = qScopeGuard([this] {
        m_db->exec(QStringLiteral("DELETE FROM sync"));
        m_db->exec(QStringLiteral("DELETE FROM mqtt_sync"));
    });
    putConfig("domain", "acme");

    AppEnv env;
    ENVService service(&env);
    QSignalSpy recounts(&env.syncModel, &QAbstractItemModel::modelReset);
    if (laterLoad) {
        firstLoad(service);
        // The first load's recount lands on the empty queue.
        QTRY_COMPARE(recounts.count(), 1);
        QCOMPARE(env.syncModel.rowCount(), 0);
    }
    // Two unsent local changes and one of another terminal; the sent one is not counted.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) VALUES "
                                      "('s1', 'e', 'order', '{}', 0), ('s2', 'e', 'order', '{}', 0), "
                                      "('s3', 'e', 'order', '{}', 1)")));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO mqtt_sync (uuid, entity_uuid, name, body, is_sync) VALUES "
                                      "('m1', 'e', 'order', '{}', 0)")));
    if (queueMissing)
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE sync RENAME TO sync_away")));
    auto restore = qScopeGuard([this, queueMissing] {
        if (queueMissing)
            m_db->exec(QStringLiteral("ALTER TABLE sync_away RENAME TO sync"));
    });
    env.domain.set(QString());

    if (laterLoad)
        QVERIFY(awaitLoad(service));
    else
        firstLoad(service);

    // The rows were applied whatever the recount did.
    QCOMPARE(env.domain.value(), QStringLiteral("acme"));
    if (!queueMissing) {
        QTRY_COMPARE(env.syncModel.rowCount(), 3);
        return;
    }
    const auto recountFailed = [] {
        for (const LogLine &line : capturedLog()) {
            if (line.level == Logger::Critical && line.text.contains(QStringLiteral("no such table")))
                return true;
        }
        return false;
    };
    QTRY_VERIFY(recountFailed());
    QCOMPARE(env.syncModel.rowCount(), 0);
}

void TestENVService::terminalIdWithoutAMachineId()
{
    QSettings().remove(ENVService::terminalUuidSettingsKey);
    QCOMPARE(ENVService::terminalUuidFor("machine-42"), QStringLiteral("machine-42"));
    QVERIFY(!QSettings().contains(ENVService::terminalUuidSettingsKey));

    const QString generated = ENVService::terminalUuidFor(QByteArray());
    QVERIFY(!QUuid::fromString(generated).isNull());
    QCOMPARE(QSettings().value(ENVService::terminalUuidSettingsKey).toString(), generated);
    // Kept: the next start reports the same id.
    QCOMPARE(ENVService::terminalUuidFor(QByteArray()), generated);
}

void TestENVService::hostForLog_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "bo.example" << "bo.example";
    QTest::newRow("port and path") << "https://bo.example:8443/api" << "https://bo.example:8443/api";
    QTest::newRow("credentials") << "https://u:p@bo.example/api" << "https://***@bo.example/api";
    QTest::newRow("no scheme") << "u:p@bo.example" << "***@bo.example";
    QTest::newRow("at in password") << "http://u:p@ss@bo.example" << "http://***@bo.example";
    QTest::newRow("at in path only") << "bo.example/mail@x" << "bo.example/mail@x";
}

void TestENVService::hostForLog()
{
    QFETCH(QString, host);
    QFETCH(QString, shown);
    QCOMPARE(ENVService::hostForLog(host), shown);
}

void TestENVService::refreshRereadsTheShiftAndTheOrder()
{
    AppEnv env;
    ENVService service(&env);
    env.generalShift.set(shiftOf(QStringLiteral("s-1"), 100));
    env.order.set(orderOf(QStringLiteral("o-1"), 100));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO shift (uuid, type, number, created_at, updated_at) "
                                      "VALUES ('s-1', 'general', 17, 1700000000, 200)")));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number, comment, created_at, updated_at) "
                                      "VALUES ('o-1', 's-1', 42, 'у окна', 1700000000, 200)")));
    QSignalSpy shiftChanges(&env.generalShift, &PrivateEnvVariable::changed);
    QSignalSpy orderChanges(&env.order, &PrivateEnvVariable::changed);

    QVERIFY(TestSupport::waitFor(service.refreshEntity(QStringLiteral("shift"))));
    QCOMPARE(env.generalShift.value().updated_at, 200);
    QCOMPARE(env.generalShift.value().number, 17);
    QCOMPARE(shiftChanges.count(), 1);

    QVERIFY(TestSupport::waitFor(service.refreshEntity(QStringLiteral("order"))));
    QCOMPARE(env.order.value().updated_at, 200);
    QCOMPARE(env.order.value().number, 42);
    QCOMPARE(env.order.value().comment, QStringLiteral("у окна"));
    QCOMPARE(orderChanges.count(), 1);

    // Same key and update time: other columns do not make it a change.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE shift SET number = 99")));
    QVERIFY(TestSupport::waitFor(service.refreshEntity(QStringLiteral("shift"))));
    QCOMPARE(env.generalShift.value().number, 17);
    QCOMPARE(shiftChanges.count(), 1);

    // Through the slot the core connects, without waiting.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE `order` SET updated_at = 300, number = 43")));
    service.updateEnvEntities(QStringLiteral("order"));
    QTRY_COMPARE(env.order.value().number, 43);
}

void TestENVService::refreshSkipsWhatItNeedNotRead()
{
    AppEnv env;
    ENVService service(&env);
    QSignalSpy shiftChanges(&env.generalShift, &PrivateEnvVariable::changed);
    QSignalSpy orderChanges(&env.order, &PrivateEnvVariable::changed);
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO shift (uuid, type, number, created_at, updated_at) "
                                      "VALUES ('', 'general', 1, 1, 2)")));

    // No general shift, no order: no query at all.
    QVERIFY(service.refreshEntity(QStringLiteral("shift")).isFinished());
    QVERIFY(service.refreshEntity(QStringLiteral("order")).isFinished());
    // Any other table: nothing.
    env.generalShift.set(shiftOf(QStringLiteral("s-1"), 100));
    shiftChanges.clear();
    QVERIFY(service.refreshEntity(QStringLiteral("receipt")).isFinished());
    QVERIFY(service.refreshEntity(QStringLiteral("Shift")).isFinished());

    // A uuid without a row: nothing.
    QVERIFY(TestSupport::waitFor(service.refreshEntity(QStringLiteral("shift"))));
    QCOMPARE(env.generalShift.value().uuid, QStringLiteral("s-1"));
    QCOMPARE(shiftChanges.count(), 0);
    QCOMPARE(orderChanges.count(), 0);
}

void TestENVService::refreshKeepsAMemberThatMovedOn()
{
    AppEnv env;
    ENVService service(&env);
    env.generalShift.set(shiftOf(QStringLiteral("s-1"), 100));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO shift (uuid, type, number, created_at, updated_at) "
                                      "VALUES ('s-1', 'general', 17, 1700000000, 200)")));

    const VoidFuture refresh = service.refreshEntity(QStringLiteral("shift"));
    // The shift is closed before the row comes back: the old shift must not return.
    env.generalShift.set(Shift());
    QVERIFY(TestSupport::waitFor(refresh));
    QCOMPARE(env.generalShift.value().uuid, QString());
}

void TestENVService::refreshFailureIsLogged()
{
    AppEnv env;
    ENVService service(&env);
    const Shift current = shiftOf(QStringLiteral("s-1"), 100);
    env.generalShift.set(current);
    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE shift RENAME TO shift_away")));
    auto restore = qScopeGuard([this] { m_db->exec(QStringLiteral("ALTER TABLE shift_away RENAME TO shift")); });

    QVERIFY(TestSupport::waitFor(service.refreshEntity(QStringLiteral("shift"))));
    QCOMPARE(env.generalShift.value().updated_at, 100);
    bool logged = false;
    for (const LogLine &line : capturedLog())
        logged = logged || (line.level == Logger::Critical && line.text.contains(QStringLiteral("no such table")));
    QVERIFY(logged);
}

#endif

QTEST_GUILESS_MAIN(TestENVService)
#include "tst_envservice.moc"
