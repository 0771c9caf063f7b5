#include "env/AppEnv.h"
#include "services/acquiring/AcquiringSettings.h"
#include "services/device/NativeSerialPort.h"
#include "support/ReferenceFixtures.h"
#include "support/ScriptedAcquiringDevice.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QTest>

using TestSupport::ScriptedAcquiringDevice;

namespace {

QString compact(const QJsonObject &json)
{
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

} // namespace

class TestAcquiringSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<AcquiringSettings> m_form;
    std::vector<std::unique_ptr<ScriptedAcquiringDevice>> m_owned;
    QList<IAcquiringDevice *> m_devices;

    IAcquiringDevice *device(const QString &uuid, const QString &name, int legalEntity, int paymentType,
                             const QString &type = "sber", const QJsonObject &data = {})
    {
        auto made = std::make_unique<ScriptedAcquiringDevice>(QJsonObject{
            {"type", type}, {"name", name}, {"legal_entity_id", legalEntity}, {"payment_type_id", paymentType}});
        made->uuid = uuid;
        made->data = data;
        m_devices << made.get();
        m_owned.push_back(std::move(made));
        return m_devices.last();
    }

    void reference(const QList<QVariantMap> &legalEntities, const QList<QVariantMap> &paymentTypes)
    {
        for (const QVariantMap &row : legalEntities)
            QVERIFY(m_db->add("legal_entity", row));
        for (QVariantMap row : paymentTypes) {
            row.insert("is_active", 1);
            QVERIFY(m_db->add("payment_type", row));
        }
        auto legal = m_env->legalEntityModel.update();
        auto payment = m_env->paymentTypeModel.update();
        QVERIFY(TestSupport::waitFor(legal));
        QVERIFY(TestSupport::waitFor(payment));
    }

    // Two legal entities; cash, two cashless types and a bonus type.
    void standardReference()
    {
        reference({{{"id", 5}, {"name", "ООО Ромашка"}}, {{"id", 6}, {"name", "ИП Петров"}}},
                  {{{"id", 1}, {"type", "cash"}, {"name", "Наличные"}, {"created_at", 1}},
                   {{"id", 2}, {"type", "cashless"}, {"name", "Карта"}, {"created_at", 2}},
                   {{"id", 3}, {"type", "cashless"}, {"name", "СБП"}, {"created_at", 3}},
                   {{"id", 4}, {"type", "bonus"}, {"name", "Бонусы"}, {"created_at", 4}}});
    }

    const AMenuItem *item(const QString &name) const
    {
        static AMenu copy;
        copy = m_form->settings();
        return copy.byName(name);
    }

    QString error(const QString &name) const { return item(name)->errorText(); }

    // The payment types offered under one legal entity, and the one preselected there.
    QStringList offered(const QString &legalEntity) const
    {
        const AMenu choice = m_form->settings().byName("legal_entity_id")->subMenu(legalEntity);
        const AMenuItem *payment = choice.byName("payment_type_id");
        return payment->menuNames() << ">" + payment->value().toString();
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        QVERIFY(m_db->exec("DELETE FROM legal_entity"));
        QVERIFY(m_db->exec("DELETE FROM payment_type"));
        m_env = std::make_unique<AppEnv>();
        m_form = std::make_unique<AcquiringSettings>(&m_env->legalEntityModel, &m_env->paymentTypeModel, m_env.get());
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_form.reset();
        m_devices.clear();
        m_owned.clear();
        m_env.reset();
        m_db.reset();
    }

    void newSberDeviceAsLoaded()
    {
        reference({{{"id", 5}, {"name", "ООО Ромашка"}}},
                  {{{"id", 1}, {"type", "cash"}, {"name", "Наличные"}, {"created_at", 1}},
                   {{"id", 2}, {"type", "cashless"}, {"name", "Карта"}, {"created_at", 2}}});
        m_form->load(m_devices);
        QCOMPARE(m_form->minUsefulLevel(), Basic);
        QCOMPARE(compact(m_form->toJson()),
                 R"({"interface":"tcp/ip","ip":"192.168.1.10","ip_port":"8888","legal_entity_id":5,)"
                 R"("name":"Эквайринг","payment_type_id":2,"type":"sber","uuid":""})");
        QVERIFY(m_form->validate());
        QCOMPARE(error("name"), QString());
    }

    void jsonPerDeviceType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("json");
        const QString common = R"("legal_entity_id":5,"name":"Эквайринг","payment_type_id":2,)";
        QTest::newRow("yalunch") << "yalunch" << "" << "{" + common + R"("token":"","type":"yalunch","uuid":""})";
        QTest::newRow("smartsale tcp")
            << "smartsale" << ""
            << R"({"interface":"tcp/ip","ip":"192.168.1.10","ip_port":"27015",)" + common +
                   R"("terminal_id":"","type":"smartsale","uuid":""})";
        QTest::newRow("smartsale com") << "smartsale" << "com"
                                       << R"({"baud_rate":"115200","com_port":"PORT","interface":"com",)" + common +
                                              R"("terminal_id":"","type":"smartsale","uuid":""})";
        QTest::newRow("yapay") << "yapay" << ""
                               << R"({"api_key":"AK-1",)" + common +
                                      R"("qr_table_code":"","type":"yapay","user_token":"UT-1","uuid":""})";
    }

    void jsonPerDeviceType()
    {
        QFETCH(QString, type);
        QFETCH(QString, interface);
        QFETCH(QString, json);
        YandexPayConfig config;
        config.apiKey = "AK-1";
        config.userToken = "UT-1";
        m_env->yandexPayConfig.set(config);
        reference({{{"id", 5}, {"name", "ООО Ромашка"}}},
                  {{{"id", 2}, {"type", "cashless"}, {"name", "Карта"}, {"created_at", 2}}});
        m_form->load(m_devices);
        m_form->setValueByName("type", type);
        if (!interface.isEmpty())
            m_form->setValueByName("interface", interface);
        // The machine's first serial port, or empty text on a machine without one.
        const QStringList ports = NativeSerialPort::availablePorts();
        json.replace("PORT", ports.value(0));
        QCOMPARE(compact(m_form->toJson()), json);
        QCOMPARE(item("com_port")->menuNames(), ports);
        QVERIFY(item("com_port")->onlyVariants());
        // Only Yandex Pay asks for something the defaults lack: a QR table.
        QCOMPARE(m_form->validate(), type != "yapay");
        QCOMPARE(error("qr_table_code"), type == "yapay" ? "Отсутствует код таблицы qr" : "");
        QCOMPARE(error("com_port"), QString());
    }

    void yandexPayTablesFromTheConfiguration()
    {
        YandexPayConfig config;
        config.apiKey = "AK-1";
        config.qrTables = {{"Терраса", "T-1"}, {"Зал", "T-2"}};
        m_env->yandexPayConfig.set(config);
        standardReference();
        m_form->load(m_devices);
        m_form->setValueByName("type", "yapay");
        QCOMPARE(item("qr_table_code")->menuNames(), QStringList({"Терраса", "Зал"}));
        QVERIFY(m_form->setValueByName("qr_table_code", "T-2"));
        QVERIFY(m_form->validate());
        const QJsonObject json = m_form->toJson();
        QCOMPARE(json.value("qr_table_code").toString(), "T-2");
        QCOMPARE(json.value("api_key").toString(), "AK-1");
        QCOMPARE(json.value("user_token").toString(), "");
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("editOwn");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << false << "Имя не может быть пустым";
        QTest::newRow("another device's") << "Терминал" << false << "Имя уже занято";
        QTest::newRow("the default, taken") << "Эквайринг" << false << "Имя уже занято";
        QTest::newRow("letter case differs") << "терминал" << false << "";
        QTest::newRow("part of a name") << "Терм" << false << "";
        QTest::newRow("its own, edited") << "Терминал" << true << "";
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, editOwn);
        QFETCH(QString, error);
        standardReference();
        IAcquiringDevice *own = device("u-1", "Терминал", 5, 2);
        device("u-2", "Эквайринг", 6, 2);
        if (editOwn)
            m_form->load(own, m_devices);
        else
            m_form->load(m_devices);
        m_form->setValueByName("name", name);
        m_form->setValueByName("legal_entity_id", 5);
        QCOMPARE(m_form->validate(m_devices), error.isEmpty());
        QCOMPARE(this->error("name"), error);
        QCOMPARE(this->error("legal_entity_id"), QString());
    }

    void freePaymentTypesPerLegalEntity()
    {
        standardReference();
        IAcquiringDevice *card = device("u-1", "Карта Ромашки", 5, 2);
        device("u-2", "Карта Петрова", 6, 2);
        device("u-3", "СБП Петрова", 6, 3);
        IAcquiringDevice *bonus = device("u-4", "Бонусы Петрова", 6, 4, "yalunch", {{"token", "tk"}});

        m_form->load(m_devices);
        QCOMPARE(offered("ООО Ромашка"), QStringList({"СБП", ">СБП"}));
        QCOMPARE(offered("ИП Петров"), QStringList({">"}));
        QCOMPARE(m_form->toJson().value("payment_type_id").toInt(), 3);
        QVERIFY(m_form->setValueByName("legal_entity_id", 6));
        QVERIFY(!m_form->validate(m_devices));
        QCOMPARE(error("legal_entity_id"), "Отсутствует тип оплаты");

        // An edited device keeps its own payment type, cashless or not, under its own legal entity only.
        m_form->load(bonus, m_devices);
        QCOMPARE(error("legal_entity_id"), QString());
        QCOMPARE(offered("ИП Петров"), QStringList({"Бонусы", ">Бонусы"}));
        QCOMPARE(offered("ООО Ромашка"), QStringList({"СБП", ">СБП"}));
        QVERIFY(m_form->validate(m_devices));
        QCOMPARE(compact(m_form->toJson()), R"({"legal_entity_id":6,"name":"Бонусы Петрова","payment_type_id":4,)"
                                            R"("token":"tk","type":"yalunch","uuid":"u-4"})");

        m_form->load(card, m_devices);
        QCOMPARE(offered("ООО Ромашка"), QStringList({"Карта", "СБП", ">Карта"}));
        QCOMPARE(offered("ИП Петров"), QStringList({">"}));
    }

    void noLegalEntity()
    {
        reference({}, {{{"id", 2}, {"type", "cashless"}, {"name", "Карта"}, {"created_at", 2}}});
        m_form->load(m_devices);
        QVERIFY(!item("legal_entity_id")->hasVariants());
        QCOMPARE(item("legal_entity_id")->realValue(), QVariant(0));
        QVERIFY(!m_form->validate());
        QCOMPARE(error("legal_entity_id"), "Значение не может быть пустым");
        // The next load clears what validation showed.
        m_form->load(m_devices);
        QCOMPARE(error("legal_entity_id"), QString());
    }

    void editLoadsTheDevicesOwnSettings()
    {
        standardReference();
        IAcquiringDevice *com = device("u-1", "По кабелю", 5, 2, "smartsale",
                                       {{"interface", "com"}, {"com_port", "ttyS9"}, {"baud_rate", "9600"},
                                        {"terminal_id", "T-1"}});
        IAcquiringDevice *tcp = device("u-2", "По сети", 6, 2, "smartsale",
                                       {{"interface", "tcp/ip"}, {"ip", "10.0.0.5"}, {"ip_port", 27016},
                                        {"terminal_id", "T-2"}});
        m_form->load(com, m_devices);
        QCOMPARE(m_form->toJson().value("baud_rate").toString(), "9600");
        QCOMPARE(m_form->toJson().value("interface").toString(), "com");

        // After a COM device, a TCP one still opens on its own interface; a number stored as such reads empty.
        m_form->load(tcp, m_devices);
        QCOMPARE(compact(m_form->toJson()),
                 R"({"interface":"tcp/ip","ip":"10.0.0.5","ip_port":"","legal_entity_id":6,"name":"По сети",)"
                 R"("payment_type_id":2,"terminal_id":"T-2","type":"smartsale","uuid":"u-2"})");
    }

    void addAfterEditKeepsTheDeviceBranch()
    {
        standardReference();
        IAcquiringDevice *smart = device("u-1", "Касса", 6, 2, "smartsale",
                                         {{"interface", "tcp/ip"}, {"ip", "10.0.0.5"}, {"ip_port", "5555"},
                                          {"terminal_id", "T-9"}});
        m_form->setMinUsefulLevel(Expert);
        m_form->load(smart, m_devices);
        QCOMPARE(m_form->minUsefulLevel(), Expert);
        m_form->load(m_devices);
        QCOMPARE(m_form->minUsefulLevel(), Basic);
        QCOMPARE(compact(m_form->toJson()),
                 R"({"interface":"tcp/ip","ip":"10.0.0.5","ip_port":"5555","legal_entity_id":5,"name":"Эквайринг",)"
                 R"("payment_type_id":2,"terminal_id":"T-9","type":"smartsale","uuid":""})");
        m_form->setValueByName("type", "sber");
        QCOMPARE(m_form->toJson().value("ip").toString(), "192.168.1.10");
    }
};

QTEST_MAIN(TestAcquiringSettings)
#include "tst_acquiringsettings.moc"
