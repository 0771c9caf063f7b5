#include "services/scale/CasMScaleDevice.h"
#include "services/scale/MassaKScaleDevice.h"
#include "services/scale/ScaleSettings.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

std::unique_ptr<IScaleDevice> scale(const QString &uuid, const QString &name, bool active)
{
    auto s = std::make_unique<CasMScaleDevice>(QJsonObject{{"protocol", "casm"}, {"name", name}, {"is_active", active}});
    s->uuid = uuid;
    return s;
}

QString errorOf(ScaleSettings &form, const QString &key)
{
    return form.settings().byName(key)->errorText();
}

// The captions of the rows the view shows.
QStringList rowCaptions(const ScaleSettings &form)
{
    QStringList captions;
    for (int row = 0; row < form.rowCount(); ++row)
        captions << form.data(form.index(row), ZTRecursiveSettingsModel::NameRole).toString();
    return captions;
}

const QHash<QString, QString> kCaptions{
    {"protocol", "Прокотол"},
    {"mode", "Режим"},
    {"baud_rate", "Скорость передачи данных"},
    {"data_bits", "Биты данных"},
    {"stop_bits", "Число стоп битов"},
    {"is_active", "Использовать для взвешивания"},
    {"is_auto_weight", "Автоматически подставлять вес"},
};

} // namespace

// The scale form: JSON per protocol and switch, validation texts, loading a
// scale and the port list.
class TestScaleSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void jsonPerBranch_data()
    {
        QTest::addColumn<QVariantMap>("edits");
        QTest::addColumn<QJsonObject>("json");
        const QJsonObject base{{"uuid", ""},         {"name", "Весы"},    {"port", "/dev/ttyS0"},
                               {"baud_rate", "9600"}, {"data_bits", "8"}, {"stop_bits", "1"},
                               {"is_active", false}};
        QJsonObject casm = base;
        casm.insert("protocol", "casm");
        casm.insert("mode", "active");
        QTest::newRow("defaults: CAS-M active") << QVariantMap{} << casm;
        QJsonObject passive = casm;
        passive.insert("mode", "passive");
        QTest::newRow("passive") << QVariantMap{{"mode", "Пассивный"}} << passive;
        QJsonObject massak = base;
        massak.insert("protocol", "massak");
        QTest::newRow("Massa-K has no mode") << QVariantMap{{"protocol", "Масса-К 100"}} << massak;
        QJsonObject pos2m = base;
        pos2m.insert("protocol", "pos2m");
        pos2m.insert("baud_rate", "115200");
        pos2m.insert("data_bits", "7");
        pos2m.insert("stop_bits", "1.5");
        QTest::newRow("POS2-M line") << QVariantMap{{"protocol", "POS2-M"}, {"baud_rate", "115200"},
                                                    {"data_bits", "7 бит"}, {"stop_bits", "1.5 бита"}}
                                     << pos2m;
        QJsonObject active = casm;
        active.insert("is_active", true);
        active.insert("is_auto_weight", false);
        QTest::newRow("auto weight only while active") << QVariantMap{{"is_active", true}} << active;
        active.insert("is_auto_weight", true);
        QTest::newRow("auto weight on") << QVariantMap{{"is_active", true}, {"is_auto_weight", true}} << active;
    }
    void jsonPerBranch()
    {
        QFETCH(QVariantMap, edits);
        QFETCH(QJsonObject, json);
        ScaleSettings form;
        form.reset();
        form.setAvailableSerialPorts({"/dev/ttyS0", "/dev/ttyS1"}, QString());
        form.setMinUsefulLevel(Expert);
        // As the view edits: shown values through the model, one by one.
        for (const QString key : {"protocol", "mode", "baud_rate", "data_bits", "stop_bits", "is_active",
                                  "is_auto_weight"}) {
            if (!edits.contains(key))
                continue;
            const int row = int(rowCaptions(form).indexOf(kCaptions.value(key)));
            QVERIFY2(row >= 0, qPrintable(key));
            QVERIFY(form.setData(form.index(row), edits.value(key), ZTRecursiveSettingsModel::ValueRole));
        }
        QCOMPARE(form.toJson(), json);
    }

    void resetShowsDefaults()
    {
        ScaleSettings form;
        form.setValueByName("name", "Другие");
        form.setValueByName("protocol", "massak");
        form.setMinUsefulLevel(Expert);
        form.reset();
        QCOMPARE(form.minUsefulLevel(), Basic);
        const AMenu menu = form.settings();
        QCOMPARE(menu.byName("name")->value().toString(), "Весы");
        QCOMPARE(menu.byName("protocol")->value().toString(), "CAS-M");
        QCOMPARE(menu.byName("mode")->value().toString(), "Активный");
        QCOMPARE(menu.byName("baud_rate")->value().toString(), "9600");
        QCOMPARE(menu.byName("data_bits")->value().toString(), "8 бит");
        QCOMPARE(menu.byName("stop_bits")->value().toString(), "1 бит");
        QCOMPARE(menu.byName("is_active")->value().toBool(), false);
        QCOMPARE(menu.byName("protocol")->name(), "Прокотол");
        // Basic rows: the hidden uuid and the expert line settings are not shown.
        QCOMPARE(rowCaptions(form), QStringList({"Название", "Прокотол", "Режим", "COM порт",
                                                 "Использовать для взвешивания"}));
    }

    void validation_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("activeError");
        QTest::newRow("new, taken name") << "" << "Весы" << false << false << "Имя уже занято" << "";
        QTest::newRow("edit keeps its own name") << "u1" << "Весы" << false << true << "" << "";
        QTest::newRow("empty name") << "" << "" << false << false << "Имя не может быть пустым" << "";
        QTest::newRow("blanks are a name") << "" << "  " << false << true << "" << "";
        QTest::newRow("second active") << "" << "Бар" << true << false << ""
                                       << "Активными могут быть только одни весы";
        QTest::newRow("the active one itself") << "u2" << "Кухня" << true << true << "" << "";
        QTest::newRow("both at once") << "" << "Кухня" << true << false << "Имя уже занято"
                                      << "Активными могут быть только одни весы";
    }
    void validation()
    {
        QFETCH(QString, uuid);
        QFETCH(QString, name);
        QFETCH(bool, active);
        QFETCH(bool, valid);
        QFETCH(QString, nameError);
        QFETCH(QString, activeError);
        auto first = scale("u1", "Весы", false);
        auto second = scale("u2", "Кухня", true);
        ScaleSettings form;
        form.reset();
        form.setValueByName("uuid", uuid);
        form.setValueByName("name", name);
        form.setValueByName("is_active", active);
        QSignalSpy resets(&form, &QAbstractItemModel::modelReset);
        QCOMPARE(form.validate({first.get(), second.get()}), valid);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(errorOf(form, "name"), nameError);
        QCOMPARE(errorOf(form, "is_active"), activeError);
        // Without a list only the empty name fails.
        form.reset();
        form.setValueByName("name", name);
        form.setValueByName("is_active", active);
        QCOMPARE(form.validate(), !name.isEmpty());
    }

    void loadsAScale()
    {
        MassaKScaleDevice massak(QJsonObject{{"protocol", "massak"}, {"name", "Склад"}, {"is_active", true},
                                             {"is_auto_weight", true}});
        massak.uuid = "m1";
        massak.data = QJsonObject{{"port", "/dev/ttyS1"}, {"baud_rate", "19200"}, {"stop_bits", "2"}};
        ScaleSettings form;
        form.setAvailableSerialPorts({"/dev/ttyS0", "/dev/ttyS1"}, QString());
        form.load(&massak);
        QCOMPARE(form.toJson(), QJsonObject({{"uuid", "m1"}, {"name", "Склад"}, {"protocol", "massak"},
                                             {"port", "/dev/ttyS1"}, {"baud_rate", "19200"}, {"data_bits", "8"},
                                             {"stop_bits", "2"}, {"is_active", true}, {"is_auto_weight", true}}));

        // A saved port that is gone leaves the first listed one; a record's
        // missing keys show the defaults, not the previous scale's.
        CasMScaleDevice casm(QJsonObject{{"protocol", "casm"}, {"name", "Бар"}});
        casm.uuid = "c1";
        casm.data = QJsonObject{{"port", "/dev/ttyUSB9"}, {"mode", "passive"}};
        form.setAvailableSerialPorts({"/dev/ttyS0", "/dev/ttyS1"}, QString());
        form.load(&casm);
        QCOMPARE(form.toJson(), QJsonObject({{"uuid", "c1"}, {"name", "Бар"}, {"protocol", "casm"}, {"mode", "passive"},
                                             {"port", "/dev/ttyS0"}, {"baud_rate", "9600"}, {"data_bits", "8"},
                                             {"stop_bits", "1"}, {"is_active", false}}));
    }

    void serialPorts()
    {
        ScaleSettings form;
        form.reset();
        QSignalSpy resets(&form, &QAbstractItemModel::modelReset);
        form.setAvailableSerialPorts({}, QString());
        QCOMPARE(form.toJson().value("port").toString(), QString());
        QCOMPARE(resets.size(), 0);
        form.setAvailableSerialPorts({"/dev/ttyS0", "/dev/ttyS1"}, QString());
        QCOMPARE(form.toJson().value("port").toString(), "/dev/ttyS0");
        QCOMPARE(form.settings().byName("port")->menuNames(), QStringList({"/dev/ttyS0", "/dev/ttyS1"}));
        QCOMPARE(resets.size(), 1);
        // The same list again: nothing to redraw.
        form.setAvailableSerialPorts({"/dev/ttyS0", "/dev/ttyS1"}, QString());
        QCOMPARE(resets.size(), 1);
        // A current port is shown even when it is not listed.
        form.setAvailableSerialPorts({"/dev/ttyS0", "/dev/ttyS1"}, "/dev/ttyUSB0");
        QCOMPARE(form.toJson().value("port").toString(), "/dev/ttyUSB0");
        QCOMPARE(resets.size(), 2);
        form.setAvailableSerialPorts({"/dev/ttyS1"}, QString());
        QCOMPARE(form.settings().byName("port")->menuNames(), QStringList({"/dev/ttyS1"}));
        QCOMPARE(form.toJson().value("port").toString(), "/dev/ttyS1");
        QCOMPARE(resets.size(), 3);
    }
};

QTEST_MAIN(TestScaleSettings)
#include "tst_scalesettings.moc"
