#include "services/orderScreenApp/OrderScreenAppDevice.h"
#include "services/orderScreenApp/OrderScreenAppSettings.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Role = ZTRecursiveSettingsModel::Roles;

QVariant cell(const OrderScreenAppSettings &form, int row, int role)
{
    return form.data(form.index(row), role);
}

int rowOf(const OrderScreenAppSettings &form, const QString &caption)
{
    for (int row = 0; row < form.rowCount(); ++row) {
        if (cell(form, row, Role::NameRole).toString() == caption)
            return row;
    }
    return -1;
}

} // namespace

// The add-display form: its two rows, its defaults and its checks against the
// displays already there.
class TestOrderScreenAppSettings : public QObject
{
    Q_OBJECT

    std::vector<std::unique_ptr<OrderScreenAppDevice>> m_displays;

    QList<OrderScreenAppDevice *> existing()
    {
        m_displays.clear();
        auto add = [this](const QString &name, const QString &ip) {
            auto device = std::make_unique<OrderScreenAppDevice>(QJsonObject{{"ip_address", ip}});
            device->name = name;
            m_displays.push_back(std::move(device));
        };
        add(QStringLiteral("App"), QStringLiteral("192.168.1.10"));
        add(QStringLiteral("Бар"), QStringLiteral("fe80::2"));
        QList<OrderScreenAppDevice *> list;
        for (const auto &device : m_displays)
            list << device.get();
        return list;
    }

    static void setValue(OrderScreenAppSettings &form, const QString &caption, const QString &value)
    {
        const int row = rowOf(form, caption);
        QVERIFY(row >= 0);
        QVERIFY(form.setData(form.index(row), value, Role::ValueRole));
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    // No rows before load(); then "Название" with "App" and an empty "IP адрес",
    // both basic, at whatever level the view asks for.
    void loadShowsTheDefaults()
    {
        OrderScreenAppSettings form;
        QAbstractItemModelTester tester(&form, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(form.rowCount(), 0);
        form.load();
        QCOMPARE(form.rowCount(), 2);
        QCOMPARE(cell(form, 0, Role::NameRole).toString(), QStringLiteral("Название"));
        QCOMPARE(cell(form, 0, Role::ValueRole).toString(), QStringLiteral("App"));
        QCOMPARE(cell(form, 1, Role::NameRole).toString(), QStringLiteral("IP адрес"));
        QCOMPARE(cell(form, 1, Role::ValueRole).toString(), QString());
        QCOMPARE(form.toJson(), (QJsonObject{{"ip_address", ""}, {"name", "App"}}));
        for (EUsefulTypes level : {Basic, Extended, Expert}) {
            form.setMinUsefulLevel(level);
            form.updateCurrMenu();
            QCOMPARE(form.rowCount(), 2);
        }
        // load() brings back the defaults and the basic level and clears errors.
        form.validate({});
        QVERIFY(!cell(form, 1, Role::ErrorTextRole).toString().isEmpty());
        form.load();
        QCOMPARE(form.minUsefulLevel(), Basic);
        QCOMPARE(cell(form, 1, Role::ErrorTextRole).toString(), QString());
        form.reset();
        QCOMPARE(form.toJson(), (QJsonObject{{"ip_address", ""}, {"name", ""}}));
    }

    // Each name and address against the displays "App" at 192.168.1.10 and
    // "Бар" at fe80::2. Comparisons are exact; only address literals pass.
    void validate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("ipError");
        QTest::addColumn<bool>("valid");
        QTest::newRow("both empty") << "" << "" << "Имя не может быть пустым" << "IP не может быть пустым" << false;
        QTest::newRow("default name taken") << "App" << "192.168.1.11" << "Имя уже занято" << "" << false;
        QTest::newRow("address taken") << "Зал" << "192.168.1.10" << "" << "IP уже занято" << false;
        QTest::newRow("both taken") << "Бар" << "fe80::2" << "Имя уже занято" << "IP уже занято" << false;
        QTest::newRow("name differs in case") << "app" << "192.168.1.11" << "" << "" << true;
        QTest::newRow("name with a space") << "App " << "192.168.1.11" << "" << "" << true;
        QTest::newRow("IPv6 written otherwise") << "Зал" << "fe80:0::2" << "" << "" << true;
        QTest::newRow("new IPv4") << "Зал" << "10.0.0.7" << "" << "" << true;
        QTest::newRow("new IPv6") << "Зал" << "::1" << "" << "" << true;
        QTest::newRow("host name") << "Зал" << "display.local" << "" << "Неверный IP адрес" << false;
        QTest::newRow("address with path") << "Зал" << "10.0.0.7/x" << "" << "Неверный IP адрес" << false;
        QTest::newRow("address with port") << "Зал" << "10.0.0.7:80" << "" << "Неверный IP адрес" << false;
        QTest::newRow("address with a space") << "Зал" << " 10.0.0.7" << "" << "Неверный IP адрес" << false;
        QTest::newRow("empty name, bad address") << "" << "x" << "Имя не может быть пустым" << "Неверный IP адрес"
                                                 << false;
    }
    void validate()
    {
        QFETCH(QString, name);
        QFETCH(QString, ip);
        QFETCH(QString, nameError);
        QFETCH(QString, ipError);
        QFETCH(bool, valid);
        OrderScreenAppSettings form;
        form.load();
        setValue(form, QStringLiteral("Название"), name);
        setValue(form, QStringLiteral("IP адрес"), ip);
        QSignalSpy resets(&form, &QAbstractItemModel::modelReset);
        QCOMPARE(form.validate(existing()), valid);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(cell(form, 0, Role::ErrorTextRole).toString(), nameError);
        QCOMPARE(cell(form, 1, Role::ErrorTextRole).toString(), ipError);
        if (valid)
            QCOMPARE(form.toJson(), (QJsonObject{{"ip_address", ip}, {"name", name}}));
    }

    // A name that passes keeps the error it had; editing the item clears it.
    void passingNameKeepsItsErrorUntilEdited()
    {
        OrderScreenAppSettings form;
        form.load();
        QVERIFY(!form.validate(existing()));
        QCOMPARE(cell(form, 0, Role::ErrorTextRole).toString(), QStringLiteral("Имя уже занято"));
        setValue(form, QStringLiteral("IP адрес"), QStringLiteral("10.1.1.1"));
        QVERIFY(!form.validate(existing()));
        QCOMPARE(cell(form, 1, Role::ErrorTextRole).toString(), QString());
        QVERIFY(form.validate({}));
        QCOMPARE(cell(form, 0, Role::ErrorTextRole).toString(), QStringLiteral("Имя уже занято"));
        setValue(form, QStringLiteral("Название"), QStringLiteral("App"));
        QCOMPARE(cell(form, 0, Role::ErrorTextRole).toString(), QString());
    }

    // The address check alone: exact text, a leading zero makes another address.
    void existingAddressesAreExactTexts()
    {
        const QList<OrderScreenAppDevice *> list = existing();
        QVERIFY(OrderScreenAppSettings::isExistIp(list, QStringLiteral("192.168.1.10")));
        QVERIFY(!OrderScreenAppSettings::isExistIp(list, QStringLiteral("192.168.1.010")));
        QVERIFY(!OrderScreenAppSettings::isExistIp(list, QStringLiteral("FE80::2")));
        QVERIFY(OrderScreenAppSettings::isExistName(list, QStringLiteral("Бар")));
        QVERIFY(!OrderScreenAppSettings::isExistName(list, QStringLiteral("бар")));
    }
};

QTEST_MAIN(TestOrderScreenAppSettings)
#include "tst_orderscreenappsettings.moc"
