#include "env/configs/BuiltInSettings.h"
#include "env/configs/CommonConfig.h"
#include "env/configs/ConfigReader.h"
#include "env/configs/DeliveryConfig.h"
#include "env/configs/LogConfig.h"
#include "env/configs/MqttConfig.h"
#include "env/configs/PointConfig.h"
#include "env/configs/PrintConfig.h"
#include "env/configs/RemoteControlConfig.h"
#include "env/configs/SyncConfig.h"
#include "env/configs/TermianlConfig.h"
#include "env/configs/TipsConfig.h"

#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Marks a row that builds the record with its default constructor.
const QByteArray defaultConstructed = QByteArrayLiteral("<default>");

QJsonObject parse(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in test table: %s", text);
    return doc.object();
}

// What a row of {} gives, per record; the table rows state only what differs.
QJsonObject fromEmptyRow(const QString &record)
{
    static const QHash<QString, QJsonObject> forms = {
        {QStringLiteral("point"),
         parse(R"({"id":-1,"name":"","address":"","timezone":"","receipt_image_base64":"",
                   "check_markcode_mode":"basic","is_quick_service":false,"is_send_to_work":false,
                   "is_module_finance":false,"is_skip_markcode":false,"is_module_kitchen":false,
                   "enable_bonus_replenishment_when_bonus_payment":false,"is_print_order_number_on_fiscal":false,
                   "markcode_online_is_test":false,"markcode_online_timeout":1500,"payment_schema":"standard",
                   "main_terminal_uuid":""})")},
        {QStringLiteral("common"),
         parse(R"({"available_phone_countries":[],"client_id":-1,"domain_id":-1,"partner_email":"",
                   "partner_name":"","partner_phone":"","receipt_image_base64":"","support_phone":"","logo":"",
                   "currency_code":"","currency_name":"","currency_symbol":"","currency_digits":0})")},
        {QStringLiteral("terminal"),
         parse(R"({"user_id":-1,"name":"","is_master":true,"theme":"dark","lang":"","max_api_error":10,
                   "check_online_timeout":60000,"is_group_receipt_item":true,"is_full_dump":false,
                   "is_winter_design":true})")},
        {QStringLiteral("sync-config"), parse(R"({"enabled":true,"http_sync_ms":30000,"rows_to_sent":100})")},
        {QStringLiteral("log-config"), parse(R"({"enabled":true,"push_lvl":2,"period_push_ms":30000,"url":""})")},
        {QStringLiteral("mqtt-config"),
         parse(R"({"enabled":false,"host":"","port":1883,"login":"admin","password":"",
                   "offline_check_timeout":30000})")},
        {QStringLiteral("remote-control-config"), parse(R"({"enabled":true,"host":"","token":""})")},
        {QStringLiteral("print-config"),
         parse(R"({"is_print_point_name":false,"is_print_point_address":false,"is_print_wifi":false,
                   "wifi_name":"","wifi_password":""})")},
        {QStringLiteral("tips-config"), parse(R"({"is_active":false,"type":"","general_code":"","command_code":""})")},
    };
    return forms.value(record);
}

template <typename T>
QJsonObject build(const QByteArray &text)
{
    const T record = text == defaultConstructed ? T() : T(ConfigReader::objectFromText(text));
    if (text != defaultConstructed) {
        // Copies carry every field.
        T copy;
        copy = record;
        if (copy.toJSON() != T(record).toJSON() || copy.toJSON() != record.toJSON())
            qFatal("copy lost a field");
    }
    return record.toJSON();
}

// The record's JSON form built from a row's value text, and the record's key.
std::pair<QJsonObject, QString> buildByName(const QString &record, const QByteArray &text)
{
    using Builder = QJsonObject (*)(const QByteArray &);
    static const QHash<QString, std::pair<Builder, QString>> builders = {
        {QStringLiteral("point"), {&build<PointConfig>, PointConfig().name()}},
        {QStringLiteral("common"), {&build<CommonConfig>, CommonConfig().name()}},
        {QStringLiteral("terminal"), {&build<TermianlConfig>, TermianlConfig().name()}},
        {QStringLiteral("sync-config"), {&build<SyncConfig>, SyncConfig().name()}},
        {QStringLiteral("log-config"), {&build<LogConfig>, LogConfig().name()}},
        {QStringLiteral("mqtt-config"), {&build<MqttConfig>, MqttConfig().name()}},
        {QStringLiteral("remote-control-config"), {&build<RemoteControlConfig>, RemoteControlConfig().name()}},
        {QStringLiteral("print-config"), {&build<PrintConfig>, PrintConfig().name()}},
        {QStringLiteral("tips-config"), {&build<TipsConfig>, TipsConfig().name()}},
    };
    const auto it = builders.constFind(record);
    if (it == builders.cend())
        qFatal("unknown record in test table");
    return {it->first(text), it->second};
}

// A row whose phone countries are JSON text inside a string, as the back office sends them.
QByteArray withCountriesText(const char *row, const char *countriesText)
{
    QJsonObject object = parse(row);
    object.insert(QStringLiteral("available_phone_countries"), QString::fromUtf8(countriesText));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void addRow(const char *tag, const char *record, const QByteArray &text, const char *differences = "{}")
{
    QTest::newRow(tag) << QString::fromLatin1(record) << text << parse(differences);
}

void declareColumns()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QJsonObject>("differences");
}

// Every row: the record built from `text` equals the {} form with `differences` laid over it.
void checkRow()
{
    QFETCH(QString, record);
    QFETCH(QByteArray, text);
    QFETCH(QJsonObject, differences);

    QJsonObject expected = fromEmptyRow(record);
    QVERIFY(!expected.isEmpty());
    for (auto it = differences.constBegin(); it != differences.constEnd(); ++it) {
        QVERIFY2(expected.contains(it.key()), qPrintable(it.key()));
        expected.insert(it.key(), it.value());
    }
    const auto [json, name] = buildByName(record, text);
    QCOMPARE(name, record);
    QCOMPARE(json, expected);
}

// The same rows every record family shares: defaults whatever the row's text is.
void addBrokenRows(const char *record)
{
    const QByteArray prefix = QByteArray(record) + ' ';
    for (const char *text : {"{}", "", "{\"id\":", "[1,2]", "\"text\"", "null", "42"}) {
        const QByteArray tag = prefix + "defaults from " + (*text ? text : "empty text");
        QTest::newRow(tag.constData()) << QString::fromLatin1(record) << QByteArray(text) << QJsonObject();
    }
}

} // namespace

class TestConfigRecords : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString settingsFile() const { return m_dir->filePath(QStringLiteral("settings.ini")); }

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void pointCommonTerminal_data();
    void pointCommonTerminal();
    void exchangeLogMqttRemote_data();
    void exchangeLogMqttRemote();
    void printTips_data();
    void printTips();
    void delivery_data();
    void delivery();
    void deliveryDefaultConstructed();
    void terminalRetention();
    void equalityByJsonForm();
    void settingsReplaceBuiltInDefaults();
    void nativeSettings();
    void masking_data();
    void masking();
};

// Raw string literals confuse moc; it needs only the declarations above.
#ifndef Q_MOC_RUN

void TestConfigRecords::initTestCase()
{
    TestSupport::enterTestMode();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // An empty settings file: every built-in default keeps its fallback.
    BuiltInSettings::setFileName(settingsFile());
}

void TestConfigRecords::cleanup() { QFile::remove(settingsFile()); }

void TestConfigRecords::pointCommonTerminal_data()
{
    declareColumns();
    for (const char *record : {"point", "common", "terminal"})
        addBrokenRows(record);

    addRow("point default-constructed", "point", defaultConstructed, R"({"check_markcode_mode":""})");
    addRow("point full", "point",
           R"({"id":12,"name":"Бар на Невском","address":"Невский, 1","timezone":"Europe/Moscow",
               "receipt_image_base64":"data:image/png;base64,AAA=","check_markcode_mode":"strict",
               "is_quick_service":true,"is_send_to_work":true,"is_module_finance":true,"is_skip_markcode":true,
               "is_module_kitchen":true,"enable_bonus_replenishment_when_bonus_payment":true,
               "is_print_order_number_on_fiscal":true,"markcode_online_is_test":true,
               "markcode_online_timeout":2500,"payment_schema":"intent","main_terminal_uuid":"a0a0"})",
           R"({"id":12,"name":"Бар на Невском","address":"Невский, 1","timezone":"Europe/Moscow",
               "receipt_image_base64":"data:image/png;base64,AAA=","check_markcode_mode":"strict",
               "is_quick_service":true,"is_send_to_work":true,"is_module_finance":true,"is_skip_markcode":true,
               "is_module_kitchen":true,"enable_bonus_replenishment_when_bonus_payment":true,
               "is_print_order_number_on_fiscal":true,"markcode_online_is_test":true,
               "markcode_online_timeout":2500,"payment_schema":"intent","main_terminal_uuid":"a0a0"})");
    addRow("point wrong types", "point",
           R"({"id":"12","name":5,"address":null,"is_quick_service":"true","is_module_kitchen":1,
               "markcode_online_timeout":2500.5,"payment_schema":false,"check_markcode_mode":["none"]})");
    addRow("point unknown words kept", "point", R"({"check_markcode_mode":"weird","payment_schema":"Intent"})",
           R"({"check_markcode_mode":"weird","payment_schema":"Intent"})");
    addRow("point keys are case-sensitive", "point", R"({"ID":5,"Name":"x","extra":{"a":1}})");
    addRow("point int range low edge", "point", R"({"id":-2147483648,"markcode_online_timeout":7.0})",
           R"({"id":-2147483648,"markcode_online_timeout":7})");
    addRow("point int out of range", "point", R"({"id":2147483648,"markcode_online_timeout":1e300})");

    addRow("common default-constructed", "common", defaultConstructed);
    addRow("common full", "common",
           withCountriesText(R"({"client_id":3,"domain_id":4,"partner_email":"p@example.ru","partner_name":"Партнёр",
               "partner_phone":"+7 900","receipt_image_base64":"QUJD","support_phone":"8 800 000-00-00",
               "logo":"logo.png","currency_code":"RUB","currency_name":"рубль","currency_symbol":"₽",
               "currency_digits":"2"})",
                             R"([{"code":"7","title":"Россия","country":"ru"}])"),
           R"({"available_phone_countries":[{"code":"7","title":"Россия","country":"ru"}],
               "client_id":3,"domain_id":4,"partner_email":"p@example.ru","partner_name":"Партнёр",
               "partner_phone":"+7 900","receipt_image_base64":"QUJD","support_phone":"8 800 000-00-00",
               "logo":"logo.png","currency_code":"RUB","currency_name":"рубль","currency_symbol":"₽",
               "currency_digits":2})");
    addRow("common digits as number", "common", R"({"currency_digits":2})");
    addRow("common digits not decimal", "common", R"({"currency_digits":"two"})");
    addRow("common digits out of range", "common", R"({"currency_digits":"99999999999"})");
    addRow("common digits negative", "common", R"({"currency_digits":"-1"})", R"({"currency_digits":-1})");
    addRow("common countries text of three", "common",
           withCountriesText("{}", R"([{"code":"7"},{"code":"374"},{"code":"375"}])"),
           R"({"available_phone_countries":[{"code":"7"},{"code":"374"},{"code":"375"}]})");
    addRow("common countries as array", "common", R"({"available_phone_countries":[{"code":"7"}]})");
    addRow("common countries text of object", "common", withCountriesText("{}", R"({"code":"7"})"));
    addRow("common countries broken text", "common", withCountriesText("{}", R"([{"code":)"));

    addRow("terminal default-constructed", "terminal", defaultConstructed);
    addRow("terminal full", "terminal",
           R"({"user_id":77,"name":"Касса 2","is_master":false,"theme":"light","lang":"en","max_api_error":3,
               "check_online_timeout":15000,"is_group_receipt_item":false,"is_full_dump":true,
               "is_winter_design":false})",
           R"({"user_id":77,"name":"Касса 2","is_master":false,"theme":"light","lang":"en","max_api_error":3,
               "check_online_timeout":15000,"is_group_receipt_item":false,"is_full_dump":true,
               "is_winter_design":false})");
    addRow("terminal wrong types", "terminal",
           R"({"user_id":true,"is_master":"false","theme":0,"max_api_error":1e12,"is_group_receipt_item":0,
               "is_winter_design":null})");
    addRow("terminal grouping off", "terminal", R"({"is_group_receipt_item":false})",
           R"({"is_group_receipt_item":false})");
}

void TestConfigRecords::pointCommonTerminal() { checkRow(); }

void TestConfigRecords::exchangeLogMqttRemote_data()
{
    declareColumns();
    for (const char *record : {"sync-config", "log-config", "mqtt-config", "remote-control-config"})
        addBrokenRows(record);

    addRow("sync default-constructed", "sync-config", defaultConstructed);
    addRow("sync full", "sync-config", R"({"enabled":false,"http_sync_ms":5000,"rows_to_sent":10})",
           R"({"enabled":false,"http_sync_ms":5000,"rows_to_sent":10})");
    addRow("sync only period", "sync-config", R"({"http_sync_ms":60000})", R"({"http_sync_ms":60000})");
    addRow("sync wrong types", "sync-config", R"({"enabled":"no","http_sync_ms":"60000","rows_to_sent":1.5})");

    addRow("log default-constructed", "log-config", defaultConstructed);
    addRow("log full", "log-config",
           R"({"enabled":false,"push_lvl":3,"period_push_ms":10000,"url":"https://logs.example.ru"})",
           R"({"enabled":false,"push_lvl":3,"period_push_ms":10000,"url":"https://logs.example.ru"})");
    addRow("log level as text", "log-config", R"({"push_lvl":"3","url":7})");

    addRow("mqtt default-constructed", "mqtt-config", defaultConstructed, R"({"login":""})");
    addRow("mqtt full", "mqtt-config",
           R"({"enabled":true,"host":"10.0.0.5","port":8883,"login":"point","password":"s3cret",
               "offline_check_timeout":5000})",
           R"({"enabled":true,"host":"10.0.0.5","port":8883,"login":"point","password":"s3cret",
               "offline_check_timeout":5000})");
    addRow("mqtt wrong types", "mqtt-config",
           R"({"enabled":1,"host":5,"port":"1884","login":null,"password":false,"offline_check_timeout":"1"})");
    // An empty text is a value the row gives, not a missing key.
    addRow("mqtt empty login kept", "mqtt-config", R"({"login":""})", R"({"login":""})");

    addRow("remote default-constructed", "remote-control-config", defaultConstructed);
    addRow("remote only enabled", "remote-control-config", R"({"enabled":false})", R"({"enabled":false})");
    addRow("remote full", "remote-control-config",
           R"({"enabled":true,"host":"https://rc.example.ru:8443","token":"abc"})",
           R"({"host":"https://rc.example.ru:8443","token":"abc"})");
    addRow("remote wrong types", "remote-control-config", R"({"enabled":"false","host":1,"token":{}})");
}

void TestConfigRecords::exchangeLogMqttRemote() { checkRow(); }

void TestConfigRecords::printTips_data()
{
    declareColumns();
    for (const char *record : {"print-config", "tips-config"})
        addBrokenRows(record);

    addRow("print default-constructed", "print-config", defaultConstructed);
    addRow("print full", "print-config",
           R"({"is_print_point_name":true,"is_print_point_address":true,"is_print_wifi":true,
               "wifi_name":"Guest","wifi_password":"12345678"})",
           R"({"is_print_point_name":true,"is_print_point_address":true,"is_print_wifi":true,
               "wifi_name":"Guest","wifi_password":"12345678"})");
    addRow("print wrong types", "print-config", R"({"is_print_wifi":"true","wifi_name":1,"wifi_password":[]})");

    addRow("tips default-constructed", "tips-config", defaultConstructed);
    addRow("tips full", "tips-config",
           R"({"is_active":true,"type":"netmonet","general_code":"G1","command_code":"C1"})",
           R"({"is_active":true,"type":"netmonet","general_code":"G1","command_code":"C1"})");
    addRow("tips unknown type kept", "tips-config", R"({"type":"other"})", R"({"type":"other"})");
    addRow("tips wrong types", "tips-config", R"({"is_active":1,"type":null,"general_code":5})");
}

void TestConfigRecords::printTips() { checkRow(); }

void TestConfigRecords::delivery_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QJsonObject>("expected");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("empty array") << QByteArray("[]") << QJsonObject() << false;
    QTest::newRow("object instead of array") << QByteArray(R"({"a":{"source":"a"}})") << QJsonObject() << false;
    QTest::newRow("broken text") << QByteArray(R"([{"source":)") << QJsonObject() << false;
    QTest::newRow("empty text") << QByteArray() << QJsonObject() << false;
    QTest::newRow("two sources")
        << QByteArray(R"([{"source":"yandex","title":"Яндекс Еда","image":"y.png","is_active":true},
                          {"source":"own","title":"Своя","image":"o.png","is_active":false}])")
        << parse(R"({"yandex":{"title":"Яндекс Еда","source":"yandex","image":"y.png","is_active":true},
                     "own":{"title":"Своя","source":"own","image":"o.png","is_active":false}})")
        << true;
    // The later element wins the entry; the flag still counts the replaced one.
    QTest::newRow("same source twice")
        << QByteArray(R"([{"source":"a","title":"first","image":"1","is_active":true},
                          {"source":"a","title":"second","image":"2","is_active":false}])")
        << parse(R"({"a":{"title":"second","source":"a","image":"2","is_active":false}})") << true;
    QTest::newRow("number element")
        << QByteArray("[5]") << parse(R"({"":{"title":"","source":"","image":"","is_active":false}})") << false;
    QTest::newRow("element without source")
        << QByteArray(R"([{"title":"t","is_active":"true"}])")
        << parse(R"({"":{"title":"t","source":"","image":"","is_active":false}})") << false;
}

void TestConfigRecords::delivery()
{
    QFETCH(QByteArray, text);
    QFETCH(QJsonObject, expected);
    QFETCH(bool, enabled);

    const DeliveryConfig record(ConfigReader::arrayFromText(text));
    QCOMPARE(record.name(), QStringLiteral("delivery-config"));
    QCOMPARE(record.toJSON(), expected);
    QCOMPARE(record.isEnabled(), enabled);
    QCOMPARE(record.instances.size(), expected.size());
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        const DeliveryConfig::InstanceConfig entry = record.instance(it.key());
        QCOMPARE(entry.source, it.key());
        QCOMPARE(entry.title, it.value().toObject().value(QStringLiteral("title")).toString());
    }
    QCOMPARE(record.instance(QStringLiteral("absent")), DeliveryConfig::InstanceConfig());

    DeliveryConfig copy;
    copy = record;
    QCOMPARE(copy.toJSON(), record.toJSON());
    QCOMPARE(copy.isEnabled(), record.isEnabled());
}

void TestConfigRecords::deliveryDefaultConstructed()
{
    const DeliveryConfig record;
    QVERIFY(record.instances.isEmpty());
    QVERIFY(!record.isEnabled());
    QCOMPARE(record.toJSON(), QJsonObject());
}

// The retention period is fixed and outside the JSON form.
void TestConfigRecords::terminalRetention()
{
    QCOMPARE(TermianlConfig().retention_days, 2);
    QCOMPARE(TermianlConfig(parse(R"({"retention_days":30,"retention":30})")).retention_days, 2);
    TermianlConfig changed;
    changed.retention_days = 9;
    QVERIFY(changed == TermianlConfig());
}

void TestConfigRecords::equalityByJsonForm()
{
    // Member order plays no part.
    QVERIFY(PointConfig(parse(R"({"id":1,"name":"a"})")) == PointConfig(parse(R"({"name":"a","id":1})")));
    QVERIFY(!(PointConfig(parse(R"({"id":1})")) == PointConfig(parse(R"({"id":2})"))));
    // Default-constructed and {}-built point records differ in the mode only.
    QVERIFY(!(PointConfig() == PointConfig(QJsonObject())));
    PointConfig fromEmpty{QJsonObject()};
    fromEmpty.check_markcode_mode.clear();
    QVERIFY(PointConfig() == fromEmpty);
    // A record compares by its own form, even through the interface.
    const IConfig &mqtt = MqttConfig(parse(R"({"password":"a"})"));
    QVERIFY(!(mqtt == MqttConfig(parse(R"({"password":"b"})"))));
    QVERIFY(mqtt == MqttConfig(parse(R"({"password":"a"})")));
    // Two kinds of record with the same form are equal by the rule.
    QVERIFY(SyncConfig(parse(R"({"enabled":true})")) == SyncConfig());
    QVERIFY(DeliveryConfig(ConfigReader::arrayFromText(R"([{"source":"a"},{"source":"b"}])"))
            == DeliveryConfig(ConfigReader::arrayFromText(R"([{"source":"b"},{"source":"a"}])")));
}

void TestConfigRecords::settingsReplaceBuiltInDefaults()
{
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(BuiltInSettings::mqttHostKey, QStringLiteral("broker.local"));
        settings.setValue(BuiltInSettings::mqttLoginKey, QStringLiteral("operator"));
        settings.setValue(BuiltInSettings::mqttPasswordKey, QStringLiteral("pw"));
        settings.setValue(BuiltInSettings::remoteControlHostKey, QStringLiteral("https://rc.local:8443"));
        settings.setValue(BuiltInSettings::remoteControlTokenKey, QStringLiteral("tkn"));
        settings.setValue(BuiltInSettings::supportPhoneKey, QStringLiteral("8 800 100-00-00"));
    }

    const MqttConfig mqtt{QJsonObject()};
    QCOMPARE(mqtt.host, QStringLiteral("broker.local"));
    QCOMPARE(mqtt.login, QStringLiteral("operator"));
    QCOMPARE(mqtt.password, QStringLiteral("pw"));
    // A row's own values win; a default-constructed record stays empty.
    const MqttConfig fromRow(parse(R"({"host":"h","login":"l","password":""})"));
    QCOMPARE(fromRow.host, QStringLiteral("h"));
    QCOMPARE(fromRow.login, QStringLiteral("l"));
    QCOMPARE(fromRow.password, QString());
    QVERIFY(MqttConfig().login.isEmpty() && MqttConfig().password.isEmpty() && MqttConfig().host.isEmpty());

    for (const RemoteControlConfig &remote : {RemoteControlConfig(), RemoteControlConfig(QJsonObject())}) {
        QCOMPARE(remote.host, QStringLiteral("https://rc.local:8443"));
        QCOMPARE(remote.token, QStringLiteral("tkn"));
    }
    QCOMPARE(RemoteControlConfig(parse(R"({"token":"row"})")).token, QStringLiteral("row"));

    QCOMPARE(CommonConfig().support_phone, QStringLiteral("8 800 100-00-00"));
    QCOMPARE(CommonConfig(QJsonObject()).support_phone, QStringLiteral("8 800 100-00-00"));
    QCOMPARE(CommonConfig(parse(R"({"support_phone":"1"})")).support_phone, QStringLiteral("1"));
}

// Without a settings file the application's own settings are read.
void TestConfigRecords::nativeSettings()
{
    BuiltInSettings::setFileName(QString());
    const auto restore = qScopeGuard([this] { BuiltInSettings::setFileName(settingsFile()); });
    QSettings settings;
    settings.setValue(BuiltInSettings::mqttLoginKey, QStringLiteral("native"));
    settings.sync();
    const auto clear = qScopeGuard([&] { settings.remove(BuiltInSettings::mqttLoginKey); });
    QCOMPARE(BuiltInSettings::mqttLogin(), QStringLiteral("native"));
    settings.remove(BuiltInSettings::mqttLoginKey);
    QCOMPARE(BuiltInSettings::mqttLogin(), QStringLiteral("admin"));
}

void TestConfigRecords::masking_data()
{
    QTest::addColumn<QJsonObject>("masked");
    QTest::addColumn<QJsonObject>("expected");

    QTest::newRow("mqtt") << MqttConfig(parse(R"({"host":"h","login":"point","password":"s3cret"})")).toMaskedJSON()
                          << parse(R"({"enabled":false,"host":"h","port":1883,"login":"***","password":"***",
                                       "offline_check_timeout":30000})");
    // An empty secret stays empty: it tells that none is set and hides nothing.
    QTest::newRow("mqtt empty password")
        << MqttConfig(parse(R"({"login":"admin","password":""})")).toMaskedJSON()
        << parse(R"({"enabled":false,"host":"","port":1883,"login":"***","password":"",
                     "offline_check_timeout":30000})");
    QTest::newRow("remote") << RemoteControlConfig(parse(R"({"host":"https://rc","token":"abc"})")).toMaskedJSON()
                            << parse(R"({"enabled":true,"host":"https://rc","token":"***"})");
    QTest::newRow("print") << PrintConfig(parse(R"({"wifi_name":"Guest","wifi_password":"12345678"})")).toMaskedJSON()
                           << parse(R"({"is_print_point_name":false,"is_print_point_address":false,
                                        "is_print_wifi":false,"wifi_name":"Guest","wifi_password":"***"})");
    const SyncConfig sync(parse(R"({"http_sync_ms":1000})"));
    QTest::newRow("no secrets") << sync.toMaskedJSON() << sync.toJSON();
    // A raw row, masked with the keys of its record, at any depth and whatever the value's type.
    QTest::newRow("raw row")
        << IConfig::maskSecrets(parse(R"({"password":123,"nested":{"token":"t","list":[{"password":"p"}]},
                                          "other":"x"})"),
                                MqttConfig().secretKeys() + RemoteControlConfig().secretKeys())
               .toObject()
        << parse(R"({"password":"***","nested":{"token":"***","list":[{"password":"***"}]},"other":"x"})");
}

void TestConfigRecords::masking()
{
    QFETCH(QJsonObject, masked);
    QFETCH(QJsonObject, expected);
    QCOMPARE(masked, expected);
}

#endif

QTEST_GUILESS_MAIN(TestConfigRecords)
#include "tst_configrecords.moc"
