#include "env/configs/DocsInBoxConfig.h"
#include "env/configs/MarkirovkaOfflineConfig.h"
#include "env/configs/MarkirovkaOnlineConfig.h"
#include "env/configs/YandexPayConfig.h"

#include <QJsonDocument>
#include <QTest>

// The records of the QR payment service, the marking checks and the EGAIS
// integrator: what a row gives, what the environment compares, what a log shows.
namespace {

QJsonObject parse(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad JSON in test table: %s", text);
    return doc.object();
}

struct Forms
{
    QString name;
    QJsonObject json;
    QJsonObject masked;
};

Forms formsOf(const QString &record, const QJsonObject &row)
{
    auto forms = [](const IConfig &config) { return Forms{config.name(), config.toJSON(), config.toMaskedJSON()}; };
    if (record == QLatin1String("yandex-pay-config"))
        return forms(YandexPayConfig(row));
    if (record == QLatin1String("markcode-online-config"))
        return forms(MarkirovkaOnlineConfig(row));
    if (record == QLatin1String("markcode-offline-config"))
        return forms(MarkirovkaOfflineConfig(row));
    if (record == QLatin1String("docsinbox-config"))
        return forms(DocsInBoxConfig(row));
    qFatal("unknown record in test table");
}

} // namespace

class TestIntegrationConfigs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowToJson_data();
    void rowToJson();
    void masking_data();
    void masking();
    void defaultRecords();
    void fieldsOutsideTheJsonForm();
    void equalityFollowsTheJsonForm();
    void integratorMarkingFlags();
};

// Raw string literals confuse moc; it needs only the declarations above.
#ifndef Q_MOC_RUN

void TestIntegrationConfigs::rowToJson_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QJsonObject>("expected");

    auto add = [](const char *tag, const char *record, const char *row, const char *expected) {
        QTest::newRow(tag) << QString::fromLatin1(record) << parse(row) << parse(expected);
    };

    add("yapay full", "yandex-pay-config",
        R"({"api-key":"AK","user-token":"UT","qr_table_code":[{"name":"Стол 1","key":"q1"},{"name":"Бар","key":"q2"}]})",
        R"({"api-key":"AK","user-token":"UT","qr_table_code":[{"name":"Стол 1","key":"q1"},{"name":"Бар","key":"q2"}]})");
    add("yapay empty", "yandex-pay-config", "{}", R"({"api-key":"","user-token":"","qr_table_code":[]})");
    add("yapay wrong types", "yandex-pay-config", R"({"api-key":5,"user-token":null,"qr_table_code":{"name":"x"}})",
        R"({"api-key":"","user-token":"","qr_table_code":[]})");
    add("yapay table fields missing", "yandex-pay-config", R"({"qr_table_code":[{"key":"q1"},7,{"name":"Бар"}]})",
        R"({"api-key":"","user-token":"","qr_table_code":[{"name":"","key":"q1"},{"name":"","key":""},{"name":"Бар","key":""}]})");

    add("online empty", "markcode-online-config", "{}", "{}");
    // Only the fields the check acts on; the active flag is written as "enabled".
    add("online entry", "markcode-online-config",
        R"({"7":{"is_active":true,"x-api-key":"k7","is_test":true,"timeout":3000}})",
        R"({"7":{"enabled":true,"x-api-key":"k7"}})");
    add("online flag as text", "markcode-online-config", R"({"7":{"is_active":"true"}})",
        R"({"7":{"enabled":false,"x-api-key":""}})");
    add("online letters key", "markcode-online-config", R"({"abc":{"is_active":true}})",
        R"({"0":{"enabled":true,"x-api-key":""}})");
    add("online same id twice", "markcode-online-config",
        R"({"07":{"x-api-key":"first"},"7":{"x-api-key":"second"}})", R"({"7":{"enabled":false,"x-api-key":"second"}})");
    add("online entry not an object", "markcode-online-config", R"({"3":"on"})",
        R"({"3":{"enabled":false,"x-api-key":""}})");

    add("offline full", "markcode-offline-config",
        R"({"2":{"is_active":true,"use_https":true,"ip":"10.0.0.5","port":"5995","login":"lm","password":"pw"}})",
        R"({"2":{"is_active":true,"use_https":true,"ip":"10.0.0.5","port":5995,"login":"lm","password":"pw"}})");
    add("offline port as number", "markcode-offline-config", R"({"2":{"port":5995}})",
        R"({"2":{"is_active":false,"use_https":false,"ip":"","port":0,"login":"","password":""}})");
    add("offline port not decimal", "markcode-offline-config", R"({"2":{"port":"59a"}})",
        R"({"2":{"is_active":false,"use_https":false,"ip":"","port":0,"login":"","password":""}})");
    add("offline port beyond 32 bits", "markcode-offline-config", R"({"2":{"port":"4294967296"}})",
        R"({"2":{"is_active":false,"use_https":false,"ip":"","port":0,"login":"","password":""}})");
    add("offline port missing", "markcode-offline-config", R"({"2":{"is_active":true}})",
        R"({"2":{"is_active":true,"use_https":false,"ip":"","port":0,"login":"","password":""}})");

    add("docsinbox full", "docsinbox-config",
        R"({"12":{"url":"https://dx","token":"T","test_mode":true,"is_egais_enabled":true,"is_marking_enabled":false}})",
        R"({"12":{"url":"https://dx","token":"T","test_mode":true,"is_egais_enabled":true,"is_marking_enabled":false}})");
    add("docsinbox wrong types", "docsinbox-config",
        R"({"12":{"url":1,"token":["T"],"test_mode":"yes","is_egais_enabled":"true","is_marking_enabled":1}})",
        R"({"12":{"url":"","token":"","test_mode":false,"is_egais_enabled":false,"is_marking_enabled":false}})");
    add("docsinbox letters key", "docsinbox-config", R"({"x":{"is_marking_enabled":true}})",
        R"({"0":{"url":"","token":"","test_mode":false,"is_egais_enabled":false,"is_marking_enabled":true}})");
    add("docsinbox empty", "docsinbox-config", "{}", "{}");
}

void TestIntegrationConfigs::rowToJson()
{
    QFETCH(QString, record);
    QFETCH(QJsonObject, row);
    QFETCH(QJsonObject, expected);
    const Forms forms = formsOf(record, row);
    QCOMPARE(forms.name, record);
    QCOMPARE(forms.json, expected);
}

void TestIntegrationConfigs::masking_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QJsonObject>("expected");

    auto add = [](const char *tag, const char *record, const char *row, const char *expected) {
        QTest::newRow(tag) << QString::fromLatin1(record) << parse(row) << parse(expected);
    };
    add("yapay", "yandex-pay-config", R"({"api-key":"AK","user-token":"UT","qr_table_code":[{"name":"Стол","key":"q1"}]})",
        R"({"api-key":"***","user-token":"***","qr_table_code":[{"name":"Стол","key":"q1"}]})");
    add("online", "markcode-online-config", R"({"7":{"is_active":true,"x-api-key":"k7"},"8":{"is_active":false}})",
        R"({"7":{"enabled":true,"x-api-key":"***"},"8":{"enabled":false,"x-api-key":""}})");
    add("offline", "markcode-offline-config",
        R"({"2":{"is_active":true,"ip":"10.0.0.5","port":"5995","login":"lm","password":"pw"}})",
        R"({"2":{"is_active":true,"use_https":false,"ip":"10.0.0.5","port":5995,"login":"***","password":"***"}})");
    add("docsinbox", "docsinbox-config", R"({"12":{"url":"https://dx","token":"T","is_egais_enabled":true}})",
        R"({"12":{"url":"https://dx","token":"***","test_mode":false,"is_egais_enabled":true,"is_marking_enabled":false}})");
}

void TestIntegrationConfigs::masking()
{
    QFETCH(QString, record);
    QFETCH(QJsonObject, row);
    QFETCH(QJsonObject, expected);
    QCOMPARE(formsOf(record, row).masked, expected);
}

void TestIntegrationConfigs::defaultRecords()
{
    QCOMPARE(YandexPayConfig().toJSON(), parse(R"({"api-key":"","user-token":"","qr_table_code":[]})"));
    QCOMPARE(MarkirovkaOnlineConfig().toJSON(), QJsonObject());
    QCOMPARE(MarkirovkaOfflineConfig().toJSON(), QJsonObject());
    QCOMPARE(DocsInBoxConfig().toJSON(), QJsonObject());
    QVERIFY(!MarkirovkaOnlineConfig().enabled);
    QVERIFY(!MarkirovkaOfflineConfig().enabled);

    // A legal entity without an entry reads as the default entry.
    const MarkirovkaOnlineConfig online(parse(R"({"7":{"is_active":true}})"));
    QCOMPARE(online.instance(8).timeout, 1500);
    QVERIFY(!online.instance(8).isActive);
    const MarkirovkaOfflineConfig offline(parse(R"({"2":{"is_active":true}})"));
    QCOMPARE(offline.instance(3).port, 5995);
    QVERIFY(!offline.instance(3).isActive);

    const DocsInBoxConfig docs(parse(R"({"1":{}})"));
    QCOMPARE(docs.egaisReplayPeriodMs, 60000);
    QCOMPARE(docs.markingRefreshPeriodMs, 300000);
}

void TestIntegrationConfigs::fieldsOutsideTheJsonForm()
{
    const MarkirovkaOnlineConfig online(
        parse(R"({"1":{"is_active":false,"timeout":"3000"},"2":{"is_active":true,"timeout":3000,"is_test":true},
                  "3":{"timeout":1.5}})"));
    QCOMPARE(online.instance(1).timeout, 0);
    QCOMPARE(online.instance(2).timeout, 3000);
    QVERIFY(online.instance(2).isTest);
    QCOMPARE(online.instance(3).timeout, 0);
    QVERIFY(online.enabled);

    // Entries are kept even when all of them are inactive.
    const MarkirovkaOfflineConfig offline(parse(R"({"1":{"is_active":false},"2":{}})"));
    QCOMPARE(offline.instances.size(), 2);
    QVERIFY(!offline.enabled);
}

void TestIntegrationConfigs::equalityFollowsTheJsonForm()
{
    const char *online = R"({"7":{"is_active":true,"x-api-key":"k","is_test":false,"timeout":1000}})";
    QVERIFY(MarkirovkaOnlineConfig(parse(online)) == MarkirovkaOnlineConfig(parse(online)));
    // Test mode and time-out are not acted on: a row that changes only them is no change.
    QVERIFY(MarkirovkaOnlineConfig(parse(online))
            == MarkirovkaOnlineConfig(parse(R"({"7":{"is_active":true,"x-api-key":"k","is_test":true,"timeout":9}})")));
    QVERIFY(!(MarkirovkaOnlineConfig(parse(online))
              == MarkirovkaOnlineConfig(parse(R"({"7":{"is_active":true,"x-api-key":"k2"}})"))));
    QVERIFY(!(MarkirovkaOfflineConfig(parse(R"({"2":{"password":"a"}})"))
              == MarkirovkaOfflineConfig(parse(R"({"2":{"password":"b"}})"))));
    QVERIFY(!(YandexPayConfig(parse(R"({"qr_table_code":[{"name":"a","key":"1"},{"name":"b","key":"2"}]})"))
              == YandexPayConfig(parse(R"({"qr_table_code":[{"name":"b","key":"2"},{"name":"a","key":"1"}]})"))));
    QVERIFY(DocsInBoxConfig(parse(R"({"1":{"token":"t"}})")) == DocsInBoxConfig(parse(R"({"01":{"token":"t"}})")));
}

void TestIntegrationConfigs::integratorMarkingFlags()
{
    const DocsInBoxConfig empty;
    QVERIFY(!empty.isEnabledMarking());
    QVERIFY(!empty.isEnabledMarking(7));

    const DocsInBoxConfig docs(parse(R"({"7":{"is_marking_enabled":true},"8":{"is_egais_enabled":true}})"));
    QVERIFY(docs.isEnabledMarking());
    QVERIFY(docs.isEnabledMarking(7));
    QVERIFY(!docs.isEnabledMarking(8));
    QVERIFY(!docs.isEnabledMarking(9));
    QCOMPARE(docs.instances.value(7).url, QString());
    QVERIFY(docs.instances.value(8).is_egais_enabled);

    // A copy holds the same entries and periods.
    const DocsInBoxConfig copy = docs;
    QCOMPARE(copy.toJSON(), docs.toJSON());
    QCOMPARE(copy.egaisReplayPeriodMs, docs.egaisReplayPeriodMs);
}

#endif

QTEST_GUILESS_MAIN(TestIntegrationConfigs)
#include "tst_integrationconfigs.moc"
