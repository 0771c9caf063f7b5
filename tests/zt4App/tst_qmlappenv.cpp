#include "QmlAppEnv.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QSignalSpy>
#include <QTest>

#include "support/ReferenceFixtures.h"

using ReferenceFixtures::finishedCleanly;

// The environment mirror over a real migrated point database and the real
// reference models: names resolved from ids, cleared values, and only the
// current client's lookup showing.
class TestQmlAppEnv : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<LogicService> m_logic;
    std::unique_ptr<QmlAppEnv> m_mirror;
    int m_orders = 0;

    // Makes an order with these fields the current one; a new uuid each time.
    void selectOrder(int tableId, const QString &clientUuid, const QString &status = QStringLiteral("created"))
    {
        Order order;
        order.uuid = TestSupport::fixtureUuid('o', ++m_orders);
        order.number = m_orders;
        order.created_at = 1718000000 + m_orders * 3600;
        order.table_id = tableId;
        order.client_uuid = clientUuid;
        order.status = status;
        m_env->order.set(order);
    }
    QString text(const char *property) const { return m_mirror->property(property).toString(); }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        QVERIFY(m_db->add("hall", {{"id", 1}, {"name", "Основной"}}));
        QVERIFY(m_db->add("table", {{"id", 1}, {"hall_id", 1}, {"name", "Стол 1"}}));
        QVERIFY(m_db->add("table", {{"id", 2}, {"hall_id", 99}, {"name", "Стол без зала"}}));
        QVERIFY(m_db->add("order_status", {{"id", 1}, {"name", "created"}, {"title", "Новый"}, {"color", "#00ff00"},
                                           {"is_active", 1}}));
        QVERIFY(m_db->add("discount", {{"id", 5}, {"name", "Бонусы"}, {"type", "client_bonus"}}));
        QVERIFY(m_db->add("client", {{"uuid", "client-a"}, {"firstname", "Анна"}, {"lastname", "Иванова"},
                                     {"patronymic", "Петровна"}, {"phone_number", "+79990000001"},
                                     {"email", "anna@example.org"}, {"bonus_balance", 1500}, {"discount_id", 5}}));
        QVERIFY(m_db->add("client", {{"uuid", "client-b"}, {"firstname", "Борис"}, {"phone_number", "+79990000002"},
                                     {"bonus_balance", 20}, {"discount_id", 77}}));
        QVERIFY(m_db->add("user_general", {{"id", 3}, {"firstname", "Ольга"}, {"lastname", "Смирнова"},
                                           {"role_description", "Кассир"}}));
        m_env = std::make_unique<AppEnv>();
        m_logic = std::make_unique<LogicService>(m_env.get());
        QVERIFY(finishedCleanly(m_env->hallModel.update()));
        QVERIFY(finishedCleanly(m_env->tableModel.update()));
        QVERIFY(finishedCleanly(m_env->orderStatusModel.update()));
        QVERIFY(finishedCleanly(m_env->discountModel.update()));
        QVERIFY(finishedCleanly(m_env->userModel.update()));
        m_mirror = std::make_unique<QmlAppEnv>(m_env.get(), m_logic.get());
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_mirror.reset();
        m_logic.reset();
        m_env.reset();
        m_db.reset();
    }

    void orderResolvesTableHallStatusAndClient_data()
    {
        QTest::addColumn<int>("tableId");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("shownTableId");
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("hallName");
        QTest::addColumn<QString>("statusTitle");
        QTest::addColumn<QString>("firstname");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("bonusBalance");
        QTest::addColumn<QString>("programme");
        QTest::newRow("known table, client with a programme")
            << 1 << "client-a" << "created" << 1 << "Стол 1" << "Основной" << "Новый" << "Анна" << "+79990000001"
            << 1500 << "Бонусы";
        QTest::newRow("no client clears every client value")
            << 1 << "" << "created" << 1 << "Стол 1" << "Основной" << "Новый" << "" << "" << 0 << "";
        QTest::newRow("client whose programme is unknown") << 1 << "client-b" << "created" << 1 << "Стол 1" << "Основной"
                                                           << "Новый" << "Борис" << "+79990000002" << 20 << "";
        QTest::newRow("no table") << 0 << "" << "created" << 0 << "" << "" << "Новый" << "" << "" << 0 << "";
        QTest::newRow("unknown table") << 55 << "" << "created" << 0 << "" << "" << "Новый" << "" << "" << 0 << "";
        QTest::newRow("table of an unknown hall")
            << 2 << "" << "created" << 2 << "Стол без зала" << "" << "Новый" << "" << "" << 0 << "";
        QTest::newRow("unknown status") << 1 << "" << "gone" << 1 << "Стол 1" << "Основной" << "" << "" << "" << 0 << "";
    }
    void orderResolvesTableHallStatusAndClient()
    {
        QFETCH(int, tableId);
        QFETCH(QString, client);
        QFETCH(QString, status);
        // A previous order with another client, hall and status: nothing of it may stay.
        selectOrder(1, QStringLiteral("client-a"));
        QTRY_COMPARE(text("clientFirstname"), QStringLiteral("Анна"));
        QSignalSpy clientShown(m_mirror.get(), &QmlAppEnv::clientBonusProgrammChanged);

        selectOrder(tableId, client, status);
        QTRY_VERIFY(clientShown.count() > 0);
        QVERIFY(TestSupport::settlePoolWork());
        QFETCH(int, shownTableId);
        QFETCH(QString, tableName);
        QFETCH(QString, hallName);
        QFETCH(QString, statusTitle);
        QFETCH(QString, firstname);
        QFETCH(QString, phone);
        QFETCH(int, bonusBalance);
        QFETCH(QString, programme);
        QCOMPARE(text("orderUuid"), m_env->order.value().uuid);
        QCOMPARE(m_mirror->property("orderCreatedAt").toLongLong(), m_env->order.value().created_at);
        QCOMPARE(m_mirror->property("tableId").toInt(), shownTableId);
        QCOMPARE(text("tableName"), tableName);
        QCOMPARE(text("hallName"), hallName);
        QCOMPARE(text("orderStatusTitle"), statusTitle);
        QCOMPARE(text("orderStatusColor"), statusTitle.isEmpty() ? QString() : QStringLiteral("#00ff00"));
        QCOMPARE(text("clientUuid"), client);
        QCOMPARE(text("clientFirstname"), firstname);
        QCOMPARE(text("clientPhoneNumber"), phone);
        QCOMPARE(m_mirror->property("clientBonusBalance").toInt(), bonusBalance);
        QCOMPARE(text("clientBonusProgramm"), programme);
        if (client.isEmpty()) {
            for (const char *cleared : {"clientLastname", "clientPatronymic", "clientMail"})
                QCOMPARE(text(cleared), QString());
        }
    }

    // Lookups are not cancelled: one asked for an order left meanwhile must
    // not show its client on the order now current.
    void onlyTheCurrentClientsAnswerShows_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("firstname");
        QTest::newRow("order without a client") << "" << "";
        QTest::newRow("order of another client") << "client-b" << "Борис";
    }
    void onlyTheCurrentClientsAnswerShows()
    {
        QFETCH(QString, next);
        QFETCH(QString, firstname);
        selectOrder(1, QStringLiteral("client-a"));
        selectOrder(1, next);
        QVERIFY(TestSupport::settleEventLoop());
        QCOMPARE(text("clientUuid"), next);
        QCOMPARE(text("clientFirstname"), firstname);
        QVERIFY(text("clientBonusProgramm").isEmpty());
    }

    void noCurrentOrderKeepsTheLastOrder()
    {
        selectOrder(1, QString());
        const QString shown = text("orderUuid");
        QSignalSpy changed(m_mirror.get(), &QmlAppEnv::orderUuidChanged);
        m_env->order.set(Order());
        Q_EMIT m_env->orderModel.modelReset();
        QVERIFY(TestSupport::settleEventLoop());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(text("orderUuid"), shown);
    }

    void paymentSchemaAnnouncedOnEveryPointChange()
    {
        QSignalSpy changed(m_mirror.get(), &QmlAppEnv::paymentSchemaChanged);
        PointConfig point = m_env->pointConfig.value();
        point.is_quick_service = !point.is_quick_service;
        m_env->pointConfig.set(point);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(text("paymentSchema"), QStringLiteral("standard"));
    }

    void userNamesStayAfterLogout()
    {
        User user;
        user.id = 3;
        user.updated_at = 1;
        m_env->user.set(user);
        QCOMPARE(text("userFirstname"), QStringLiteral("Ольга"));
        QCOMPARE(text("userRoleName"), QStringLiteral("Кассир"));
        QSignalSpy changed(m_mirror.get(), &QmlAppEnv::userFirstnameChanged);
        m_env->user.set(User());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(text("userLastname"), QStringLiteral("Смирнова"));
    }

    void shiftsFollowTheirVariables()
    {
        Shift general;
        general.uuid = TestSupport::fixtureUuid('s', 1);
        general.created_at = 100;
        general.is_fiscal = true;
        m_env->generalShift.set(general);
        QCOMPARE(text("generalShiftUuid"), general.uuid);
        QVERIFY(m_mirror->property("generalShiftIsOpened").toBool());
        QVERIFY(m_mirror->property("generalShiftIsFiscal").toBool());
        general.closed_at = 200;
        general.updated_at = 200;
        m_env->generalShift.set(general);
        QVERIFY(!m_mirror->property("generalShiftIsOpened").toBool());

        Shift personal;
        personal.uuid = TestSupport::fixtureUuid('s', 2);
        m_env->personalShift.set(personal);
        QCOMPARE(text("personalShiftUuid"), personal.uuid);
    }
};

QTEST_MAIN(TestQmlAppEnv)
#include "tst_qmlappenv.moc"
