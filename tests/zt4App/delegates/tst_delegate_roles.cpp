#include "zt4App/QuickTestSetup.h"

#include "env/AppEnv.h"
#include "models/KktTaskModel.h"
#include "pages/orderpage/models/DeliveryOrderViewModel.h"
#include "pages/settingspage/models/DeviceModel.h"
#include "pages/warehousepage/models/KegViewModel.h"
#include "pages/warehousepage/models/StopListMenuViewModel.h"
#include "repositories/EntityRepo.h"
#include "services/acquiring/entities/AcquiringFactory.h"
#include "services/kkt/base/Factory.h"
#include "services/markirovkaoffline/LmchzViewModel.h"
#include "services/orderScreenApp/OrderScreenAppFactory.h"
#include "services/printing/PrintFactory.h"
#include "services/scale/ScaleFactory.h"
#include "services/scanner/ScanFactory.h"
#include "support/MenuViewFixtures.h"
#include "support/ReferenceFixtures.h"
#include "support/ScriptedAcquiringDevice.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

using MenuViewFixtures::add;

namespace {

const int kTerminalUser = 7;

QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// Every list delegate that binds its roles by name, placed in a list over the real model it is
// made for: each row must make its delegate, and no required property may go unset.
class TestDelegateRoles : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<QQmlEngine> m_engine;
    QuickTestSetup m_setup;

    bool addDevice(const QString &table, const QString &uuid, const QString &type, const QJsonObject &data)
    {
        return m_db->exec(QStringLiteral("INSERT INTO %1 (uuid, terminal_user_id, type, name, data, created_at, updated_at) "
                                         "VALUES (?, ?, ?, ?, ?, 100, 100)")
                              .arg(table),
                          {uuid, kTerminalUser, type, QStringLiteral("Устройство ") + uuid, json(data)});
    }

    template <typename Registry>
    bool load(Registry &registry)
    {
        auto done = registry.update();
        if (!TestSupport::waitFor(done, 30000))
            return false;
        try {
            done.waitForFinished();
        } catch (...) {
            return false;
        }
        return TestSupport::settlePoolWork();
    }

    // The delegate in a list as tall as every row needs, over the model.
    std::unique_ptr<QObject> placeList(QAbstractItemModel *model, const QString &delegate)
    {
        QQmlComponent component(m_engine.get());
        component.setData(QStringLiteral("import QtQuick\nimport zt4App\n"
                                         "ListView { width: 1200; height: 20000; property var rows\n"
                                         "    model: rows\n    delegate: %1\n}")
                              .arg(delegate)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/delegate_roles.qml")));
        if (component.isError()) {
            qWarning() << component.errors();
            return nullptr;
        }
        return std::unique_ptr<QObject>(
            component.createWithInitialProperties({{QStringLiteral("rows"), QVariant::fromValue<QObject *>(model)}}));
    }

    // Answers the rows of a placed list that have their delegate made.
    static int madeRows(QObject *view, int expectedRows)
    {
        QMetaObject::invokeMethod(view, "forceLayout");
        if (view->property("count").toInt() != expectedRows)
            return -2;
        int made = 0;
        for (int row = 0; row < expectedRows; ++row) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
            if (item)
                ++made;
        }
        return made;
    }

    int placedRows(QAbstractItemModel *model, const QString &delegate, int expectedRows)
    {
        const std::unique_ptr<QObject> view = placeList(model, delegate);
        return view ? madeRows(view.get(), expectedRows) : -1;
    }

    void expectAllRows(QAbstractItemModel *model, const QString &delegate, int rows)
    {
        QCOMPARE(model->rowCount(), rows);
        QCOMPARE(placedRows(model, delegate, rows), rows);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
    }

    void init()
    {
        // The patterns are dropped after each test function, so every one sets it again.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Required property")));
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_engine = std::make_unique<QQmlEngine>();
        m_setup.qmlEngineAvailable(m_engine.get());
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_engine.reset();
        m_env.reset();
        m_db.reset();
    }

    // The simulated register and a second one of its kind.
    void fiscalRegisters()
    {
        QVERIFY(addDevice(QStringLiteral("kkt"), QStringLiteral("r-1"), QStringLiteral("atol"), {{"is_mock", true}}));
        QVERIFY(addDevice(QStringLiteral("kkt"), QStringLiteral("r-2"), QStringLiteral("atol"), {{"is_mock", true}}));
        Kkt::Factory factory(&m_env->legalEntityModel, &m_env->syncModel);
        factory.setTerminalUserId(kTerminalUser);
        QVERIFY(load(factory));
        expectAllRows(&factory, QStringLiteral("KktDelegate {}"), 2);
    }

    void taskJournal()
    {
        for (const auto &[uuid, done] : {std::pair{"t-1", false}, std::pair{"t-2", true}}) {
            KktTask task;
            task.set_uuid(QString::fromLatin1(uuid));
            task.set_kkt_uuid(QStringLiteral("r-1"));
            task.set_kkt_name(QStringLiteral("Бар"));
            task.set_name(QStringLiteral("OpenShift"));
            task.set_body(QStringLiteral("{\"type\":\"openShift\"}"));
            task.set_created_by(3);
            task.set_created_at(100);
            task.set_updated_at(100);
            if (done) {
                task.set_answer(QStringLiteral("{}"));
                task.set_is_completed(true);
            }
            QStringList marks;
            for (int i = 0; i < task.columns().size(); ++i)
                marks << QStringLiteral("?");
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO kkt_task (%1) VALUES (%2)")
                                   .arg(task.columns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                               task.toRow()));
        }
        KktTaskModel model;
        QFuture<void> loaded = model.update();
        QTRY_VERIFY_WITH_TIMEOUT(loaded.isFinished(), 30000);
        expectAllRows(&model, QStringLiteral("KktTaskDelegate {}"), 2);
    }

    void printers()
    {
        QVERIFY(addDevice(QStringLiteral("printer"), QStringLiteral("p-1"), QStringLiteral("kkt"), {{"for_predcheck", true}}));
        QVERIFY(addDevice(QStringLiteral("printer"), QStringLiteral("p-2"), QStringLiteral("system"), {}));
        Printing::PrintFactory factory(&m_env->syncModel, nullptr);
        factory.setTerminalUserId(kTerminalUser);
        QVERIFY(load(factory));
        expectAllRows(&factory, QStringLiteral("PrinterDelegate {}"), 2);
    }

    void scanners()
    {
        QVERIFY(addDevice(QStringLiteral("scanner"), QStringLiteral("s-1"), QStringLiteral("keyboard"), {}));
        QVERIFY(addDevice(QStringLiteral("scanner"), QStringLiteral("s-2"), QStringLiteral("com"),
                          {{"port", "/nonexistent/ttyZT0"}, {"baud_rate", "9600"}}));
        ScanFactory factory(&m_env->syncModel);
        factory.setTerminalUserId(kTerminalUser);
        QVERIFY(load(factory));
        expectAllRows(&factory, QStringLiteral("ScannerDelegate {}"), 2);
    }

    void acquiring()
    {
        QVERIFY(addDevice(QStringLiteral("acquiring"), QStringLiteral("a-1"), QStringLiteral("sber"), {}));
        QVERIFY(addDevice(QStringLiteral("acquiring"), QStringLiteral("a-2"), QStringLiteral("yalunch"), {}));
        AcquiringFactory factory(&m_env->syncModel);
        factory.setMaker([](const QString &, const QJsonObject &data) -> IAcquiringDevice * {
            return new TestSupport::ScriptedAcquiringDevice(data);
        });
        factory.setTerminalUserId(kTerminalUser);
        QVERIFY(load(factory));
        expectAllRows(&factory, QStringLiteral("AcquiringDelegate {}"), 2);
    }

    void scales()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO scale (uuid, terminal_user_id, protocol, is_active, is_auto_weight, "
                                          "name, data, created_at, updated_at) VALUES (?, ?, ?, 0, 0, ?, ?, 100, 100)"),
                           {QStringLiteral("w-1"), kTerminalUser, QStringLiteral("casm"), QStringLiteral("Весы"),
                            json({{"port", "/nonexistent/ttyZT0"}, {"baud_rate", "9600"}, {"mode", "active"}})}));
        ScaleFactory factory(&m_env->syncModel);
        factory.setTerminalUserId(kTerminalUser);
        QVERIFY(load(factory));
        expectAllRows(&factory, QStringLiteral("ScaleDelegate {}"), 1);
    }

    // A delivery order with its delivery record and one without: the card takes both.
    void deliveryOrders()
    {
        const QString shiftUuid = QStringLiteral("5e1f0000-0000-4000-8000-000000000001");
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO order_status (id, name, title, color) VALUES (1, 'created', 'Новый', 'green')")));
        for (int number : {12, 13}) {
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number, status, is_delivery, source, "
                                              "is_paid, created_by) VALUES (?, ?, ?, 'created', 1, 'yandex', 0, 3)"),
                               {QStringLiteral("order-%1").arg(number), shiftUuid, number}));
        }
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO order_delivery (uuid, order_uuid, client_name, change, arrivement_date) "
                                          "VALUES ('d-1', 'order-12', 'Мария', 300, 1700000000000)")));
        Shift shift;
        shift.set_uuid(shiftUuid);
        m_env->generalShift.set(shift);
        m_env->deliveryConfig.set(DeliveryConfig(QJsonArray{QJsonObject{
            {"source", "yandex"}, {"title", "YANDEX"}, {"image", "qrc:/icons/acquiring-gray.svg"}, {"is_active", true}}}));
        DeliveryOrderViewModel model(m_env.get());
        model.setEnabled(true);
        model.update();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isUpdating() && model.rowCount() == 2, 30000);
        expectAllRows(&model, QStringLiteral("DeliveryOrderDelegate { currency: \"₽\" }"), 2);
    }

    // The displays try their addresses, where nothing answers; the rows stand all the same.
    void customerDisplays()
    {
        TermianlConfig terminal;
        terminal.user_id = kTerminalUser;
        m_env->terminalConfig.set(terminal);
        for (const char *uuid : {"o-1", "o-2"}) {
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO order_screen_app (uuid, name, data, terminal_user_id, created_by, "
                                              "created_at, updated_at) VALUES (?, ?, ?, ?, 1, 100, 100)"),
                               {QString::fromLatin1(uuid), QStringLiteral("Экран"), json({{"ip_address", "127.0.0.77"}}),
                                kTerminalUser}));
        }
        OrderScreenAppFactory factory(m_env.get());
        QVERIFY(load(factory));
        expectAllRows(&factory, QStringLiteral("OrderScreenAppDelegate {}"), 2);
    }

    // One card per legal entity, before any module has answered.
    void markingModules()
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO legal_entity (id, uuid, name) VALUES "
                                          "(1, 'le-1', 'ООО «Ромашка»'), (2, 'le-2', 'ИП Петров')")));
        LmchzViewModel model(m_env.get());
        QVERIFY(TestSupport::waitFor(m_env->legalEntityModel.update(), 30000));
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 2, 30000);
        expectAllRows(&model, QStringLiteral("LmchzDelegate {}"), 2);
    }

    void foundDevices()
    {
        DeviceModel model;
        model.append(QJsonObject{{"ip", "127.0.0.1"}, {"port", 9100}, {"macAddress", "48:00:44:44:66:55"},
                                 {"type", QStringLiteral("Принтер")}, {"connectionType", "ip"}});
        model.append(QJsonObject{{"ip", ""}, {"port", ""}, {"macAddress", "AA:BB:CC:DD:EE:FF"},
                                 {"type", "undefined"}, {"connectionType", "bluetooth"}});
        expectAllRows(&model, QStringLiteral("DeviceSearchDelegate {}"), 2);
    }

    void kegs()
    {
        QVERIFY(add(*m_db, "menu", {{"id", 1}, {"name", QStringLiteral("Светлое")}, {"sort_position", 1}}));
        QVERIFY(add(*m_db, "keg", {{"uuid", "k-1"}, {"menu_id", 1}, {"tap_id", 1}, {"quantity", 30}, {"used_quantity", 5}}));
        QVERIFY(add(*m_db, "keg", {{"uuid", "k-2"}, {"menu_id", 1}, {"quantity", 50}, {"used_quantity", 0}}));
        KegViewModel model(m_env.get());
        model.setEnabled(true);
        model.update();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isUpdating() && model.rowCount() == 2, 30000);
        expectAllRows(&model, QStringLiteral("KegsDelegate { allowEditKeg: true; isMarkingEnabled: false }"), 2);
    }

    // The list stands before the keg table has its second keg; the reload brings its card.
    void rowLandingLater()
    {
        QVERIFY(add(*m_db, "menu", {{"id", 1}, {"name", QStringLiteral("Светлое")}, {"sort_position", 1}}));
        QVERIFY(add(*m_db, "keg", {{"uuid", "k-1"}, {"menu_id", 1}, {"quantity", 30}, {"used_quantity", 5}}));
        KegViewModel model(m_env.get());
        model.setEnabled(true);
        model.update();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isUpdating() && model.rowCount() == 1, 30000);
        const std::unique_ptr<QObject> view =
            placeList(&model, QStringLiteral("KegsDelegate { allowEditKeg: true; isMarkingEnabled: false }"));
        QVERIFY(view);
        QCOMPARE(madeRows(view.get(), 1), 1);

        QVERIFY(add(*m_db, "keg", {{"uuid", "k-2"}, {"menu_id", 1}, {"tap_id", 2}, {"quantity", 50}, {"used_quantity", 0}}));
        model.update();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isUpdating() && model.rowCount() == 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(view->property("count").toInt(), 2, 30000);
        QCOMPARE(madeRows(view.get(), 2), 2);
    }

    void stopList()
    {
        QVERIFY(add(*m_db, "menu_category", {{"id", 5}, {"name", QStringLiteral("Супы")}}));
        QVERIFY(add(*m_db, "user_general", {{"id", 7}, {"firstname", QStringLiteral("Иван")}, {"lastname", QStringLiteral("Петров")}}));
        QVERIFY(add(*m_db, "menu", {{"id", 1}, {"name", QStringLiteral("Борщ")}, {"category_id", 5}, {"is_stopped", 1},
                                    {"stopped_by", 7}, {"sort_position", 1}}));
        QVERIFY(add(*m_db, "menu", {{"id", 2}, {"name", QStringLiteral("Солянка")}, {"category_id", 5}, {"sort_position", 2}}));
        StopListMenuViewModel model(m_env.get());
        model.setEnabled(true);
        model.update();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isUpdating() && model.rowCount() == 2, 30000);
        expectAllRows(&model, QStringLiteral("StopListDelegate { isCheckedState: model.isCheck }"), 2);
    }
};

QTEST_MAIN(TestDelegateRoles)

#include "tst_delegate_roles.moc"
#include "zt4App/moc_QuickTestSetup.cpp"
