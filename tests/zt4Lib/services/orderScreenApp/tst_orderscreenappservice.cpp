#include "support/ServiceRights.h"
#include "CustomerDisplayStandin.h"
#include "core/PushDecimator.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"
#include "services/orderScreenApp/OrderScreenAppService.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QJSEngine>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

QString dataOf(const QString &ip)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"ip_address", ip}}).toJson());
}

QStringList pathsOf(const CustomerDisplayStandin &display)
{
    QStringList paths;
    for (const CustomerDisplayStandin::Message &message : display.messages())
        paths << message.path();
    return paths;
}

} // namespace

// The customer display service against display applications on loopback
// addresses of the test's own: the settings page's calls, what the displays
// receive and what the user is told.
class TestOrderScreenAppService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<LogicService> m_logic;
    std::unique_ptr<ServiceRights> m_rights;
    std::unique_ptr<OrderScreenAppService> m_service;
    QJSEngine m_js;

    // A callback that records the arguments of each call.
    QJSValue recorder()
    {
        m_js.globalObject().setProperty("calls", m_js.newArray());
        return m_js.evaluate("(function() { calls.push(Array.prototype.slice.call(arguments)); })");
    }
    int callCount() { return m_js.globalObject().property("calls").property("length").toInt(); }
    QVariantList call(int i) { return m_js.globalObject().property("calls").property(i).toVariant().toList(); }

    bool addRow(const QString &uuid, const QString &name, const QString &ip)
    {
        return m_db->exec("INSERT INTO order_screen_app (uuid, name, data, terminal_user_id, created_at, updated_at) "
                          "VALUES (?, ?, ?, 7, 1, 1)",
                          {uuid, name, dataOf(ip)});
    }

    void fillForm(const QString &name, const QString &ip)
    {
        m_service->add();
        OrderScreenAppSettings *form = m_service->settings();
        QVERIFY(form->setData(form->index(0), name, ZTRecursiveSettingsModel::ValueRole));
        QVERIFY(form->setData(form->index(1), ip, ZTRecursiveSettingsModel::ValueRole));
    }

    std::unique_ptr<CustomerDisplayStandin> display(CustomerDisplayStandin::Mode mode)
    {
        auto standin = std::make_unique<CustomerDisplayStandin>(mode);
        if (!standin->listenOnRandomLoopback())
            return nullptr;
        return standin;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        TermianlConfig terminal;
        terminal.user_id = 7;
        m_env->terminalConfig.set(terminal);
        m_logic = std::make_unique<LogicService>(m_env.get());
        m_service = std::make_unique<OrderScreenAppService>(m_env.get(), m_logic.get());
        m_rights = std::make_unique<ServiceRights>(m_env.get());
        m_rights->grant(m_service.get());
        QVERIFY(m_db->exec("INSERT INTO `order` (uuid, shift_uuid) VALUES ('o-1', 's-1')"));
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_service.reset();
        m_rights.reset();
        m_logic.reset();
        m_env.reset();
        m_db.reset();
    }

    // An invalid form is never answered; a valid one stores the display,
    // which connects, answers with no arguments and switches the feed on;
    // removing the last display switches it off and answers false.
    void saveAndRemove()
    {
        auto up = display(CustomerDisplayStandin::Mode::Accept);
        QVERIFY(up);
        m_service->run();
        QVERIFY(TestSupport::settlePoolWork());
        QCoreApplication::processEvents();
        QVERIFY(!m_service->model()->isEnabled());

        QJSValue cb = recorder();
        fillForm(QString(), QString());
        m_service->save(cb);
        fillForm(QStringLiteral("Зал"), QStringLiteral("display.local"));
        m_service->save(cb);
        QVERIFY(TestSupport::settlePoolWork());
        QCoreApplication::processEvents();
        QCOMPARE(callCount(), 0);
        QCOMPARE(m_service->factory()->rowCount(), 0);

        fillForm(QStringLiteral("Зал"), up->address().toString());
        m_service->save(cb);
        QTRY_COMPARE(callCount(), 1);
        QCOMPARE(call(0), QVariantList());
        QCOMPARE(m_service->factory()->rowCount(), 1);
        QVERIFY(m_service->model()->isEnabled());
        QTRY_VERIFY(m_service->factory()->at(0)->isConnected());

        // The same name or address again is refused by the form.
        fillForm(QStringLiteral("Зал"), QStringLiteral("10.1.1.1"));
        m_service->save(cb);
        QVERIFY(TestSupport::settlePoolWork());
        QCoreApplication::processEvents();
        QCOMPARE(callCount(), 1);

        m_service->remove(QStringLiteral("nobody"), cb);
        QTRY_COMPARE(callCount(), 2);
        QCOMPARE(call(1), QVariantList({false}));
        QVERIFY(m_service->model()->isEnabled());

        QSignalSpy pushes(m_service.get(), &IService::push);
        m_service->remove(m_service->factory()->at(0)->uuid, cb);
        QTRY_COMPARE(callCount(), 3);
        QCOMPARE(call(2), QVariantList({false}));
        QCOMPARE(m_service->factory()->rowCount(), 0);
        QVERIFY(!m_service->model()->isEnabled());
        QTRY_COMPARE(up->openConnections(), 0);
        // A removed connected display raises no notification.
        QCOMPARE(pushes.size(), 0);
    }

    // A display that connects is told so, and every connected display gets
    // the order, the promotional images and the logo anew.
    void connectingDisplayIsRefreshed_data()
    {
        QTest::addColumn<QString>("pointImage");
        QTest::addColumn<QString>("commonLogo");
        QTest::addColumn<QString>("logo");
        QTest::newRow("point receipt image") << "cG9pbnQ=" << "Y29tbW9u" << "cG9pbnQ=";
        QTest::newRow("common logo") << "" << "Y29tbW9u" << "Y29tbW9u";
        QTest::newRow("neither") << "" << "" << "";
    }
    void connectingDisplayIsRefreshed()
    {
        QFETCH(QString, pointImage);
        QFETCH(QString, commonLogo);
        QFETCH(QString, logo);
        PointConfig point;
        point.receipt_image_base64 = pointImage;
        m_env->pointConfig.set(point);
        CommonConfig common;
        common.logo = commonLogo;
        m_env->commonConfig.set(common);
        QVERIFY(m_db->exec("INSERT INTO promo_image (uuid, name, image, is_order_screen) VALUES ('p-1', 'Акция', 'aW1n', 1)"));
        Order order;
        order.uuid = QStringLiteral("o-1");
        m_env->order.set(order);

        auto first = display(CustomerDisplayStandin::Mode::Accept);
        auto second = display(CustomerDisplayStandin::Mode::Refuse);
        QVERIFY(first && second);
        QVERIFY(addRow("a", "Зал", first->address().toString()));
        QVERIFY(addRow("b", "Улица", second->address().toString()));
        QSignalSpy pushes(m_service.get(), &IService::push);
        m_service->run();
        QTRY_COMPARE(first->messages().size(), 3);
        QList<QVariantList> access;
        for (const QVariantList &push : std::as_const(pushes)) {
            if (push.at(0).value<PushType>() == PushType::Access)
                access << push;
        }
        QCOMPARE(access.size(), 1);
        QCOMPARE(access.first().at(1).toString(), QStringLiteral("Успешное подключение к экрану покупателя: 'Зал'"));
        QCOMPARE(access.first().at(2).toBool(), true);
        QStringList paths = pathsOf(*first);
        paths.sort();
        QCOMPARE(paths, QStringList({"app_logo", "order", "promo_image"}));
        QCOMPARE(first->messagesWithPath("app_logo").first().content(), (QJsonObject{{"logo", logo}}));
        QCOMPARE(first->messagesWithPath("promo_image").first().content().value("promo_images").toArray().size(), 1);
        QCOMPARE(first->messagesWithPath("order").first().content().value("order").toObject().value("to_payment").toDouble(),
                 0.0);
        QVERIFY(m_service->model()->isEnabled());

        // The second display comes up: both get all three again.
        second->setMode(CustomerDisplayStandin::Mode::Accept);
        QTRY_COMPARE(second->messages().size(), 3);
        QTRY_COMPARE(first->messages().size(), 6);
    }

    // A change of the common configuration sends the registry's logo, then
    // the service's choice, so the point's image is the last.
    void commonConfigChangeSendsTwoLogos()
    {
        auto up = display(CustomerDisplayStandin::Mode::Accept);
        QVERIFY(up);
        QVERIFY(addRow("a", "Зал", up->address().toString()));
        PointConfig point;
        point.receipt_image_base64 = QStringLiteral("cG9pbnQ=");
        m_env->pointConfig.set(point);
        m_service->run();
        QTRY_COMPARE(up->messages().size(), 3);
        up->clearMessages();
        CommonConfig common;
        common.logo = QStringLiteral("Y29tbW9u");
        m_env->commonConfig.set(common);
        QTRY_COMPARE(up->messages().size(), 2);
        QCOMPARE(up->messages().at(0).content(), (QJsonObject{{"logo", "Y29tbW9u"}}));
        QCOMPARE(up->messages().at(1).content(), (QJsonObject{{"logo", "cG9pbnQ="}}));
    }

    // Through the core's decimation on a clock of the test's own: a display
    // that is never reachable is reported once, and again only after 300 s
    // without a failure; a loss is reported every time.
    void notifications()
    {
        QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
        PushDecimator decimator(300, [&now] { return now; });
        QStringList shown;
        connect(m_service.get(), &IService::push, this, [&](PushType, const QString &text, bool force) {
            if (force || !decimator.isDecimation(text))
                shown << text;
        });
        auto down = display(CustomerDisplayStandin::Mode::Refuse);
        QVERIFY(down);
        QVERIFY(addRow("a", "Зал", down->address().toString()));
        QSignalSpy failed(m_service->factory(), &OrderScreenAppFactory::failedConnection);
        m_service->run();
        QTRY_VERIFY(failed.size() >= 3);
        const QString failure = QStringLiteral("Неудалось подключиться к экрану покупателя: 'Зал'");
        QCOMPARE(shown, QStringList({failure}));
        // Failures 299 s apart keep it quiet; after 300 s quiet it shows again.
        now = now.addSecs(299);
        const int seen = int(failed.size());
        QTRY_VERIFY(failed.size() > seen);
        QCOMPARE(shown, QStringList({failure}));
        now = now.addSecs(300);
        const int later = int(failed.size());
        QTRY_VERIFY(failed.size() > later);
        QCOMPARE(shown, QStringList({failure, failure}));

        // Up, then dropped: one notice each, forced.
        down->setMode(CustomerDisplayStandin::Mode::Accept);
        QTRY_COMPARE(shown.size(), 3);
        QCOMPARE(shown.last(), QStringLiteral("Успешное подключение к экрану покупателя: 'Зал'"));
        down->setMode(CustomerDisplayStandin::Mode::Refuse);
        down->dropAll();
        QTRY_COMPARE(shown.size(), 4);
        QCOMPARE(shown.last(), QStringLiteral("Разовно соединение с экраном покупателя: 'Зал'"));
        const int failuresAfterDrop = int(failed.size());
        QTRY_VERIFY(failed.size() > failuresAfterDrop + 1);
        QCOMPARE(shown.size(), 4);
    }

    // Run again (a new first exchange): the displays are loaded and connected
    // anew, the feed stays enabled once, so a change sends one order.
    void runAgain()
    {
        auto up = display(CustomerDisplayStandin::Mode::Accept);
        QVERIFY(up);
        QVERIFY(addRow("a", "Зал", up->address().toString()));
        Order order;
        order.uuid = QStringLiteral("o-1");
        m_env->order.set(order);
        m_service->run();
        QTRY_COMPARE(up->messages().size(), 3);
        m_service->run();
        QTRY_COMPARE(up->accepted(), 2);
        QTRY_COMPARE(up->messages().size(), 6);
        QTRY_COMPARE(up->openConnections(), 1);
        QCOMPARE(m_service->factory()->rowCount(), 1);
        up->clearMessages();
        Q_EMIT m_env->receiptItemModel.modelReset();
        QTRY_COMPARE(up->messages().size(), 1);
        QVERIFY(TestSupport::settlePoolWork());
        QCoreApplication::processEvents();
        QCOMPARE(pathsOf(*up), QStringList({"order"}));
    }

    // Stopped (the database removed), the feed stops and every display is let go: a change of the
    // order sends nothing, until run() again.
    void stopLetsEveryDisplayGo()
    {
        auto up = display(CustomerDisplayStandin::Mode::Accept);
        QVERIFY(up);
        QVERIFY(addRow("a", "Зал", up->address().toString()));
        Order order;
        order.uuid = QStringLiteral("o-1");
        m_env->order.set(order);
        m_service->run();
        QTRY_COMPARE(up->messages().size(), 3);
        QTRY_COMPARE(up->openConnections(), 1);

        m_service->stop();
        QVERIFY(!m_service->model()->isEnabled());
        QCOMPARE(m_service->factory()->rowCount(), 0);
        QTRY_COMPARE(up->openConnections(), 0);
        up->clearMessages();
        Q_EMIT m_env->receiptItemModel.modelReset();
        QVERIFY(TestSupport::settlePoolWork());
        QCoreApplication::processEvents();
        QCOMPARE(up->messages().size(), 0);

        m_service->run();
        QTRY_COMPARE(up->openConnections(), 1);
        QVERIFY(m_service->model()->isEnabled());
    }

    // No stored display: the feed stays off.
    void runWithoutDisplaysLeavesTheFeedOff()
    {
        m_service->run();
        QVERIFY(TestSupport::settlePoolWork());
        QCoreApplication::processEvents();
        QCOMPARE(m_service->factory()->rowCount(), 0);
        QVERIFY(!m_service->model()->isEnabled());
    }
};

QTEST_MAIN(TestOrderScreenAppService)
#include "tst_orderscreenappservice.moc"
