#include "CustomerDisplayStandin.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/orderScreenApp/OrderScreenAppFactory.h"
#include "support/HeldPool.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

template <typename T>
QString failureText(QFuture<T> future)
{
    try {
        future.waitForFinished();
    } catch (const AppException &e) {
        return e.message() + QLatin1Char('|') + e.description();
    }
    return {};
}

QString dataOf(const QString &ip)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"ip_address", ip}}).toJson());
}

} // namespace

// The display registry on the real migrated table, with displays connecting
// to display applications on loopback addresses of the test's own.
class TestOrderScreenAppFactory : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<OrderScreenAppFactory> m_factory;

    bool addRow(const QVariant &uuid, const QVariant &user, const QString &data, const QVariant &deletedAt = {})
    {
        return m_db->exec("INSERT INTO order_screen_app (uuid, name, data, terminal_user_id, created_by, created_at, "
                          "updated_at, deleted_at) VALUES (?, ?, ?, ?, 1, 100, 100, ?)",
                          {uuid, "Экран " + uuid.toString(), data, user, deletedAt});
    }

    QStringList uuids() const
    {
        QStringList list;
        for (OrderScreenAppDevice *device : m_factory->devices())
            list << device->uuid;
        return list;
    }

    void load()
    {
        auto done = m_factory->update();
        QVERIFY(TestSupport::waitFor(done, 30000));
        QCOMPARE(failureText(done), QString());
    }

    QStringList queued() const { return m_db->rows("SELECT entity_uuid || ' ' || name FROM sync"); }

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
        User user;
        user.id = 42;
        m_env->user.set(user);
        m_factory = std::make_unique<OrderScreenAppFactory>(m_env.get());
        new QAbstractItemModelTester(m_factory.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_factory.get());
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_factory.reset();
        m_env.reset();
        m_db.reset();
    }

    // The rows of this terminal's user and the shared ones, live and with a
    // uuid; soft-deleted rows are purged. Each display connects; a connection
    // shows in its row's isConnected role alone.
    void loadsThisTerminalsDisplaysAndConnectsThem()
    {
        auto up = display(CustomerDisplayStandin::Mode::Accept);
        auto down = display(CustomerDisplayStandin::Mode::Refuse);
        QVERIFY(up && down);
        const QString upIp = up->address().toString();
        const QString downIp = down->address().toString();
        QVERIFY(addRow("a-shared", QVariant(), dataOf(upIp)));
        QVERIFY(addRow("b-mine", 7, dataOf(downIp)));
        QVERIFY(addRow("c-other", 9, dataOf(upIp)));
        QVERIFY(addRow("d-gone", 7, dataOf(upIp), 5));
        QVERIFY(addRow(QVariant(QMetaType::fromType<QString>()), 7, dataOf(upIp)));
        QVERIFY(addRow("", 7, "{oops"));

        QSignalSpy changed(m_factory.get(), &OrderScreenAppFactory::isConnectedChanged);
        QSignalSpy failed(m_factory.get(), &OrderScreenAppFactory::failedConnection);
        QSignalSpy dataChanged(m_factory.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(m_factory.get(), &QAbstractItemModel::modelReset);
        load();
        QCOMPARE(resets.size(), 1);
        QCOMPARE(uuids(), QStringList({"a-shared", "b-mine", ""}));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM order_screen_app WHERE uuid = 'd-gone'"), 0);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM order_screen_app WHERE uuid IS NULL"), 1);
        // A row whose data is no object has no address.
        QCOMPARE(m_factory->byUuid("")->ipAddress, QString());

        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<OrderScreenAppDevice *>(), m_factory->byUuid("a-shared"));
        QCOMPARE(dataChanged.size(), 1);
        QCOMPARE(dataChanged.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(dataChanged.first().at(2).value<QList<int>>(), QList<int>({OrderScreenAppFactory::IsConnectedRole}));
        OrderScreenAppDevice *mine = m_factory->byUuid("b-mine");
        const auto failedMine = [&failed, mine] {
            for (const QVariantList &args : std::as_const(failed)) {
                if (args.first().value<OrderScreenAppDevice *>() == mine)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(failedMine());

        const auto cell = [this](int row, int role) { return m_factory->data(m_factory->index(row), role); };
        QCOMPARE(cell(0, OrderScreenAppFactory::UuidRole).toString(), QStringLiteral("a-shared"));
        QCOMPARE(cell(0, OrderScreenAppFactory::NameRole).toString(), QStringLiteral("Экран a-shared"));
        QCOMPARE(cell(0, OrderScreenAppFactory::IpAddressRole).toString(), upIp);
        QCOMPARE(cell(0, OrderScreenAppFactory::IsConnectedRole).toBool(), true);
        QCOMPARE(cell(1, OrderScreenAppFactory::IsConnectedRole).toBool(), false);
        QVERIFY(!cell(0, Qt::DisplayRole).isValid());
        QVERIFY(!cell(3, OrderScreenAppFactory::UuidRole).isValid());
        QCOMPARE(m_factory->roleNames(),
                 (QHash<int, QByteArray>{{257, "uuid"}, {258, "name"}, {259, "ipAddress"}, {260, "isConnected"}}));

        // A second load makes every display anew and connects again.
        load();
        QCOMPARE(uuids(), QStringList({"a-shared", "b-mine", ""}));
        QTRY_COMPARE(up->accepted(), 2);
        QTRY_COMPARE(up->openConnections(), 1);
    }

    // Each message goes as one compact binary frame to the connected displays
    // only, and is not repeated for one that was down; the account logo and
    // the promotional images go out as they change.
    void sendsToConnectedDisplaysOnly()
    {
        auto up = display(CustomerDisplayStandin::Mode::Accept);
        auto down = display(CustomerDisplayStandin::Mode::Refuse);
        QVERIFY(up && down);
        QVERIFY(addRow("a", 7, dataOf(up->address().toString())));
        QVERIFY(addRow("b", 7, dataOf(down->address().toString())));
        QSignalSpy changed(m_factory.get(), &OrderScreenAppFactory::isConnectedChanged);
        load();
        QTRY_COMPARE(changed.size(), 1);

        m_factory->writeToOrderScreenApps(QStringLiteral("order"), {});
        QTRY_COMPARE(up->messages().size(), 1);
        QCOMPARE(up->messages().first().data, QByteArrayLiteral("{\"content\":{},\"path\":\"order\"}"));
        QVERIFY(up->messages().first().binary);

        CommonConfig common;
        common.logo = QStringLiteral("bG9nbw==");
        m_env->commonConfig.set(common);
        const QJsonObject images{{"promo_images", QJsonArray{QJsonObject{{"uuid", "p-1"}, {"is_order_screen", true}}}}};
        Q_EMIT m_env->promoImageModel.updated(images);
        QTRY_COMPARE(up->messages().size(), 3);
        QCOMPARE(up->messages().at(1).path(), QStringLiteral("app_logo"));
        QCOMPARE(up->messages().at(1).content(), (QJsonObject{{"logo", "bG9nbw=="}}));
        QCOMPARE(up->messages().at(2).path(), QStringLiteral("promo_image"));
        QCOMPARE(up->messages().at(2).content(), images);

        // The display that was down comes up and gets nothing of the past.
        down->setMode(CustomerDisplayStandin::Mode::Accept);
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(down->messages().size(), 0);
        m_factory->writeToOrderScreenApps(QStringLiteral("order"), {{"x", 1}});
        QTRY_COMPARE(down->messages().size(), 1);
        QTRY_COMPARE(up->messages().size(), 4);
        QCOMPARE(down->messages().first().content(), (QJsonObject{{"x", 1}}));
    }

    // A new display connects at once, its row is stored and queued, and it is
    // listed; one whose address does not answer is stored and listed too,
    // and reports every failed attempt.
    void appendStoresQueuesAndConnects()
    {
        auto up = display(CustomerDisplayStandin::Mode::Accept);
        auto down = display(CustomerDisplayStandin::Mode::Refuse);
        QVERIFY(up && down);
        QSignalSpy changed(m_factory.get(), &OrderScreenAppFactory::isConnectedChanged);
        QSignalSpy failed(m_factory.get(), &OrderScreenAppFactory::failedConnection);
        QSignalSpy inserted(m_factory.get(), &QAbstractItemModel::rowsInserted);

        auto done = m_factory->append({{"name", "Зал"}, {"ip_address", up->address().toString()}});
        QVERIFY(TestSupport::waitFor(done, 30000));
        QCOMPARE(failureText(done), QString());
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(m_factory->rowCount(), 1);
        OrderScreenAppDevice *added = m_factory->at(0);
        QCOMPARE(added->name, QStringLiteral("Зал"));
        QCOMPARE(added->data, (QJsonObject{{"ip_address", up->address().toString()}}));
        QCOMPARE(added->terminal_user_id, 7);
        QCOMPARE(added->created_by, 42);
        QVERIFY(added->created_at > 0);
        QCOMPARE(added->updated_at, added->created_at);
        QVERIFY(!added->uuid.contains('{'));
        QCOMPARE(m_db->rows("SELECT name || '|' || data || '|' || terminal_user_id || '|' || created_by || '|' || "
                            "IFNULL(deleted_at, 'null') FROM order_screen_app"),
                 QStringList({"Зал|" + dataOf(up->address().toString()) + "|7|42|null"}));
        QCOMPARE(queued(), QStringList({added->uuid + " order_screen_app"}));
        QTRY_COMPARE(changed.size(), 1);
        QTRY_COMPARE(up->openConnections(), 1);

        auto second = m_factory->append({{"name", "Улица"}, {"ip_address", down->address().toString()}});
        QVERIFY(TestSupport::waitFor(second, 30000));
        QCOMPARE(failureText(second), QString());
        QCOMPARE(m_factory->rowCount(), 2);
        QCOMPARE(m_factory->data(m_factory->index(1), OrderScreenAppFactory::IsConnectedRole).toBool(), false);
        QTRY_VERIFY(failed.size() >= 2);
        QCOMPARE(queued().size(), 2);
    }

    // A new display that connects before its row is stored (the writes slow, every pool thread
    // busy) is told connected once, as it is listed.
    void connectedBeforeStoredIsToldOnceListed()
    {
        auto up = display(CustomerDisplayStandin::Mode::Accept);
        QVERIFY(up);
        QSignalSpy changed(m_factory.get(), &OrderScreenAppFactory::isConnectedChanged);
        TestSupport::HeldPool pool;
        QVERIFY(pool.hold());
        auto done = m_factory->append({{"name", "Зал"}, {"ip_address", up->address().toString()}});
        // Not listed yet: the registry holds it until its row is stored.
        auto *unlisted = m_factory->findChild<OrderScreenAppDevice *>();
        QVERIFY(unlisted);
        QTRY_VERIFY_WITH_TIMEOUT(unlisted->isConnected(), 30000);
        QCOMPARE(m_factory->rowCount(), 0);
        pool.release();

        QVERIFY(TestSupport::waitFor(done, 30000));
        QCOMPARE(failureText(done), QString());
        QCOMPARE(m_factory->rowCount(), 1);
        QCOMPARE(m_factory->data(m_factory->index(0), OrderScreenAppFactory::IsConnectedRole).toBool(), true);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<OrderScreenAppDevice *>(), m_factory->at(0));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(changed.size(), 1);
    }

    // A display whose row cannot be written is not listed and lets its connection go.
    void refusedWriteDropsTheNewDisplay()
    {
        auto up = display(CustomerDisplayStandin::Mode::Accept);
        QVERIFY(up);
        QVERIFY(m_db->exec("DROP TABLE order_screen_app"));
        auto done = m_factory->append({{"name", "Зал"}, {"ip_address", up->address().toString()}});
        QVERIFY(TestSupport::waitFor(done, 30000));
        QVERIFY(!failureText(done).isEmpty());
        QCOMPARE(m_factory->rowCount(), 0);
        QVERIFY(queued().isEmpty());
        QTRY_COMPARE(up->openConnections(), 0);
    }

    // Removing soft-deletes the row, queues it, drops the display without a
    // word of its connection; the next load purges the row. An unknown uuid
    // changes nothing.
    void removeSoftDeletesQueuesAndDisconnects()
    {
        auto up = display(CustomerDisplayStandin::Mode::Accept);
        QVERIFY(up);
        QVERIFY(addRow("a", 7, dataOf(up->address().toString())));
        QSignalSpy changed(m_factory.get(), &OrderScreenAppFactory::isConnectedChanged);
        load();
        QTRY_COMPARE(changed.size(), 1);

        auto nothing = m_factory->remove(QStringLiteral("zzz"));
        QVERIFY(nothing.isFinished());
        QCOMPARE(failureText(nothing), QString());
        QCOMPARE(m_factory->rowCount(), 1);

        auto done = m_factory->remove(QStringLiteral("a"));
        QVERIFY(TestSupport::waitFor(done, 30000));
        QCOMPARE(failureText(done), QString());
        QCOMPARE(m_factory->rowCount(), 0);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM order_screen_app WHERE uuid = 'a' AND deleted_at > 0 AND "
                              "updated_at = deleted_at"),
                 1);
        QCOMPARE(queued(), QStringList({"a order_screen_app"}));
        QTRY_COMPARE(up->openConnections(), 0);
        QCOMPARE(changed.size(), 1);

        load();
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM order_screen_app"), 0);
    }
};

QTEST_MAIN(TestOrderScreenAppFactory)
#include "tst_orderscreenappfactory.moc"
