#include "support/KegFixtures.h"
#include "support/MigratedPointDatabase.h"
#include "support/OrderFixtures.h"
#include "support/PointKeys.h"
#include "support/ReceiptFixtures.h"
#include "support/ShiftFixtures.h"
#include "support/TestSupport.h"

#include "env/AppEnv.h"
#include "repositories/EntityRepo.h"
#include "services/logic/LogicService.h"
#include "services/mqtt/MqttEntitiesUpdater.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <memory>

using TestSupport::MigratedPointDatabase;

// Changes of other terminals applied to a real migrated point database: the
// merge rules per table, the shifts taken over with their signals, the hand-on
// to the back office, and the split between the pool task and the GUI thread.
class TestMqttEntitiesUpdater : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<LogicService> m_logic;
    std::unique_ptr<MqttEntitiesUpdater> m_updater;

    static const inline QString kOrderUuid = OrderFixtures::makeOrder(1).uuid;
    static const inline QString kMain = QStringLiteral("tr-main");

    MigratedPointDatabase &db() { return *m_db; }

    // A peer's message; fromMain: the point's main terminal's, its word proven.
    bool apply(const QJsonObject &content, bool fromMain = false)
    {
        const VoidFuture done =
            m_updater->update(PointKeys::proven(fromMain ? kMain.mid(3) : QStringLiteral("bbbb"), content), fromMain);
        return QTest::qWaitFor([&] { return done.isFinished(); }, 30000);
    }

    template <typename Record>
    static void store(const Record &record)
    {
        EntityRepo::insertV2(record).waitForFinished();
    }

    QString text(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(db().db());
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec() || !query.next())
            return QStringLiteral("<none>");
        return query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString();
    }

    QString orderColumn(const QString &column)
    {
        return text(QStringLiteral("SELECT %1 FROM `order` WHERE uuid = ?").arg(column), {kOrderUuid});
    }

    static Shift general(int n, bool open)
    {
        Shift shift = ShiftFixtures::makeShift(n);
        shift.set_type(Shift::GENERAL_TYPE);
        shift.set_parent_uuid(QString());
        shift.set_user_id(0);
        shift.set_closed_at(open ? 0 : 1700090000 + n);
        return shift;
    }

    static QJsonObject content(const QString &table, const QJsonArray &rows) { return {{table, rows}}; }

    // An order taken in the shift has reached this terminal: it vouches for a shift heard from a peer.
    // A received change of the fixture order; the table demands its shift.
    static QJsonObject orderChange(qint64 updatedAt, const QJsonObject &values)
    {
        QJsonObject row = values;
        row.insert("uuid", kOrderUuid);
        row.insert("shift_uuid", OrderFixtures::makeOrder(1).shift_uuid);
        row.insert("created_at", 1700000001);
        row.insert("updated_at", updatedAt);
        return row;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_env->modelsLoading = false;
        m_logic = std::make_unique<LogicService>(m_env.get());
        m_updater = std::make_unique<MqttEntitiesUpdater>(m_env.get(), m_logic.get());
    }

    void cleanup()
    {
        m_updater.reset();
        TestSupport::settlePoolWork();
        m_logic.reset();
        m_env.reset();
        m_db.reset();
    }

    // The common rule on orders: a missing row is taken as received, an equal
    // or newer one is merged over the local row, an older one is not written.
    void commonRule_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<qint64>("receivedUpdatedAt");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("updatedAt");

        const Order order = OrderFixtures::makeOrder(1);
        const QString localGuests = QString::number(order.number_guests);
        QTest::newRow("missing") << false << qint64(1800000000) << "Новый" << "<null>" << "1800000000";
        QTest::newRow("equal") << true << order.updated_at << "Новый" << localGuests
                               << QString::number(order.updated_at);
        QTest::newRow("newer") << true << order.updated_at + 5 << "Новый" << localGuests
                               << QString::number(order.updated_at + 5);
        QTest::newRow("older") << true << order.updated_at - 5 << order.comment << localGuests
                               << QString::number(order.updated_at);
    }

    void commonRule()
    {
        QFETCH(bool, local);
        QFETCH(qint64, receivedUpdatedAt);
        if (local)
            store(OrderFixtures::makeOrder(1));
        QVERIFY(apply(content("order", {orderChange(receivedUpdatedAt, {{"comment", "Новый"}})})));
        QTEST(orderColumn("comment"), "comment");
        QTEST(orderColumn("number_guests"), "guests");
        QTEST(orderColumn("updated_at"), "updatedAt");
    }

    // Rows without a uuid, keys outside the table list and empty arrays write
    // and signal nothing.
    void ignoresWhatItCannotApply()
    {
        QSignalSpy http(m_updater.get(), &MqttEntitiesUpdater::needHttpSync);
        m_env->generalShift.set(general(1, true));
        QSignalSpy env(m_env.get(), &AppEnv::updateEnvEntity);
        const QJsonObject message{{"order", QJsonArray{QJsonObject{{"comment", "без ключа"}, {"updated_at", 5}}}},
                                  {"receipt_item", QJsonArray{}},
                                  {"menu", QJsonArray{QJsonObject{{"id", 1}, {"uuid", "m"}}}}};
        QVERIFY(apply(message));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM `order`")), 0);
        // Nothing written, nothing passed on to the back office, nothing read again.
        QCOMPARE(http.size(), 0);
        QCOMPARE(env.size(), 0);
    }

    // Two messages about one order, queued back to back, end as the second says.
    void messagesApplyInArrivalOrder()
    {
        QList<VoidFuture> done;
        for (int n = 1; n <= 6; ++n) {
            const QJsonObject row =
                orderChange(1700000100 + n, {{"comment", QStringLiteral("правка %1").arg(n)}, {"number_guests", n}});
            done.append(m_updater->update(PointKeys::proven(QStringLiteral("bbbb"), content("order", {row}))));
        }
        QVERIFY(QTest::qWaitFor([&] { return done.last().isFinished(); }, 30000));
        for (const VoidFuture &future : done)
            QVERIFY(future.isFinished());
        QCOMPARE(orderColumn("comment"), QStringLiteral("правка 6"));
        QCOMPARE(orderColumn("number_guests"), QStringLiteral("6"));
    }

    // Orders and receipt items go on to the back office as written here: rows
    // that could not be written are not passed on; the other tables are not
    // handed on.
    void handsOrdersAndItemsOn()
    {
        QVERIFY(db().exec(QStringLiteral("DROP TABLE receipt_item")));
        QSignalSpy http(m_updater.get(), &MqttEntitiesUpdater::needHttpSync);
        m_env->generalShift.set(general(1, true));
        QSignalSpy env(m_env.get(), &AppEnv::updateEnvEntity);
        const QJsonArray orders{orderChange(7, {{"comment", "x"}})};
        const QJsonArray items{ReceiptFixtures::makeItem(1).changedToJson()};
        const QJsonArray receipts{ReceiptFixtures::makeReceipt(1).changedToJson()};
        QVERIFY(apply({{"receipt_item", items}, {"receipt", receipts}, {"order", orders}}));

        QCOMPARE(http.size(), 1);
        QCOMPARE(http.at(0).at(0).toJsonObject(), QJsonObject({{"order", orders}}));
        QCOMPARE(http.at(0).at(1).toString(), QStringLiteral("order"));
        QCOMPARE(env.size(), 1);
        QCOMPARE(env.first().at(0).toString(), QStringLiteral("order"));
        // The failed table did not stop the others.
        QVERIFY(db().has(QStringLiteral("order"), QStringLiteral("uuid"), kOrderUuid));
        QVERIFY(db().has(QStringLiteral("receipt"), QStringLiteral("uuid"), ReceiptFixtures::makeReceipt(1).uuid));
    }

    // The tables whose rows changed something are told once the message is committed, in the
    // order written, as the exchange tells its own; a message heard again tells nothing.
    void changedTablesAreTold()
    {
        QStringList told;
        connect(m_updater.get(), &MqttEntitiesUpdater::tableWritten, this, [&](const QString &table) {
            // Told after the commit: a reader finds the rows.
            QVERIFY(db().has(table, QStringLiteral("uuid"),
                             table == QLatin1String("order") ? kOrderUuid : ReceiptFixtures::makeReceipt(1).uuid));
            told << table;
        });
        const QJsonObject message{{"receipt", QJsonArray{ReceiptFixtures::makeReceipt(1).changedToJson()}},
                                  {"order", QJsonArray{orderChange(7, {{"comment", "x"}})}}};
        QVERIFY(apply(message));
        QCOMPARE(told, QStringList({"order", "receipt"}));
        told.clear();
        QVERIFY(apply(message));
        QCOMPARE(told, QStringList());
    }

    // Each table's writer: plain records whole, keg views reset on the GUI thread.
    void writesEveryTable()
    {
        Client client;
        client.uuid = TestSupport::fixtureUuid('c', 1);
        client.id = 11;
        client.firstname = QStringLiteral("Анна");
        client.updated_at = 1700000000;
        const ShiftTransaction transaction = ShiftFixtures::makeTransaction(1);
        const Keg keg = KegFixtures::makeKeg(1);
        const KegAction action = KegFixtures::makeKegAction(1);
        const ReceiptPayment payment = ReceiptFixtures::makePayment(1);

        QThread *gui = QThread::currentThread();
        QList<QThread *> resetThreads;
        connect(&m_env->kegModel, &KegModel::modelReset, this, [&] { resetThreads.append(QThread::currentThread()); },
                Qt::DirectConnection);
        // "keg" ahead of "client" in the message changes nothing.
        QVERIFY(apply({{"keg_action", QJsonArray{action.toJson()}},
                       {"keg", QJsonArray{keg.toJson()}},
                       {"shift_transaction", QJsonArray{transaction.toJson()}},
                       {"receipt_payment", QJsonArray{payment.changedToJson()}},
                       {"client", QJsonArray{client.toJson()}}}));
        QVERIFY(db().has(QStringLiteral("client"), QStringLiteral("uuid"), client.uuid));
        QVERIFY(db().has(QStringLiteral("shift_transaction"), QStringLiteral("uuid"), transaction.uuid));
        QVERIFY(db().has(QStringLiteral("keg"), QStringLiteral("uuid"), keg.uuid));
        QVERIFY(db().has(QStringLiteral("keg_action"), QStringLiteral("uuid"), action.uuid));
        QVERIFY(db().has(QStringLiteral("receipt_payment"), QStringLiteral("uuid"), payment.uuid));
        QCOMPARE(resetThreads, QList<QThread *>{gui});
        // The client list follows on the GUI thread.
        QTRY_COMPARE(m_env->clientModel.byUuid(client.uuid).firstname, QStringLiteral("Анна"));
    }

    // A modifier line follows the common rule over the stored line, removed
    // or not: an older one is not written, an equal or newer one is merged
    // over it (what it does not carry stays), an unknown one is taken as
    // received, what it lacks at the schema's default as from the back office.
    void recipeChangeRule_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("deletedAt");

        const ReceiptItemRecipeChange line = ReceiptFixtures::makeRecipeChange(1);
        const QString deleted = QString::number(line.deleted_at);
        QTest::newRow("older, live line") << false << qint64(-50) << "2.5" << "<null>";
        QTest::newRow("equal, live line") << false << qint64(0) << "4" << "<null>";
        QTest::newRow("newer, live line") << false << qint64(50) << "4" << "<null>";
        // An earlier version of a removed line heard again leaves it removed.
        QTest::newRow("older, removed line") << true << qint64(-50) << "2.5" << deleted;
        QTest::newRow("newer, removed line") << true << qint64(50) << "4" << "<null>";
    }
    void recipeChangeRule()
    {
        QFETCH(bool, removed);
        QFETCH(qint64, age);
        ReceiptItemRecipeChange stored = ReceiptFixtures::makeRecipeChange(1);
        if (!removed)
            stored.set_deleted_at(0);
        store(ReceiptFixtures::makeItem(1));
        store(stored);
        const QJsonObject received{{"uuid", stored.uuid},
                                   {"receipt_item_uuid", stored.receipt_item_uuid},
                                   {"updated_at", stored.updated_at + age},
                                   {"quantity", 4.0},
                                   {"deleted_at", QJsonValue::Null}};
        const QString fresh = TestSupport::fixtureUuid('m', 2);
        const QJsonObject unknown{{"uuid", fresh}, {"receipt_item_uuid", stored.receipt_item_uuid}, {"quantity", 1.5}};
        QVERIFY(apply(content("receipt_item_recipe_change", {received, unknown})));

        const QString table = QStringLiteral("SELECT %1 FROM receipt_item_recipe_change WHERE uuid = ?");
        QTEST(text(table.arg("quantity"), {stored.uuid}), "quantity");
        QTEST(text(table.arg("deleted_at"), {stored.uuid}), "deletedAt");
        QCOMPARE(text(table.arg("price"), {stored.uuid}), QString::number(stored.price));
        QCOMPARE(text(table.arg("quantity"), {fresh}), QStringLiteral("1.5"));
        QCOMPARE(text(table.arg("price"), {fresh}), QStringLiteral("<null>"));
    }

    // A keg action follows the common rule too, and the keg's used volume is
    // the sum of its live pours whatever was written: an earlier version of a
    // cleared pour brings it back neither in the table nor in the volume.
    void kegActionRule_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("storedRemoved");
        QTest::addColumn<bool>("receivedRemoved");
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<double>("used");

        QTest::newRow("unknown pour") << false << false << false << qint64(0) << false << 0.5;
        QTest::newRow("cleared pour, its earlier version") << true << true << false << qint64(-50) << true << 0.0;
        QTest::newRow("cleared pour, same time") << true << true << false << qint64(0) << false << 0.5;
        QTest::newRow("cleared pour, poured again later") << true << true << false << qint64(50) << false << 0.5;
        QTest::newRow("live pour, cleared later") << true << false << true << qint64(50) << true << 0.0;
        QTest::newRow("live pour, an earlier clearing") << true << false << true << qint64(-50) << false << 0.5;
    }
    void kegActionRule()
    {
        QFETCH(bool, stored);
        QFETCH(bool, storedRemoved);
        QFETCH(bool, receivedRemoved);
        QFETCH(qint64, age);
        KegAction pour = KegFixtures::makeKegAction(1);
        // A keg that carried nothing in: its used volume is its pours here.
        Keg keg = KegFixtures::makeKeg(1);
        keg.used_quantity = 0;
        EntityRepo::insert(static_cast<const SyncEntity *>(&keg)).waitForFinished();
        if (stored) {
            KegAction local = pour;
            local.deleted_at = storedRemoved ? local.updated_at : 0;
            EntityRepo::insert(static_cast<const SyncEntity *>(&local)).waitForFinished();
        }
        KegAction received = pour;
        received.updated_at += age;
        received.deleted_at = receivedRemoved ? received.updated_at : 0;
        QVERIFY(apply(content("keg_action", {received.toJson()})));

        const QString deletedAt =
            text(QStringLiteral("SELECT ifnull(deleted_at, 0) FROM keg_action WHERE uuid = ?"), {pour.uuid});
        QTEST(deletedAt != QStringLiteral("0"), "removed");
        QTEST(text(QStringLiteral("SELECT used_quantity FROM keg WHERE uuid = ?"), {pour.keg_uuid}).toDouble(), "used");
    }

    // A pour on the other terminal travels with its keg row, stamped in the
    // pour's second (or later): heard in one message or two, in either order,
    // the pour counts once.
    void aHeardPourCountsOnce_data()
    {
        QTest::addColumn<bool>("oneMessage");
        QTest::addColumn<bool>("kegFirst");
        QTest::addColumn<qint64>("kegLater");
        QTest::newRow("one message") << true << true << qint64(0);
        QTest::newRow("the keg row first, the pour's second") << false << true << qint64(0);
        QTest::newRow("the keg row first, a second later") << false << true << qint64(1);
        QTest::newRow("the pour first") << false << false << qint64(0);
    }
    void aHeardPourCountsOnce()
    {
        QFETCH(bool, oneMessage);
        QFETCH(bool, kegFirst);
        QFETCH(qint64, kegLater);
        Keg keg = KegFixtures::makeKeg(1);
        keg.used_quantity = 0;
        EntityRepo::insert(static_cast<const SyncEntity *>(&keg)).waitForFinished();
        KegAction pour = KegFixtures::makeKegAction(1);
        pour.quantity = 0.4;
        pour.created_at = pour.updated_at = keg.updated_at + 500;
        Keg poured = keg;
        poured.used_quantity = 0.4;
        poured.updated_at = pour.created_at + kegLater;
        if (oneMessage) {
            QVERIFY(apply({{"keg", QJsonArray{poured.toJson()}}, {"keg_action", QJsonArray{pour.toJson()}}}));
        } else if (kegFirst) {
            QVERIFY(apply(content("keg", {poured.toJson()})));
            QVERIFY(apply(content("keg_action", {pour.toJson()})));
        } else {
            QVERIFY(apply(content("keg_action", {pour.toJson()})));
            QVERIFY(apply(content("keg", {poured.toJson()})));
        }
        QCOMPARE(text(QStringLiteral("SELECT used_quantity FROM keg WHERE uuid = ?"), {keg.uuid}).toDouble(), 0.4);
    }

    // A general shift opened on the main terminal becomes this terminal's, on
    // the GUI thread, with its signals; its closing comes the same way.
    void generalShiftOpenedAndClosedElsewhere_data()
    {
        QTest::addColumn<qint64>("closedLater");
        QTest::newRow("closed a minute later") << qint64(60);
        // The close's own stamp may be the opening's second: the shift is closed all the same.
        QTest::newRow("closed in the second it was last updated") << qint64(0);
    }
    void generalShiftOpenedAndClosedElsewhere()
    {
        QFETCH(qint64, closedLater);
        const Shift old = general(1, false);
        store(old);
        m_env->generalShift.set(old);
        QSignalSpy opened(m_updater.get(), &MqttEntitiesUpdater::generalShiftOpen);
        QSignalSpy closed(m_updater.get(), &MqttEntitiesUpdater::generealShiftClose);
        QSignalSpy envEntity(m_env.get(), &AppEnv::updateEnvEntity);
        QList<QThread *> setOn;
        connect(&m_env->generalShift, &PrivateEnvVariable::changed, this,
                [&] { setOn.append(QThread::currentThread()); }, Qt::DirectConnection);

        const Shift fresh = general(2, true);
        QVERIFY(apply(content("shift", {fresh.toJson()}), true));
        QCOMPARE(m_env->generalShift.value().uuid, fresh.uuid);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(closed.size(), 0);
        QCOMPARE(envEntity.size(), 1);
        QCOMPARE(envEntity.first().at(0).toString(), QStringLiteral("shift"));
        QCOMPARE(setOn, QList<QThread *>{QThread::currentThread()});

        // The closing carries only what changed; the rest of the row stays.
        const QJsonObject closing{{"uuid", fresh.uuid},
                                  {"created_at", fresh.created_at},
                                  {"updated_at", fresh.updated_at + closedLater},
                                  {"closed_at", 1700099999},
                                  {"closed_comment", "Закрыта на баре"}};
        QVERIFY(apply(content("shift", {closing}), true));
        QCOMPARE(closed.size(), 1);
        QCOMPARE(opened.size(), 1);
        const Shift now = m_env->generalShift.value();
        QCOMPARE(now.updated_at, fresh.updated_at + closedLater);
        QVERIFY(!now.isOpened());
        const QString row = QStringLiteral("SELECT %1 FROM shift WHERE uuid = ?");
        QCOMPARE(text(row.arg("closed_comment"), {fresh.uuid}), QStringLiteral("Закрыта на баре"));
        QCOMPARE(text(row.arg("created_comment"), {fresh.uuid}), fresh.created_comment);
        QCOMPARE(text(row.arg("number"), {fresh.uuid}), QString::number(fresh.number));
        QTRY_COMPARE(m_env->shiftModel.byUuid(fresh.uuid).closed_at, 1700099999);
    }

    // A second open general shift of the point, opened on the main terminal
    // while the two were apart, is stored but never takes the place of the
    // open one held here; heard with the held one's close, in either order, it
    // is taken.
    void aSecondOpenShiftNeverReplacesTheHeldOne_data()
    {
        QTest::addColumn<QString>("heard");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the other open shift alone") << "other" << false;
        QTest::newRow("the other, then the close of the held one") << "other,close" << true;
        QTest::newRow("the close of the held one, then the other") << "close,other" << true;
    }

    void aSecondOpenShiftNeverReplacesTheHeldOne()
    {
        QFETCH(QString, heard);
        QFETCH(bool, taken);
        const Shift held = general(1, true);
        store(held);
        m_env->generalShift.set(held);
        const Shift other = general(2, true);
        QJsonArray rows;
        for (const QString &row : heard.split(QLatin1Char(','))) {
            rows.append(row == QLatin1String("other") ? other.toJson()
                                                      : QJsonObject{{"uuid", held.uuid},
                                                                    {"created_at", held.created_at},
                                                                    {"updated_at", held.updated_at + 60},
                                                                    {"closed_at", held.updated_at + 60}});
        }
        QSignalSpy named(m_updater.get(), &MqttEntitiesUpdater::told);
        QVERIFY(apply(content("shift", rows), true));
        QCOMPARE(m_env->generalShift.value().uuid, taken ? other.uuid : held.uuid);
        // Both are named at once when they stay open side by side.
        QCOMPARE(named.size(), taken ? 0 : 1);
        if (!taken)
            QVERIFY(named.first().first().toString().startsWith(QStringLiteral("На точке открыты две общие смены: №")));
        QVERIFY(m_env->generalShift.value().isOpened());
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM shift WHERE uuid = ?"), {other.uuid}), QStringLiteral("1"));
    }

    // A general shift heard from a peer is written only when plausible: no
    // time of it ahead of this clock beyond the skew, and, unknown here, the
    // point's main terminal's word. A made-up shift never becomes a row, so it neither
    // replaces the held one, nor is named beside it, nor is joined.
    void heardShiftsArePlausible_data()
    {
        QTest::addColumn<bool>("heldOpen");
        QTest::addColumn<qint64>("openedFromNow");
        QTest::addColumn<bool>("fromMain");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("named");
        QTest::newRow("opened two days ahead, none open here") << false << qint64(2 * 86400) << true << false << false << false;
        QTest::newRow("opened two days ahead of the held one") << true << qint64(2 * 86400) << true << false << false << false;
        QTest::newRow("ten minutes before the held one, from a peer") << true << qint64(-4200) << false << false << false << false;
        QTest::newRow("ten minutes before the held one, from the main terminal") << true << qint64(-4200) << true << true << false << true;
        QTest::newRow("in the morning, from a peer") << false << qint64(-60) << false << false << false << false;
        QTest::newRow("in the morning, from the main terminal") << false << qint64(-60) << true << true << true << false;
        QTest::newRow("two minutes ahead, within the skew") << false << qint64(120) << true << true << true << false;
    }

    void heardShiftsArePlausible()
    {
        QFETCH(bool, heldOpen);
        QFETCH(qint64, openedFromNow);
        QFETCH(bool, fromMain);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        Shift held = general(1, heldOpen);
        held.set_created_at(now - 3600);
        held.set_updated_at(heldOpen ? now - 3600 : now - 1800);
        if (!heldOpen)
            held.set_closed_at(now - 1800);
        store(held);
        m_env->generalShift.set(held);
        Shift heard = general(2, true);
        heard.set_created_at(now + openedFromNow);
        heard.set_updated_at(now + openedFromNow);
        QSignalSpy named(m_updater.get(), &MqttEntitiesUpdater::told);

        QVERIFY(apply(content("shift", {heard.toJson()}), fromMain));
        QTEST(db().has(QStringLiteral("shift"), QStringLiteral("uuid"), heard.uuid), "written");
        QTEST(m_env->generalShift.value().uuid == heard.uuid, "taken");
        QTEST(!named.isEmpty(), "named");
    }

    // The held shift's close stamped a day ahead of the clock closes nothing.
    void aCloseAheadOfTheClockClosesNothing()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        Shift held = general(1, true);
        held.set_created_at(now - 3600);
        held.set_updated_at(now - 3600);
        store(held);
        m_env->generalShift.set(held);
        QSignalSpy closed(m_updater.get(), &MqttEntitiesUpdater::generealShiftClose);
        QJsonObject close = held.toJson();
        close.insert("updated_at", now + 86400);
        close.insert("closed_at", now + 86400);
        QVERIFY(apply(content("shift", {close})));
        QVERIFY(m_env->generalShift.value().isOpened());
        QCOMPARE(text(QStringLiteral("SELECT ifnull(closed_at, 0) FROM shift WHERE uuid = ?"), {held.uuid}), "0");
        QCOMPARE(closed.size(), 0);
    }

    // Which received shifts are written, and over what.
    void shiftRule_data()
    {
        QTest::addColumn<bool>("currentOpen");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("createdComment");
        QTest::addColumn<QString>("closedComment");

        // An older general shift, known here, while the current one is open: not written.
        QTest::newRow("other general, current open") << true << "other" << "Открыл Иван" << "Сдал кассу";
        // The same while the current one is closed: merged over its own row,
        // so the columns the message does not carry keep their values.
        QTest::newRow("other general, current closed") << false << "other" << "Открыл Иван" << "Поправка";
        // A personal shift known here: merged over its row.
        QTest::newRow("personal") << true << "personal" << "Открыл Иван" << "Поправка";
    }

    void shiftRule()
    {
        QFETCH(bool, currentOpen);
        QFETCH(QString, target);
        const Shift current = general(3, currentOpen);
        const Shift other = general(4, false);
        const Shift personal = ShiftFixtures::makeShift(5);
        for (const Shift &shift : {current, other, personal})
            store(shift);
        m_env->generalShift.set(current);
        const Shift &changed = target == QLatin1String("other") ? other : personal;
        const QJsonObject received{{"uuid", changed.uuid},
                                   {"type", changed.type},
                                   {"created_at", changed.created_at},
                                   {"updated_at", changed.updated_at + 10},
                                   {"closed_comment", "Поправка"}};
        QVERIFY(apply(content("shift", {received})));
        const QString row = QStringLiteral("SELECT %1 FROM shift WHERE uuid = ?");
        QTEST(text(row.arg("created_comment"), {changed.uuid}), "createdComment");
        QTEST(text(row.arg("closed_comment"), {changed.uuid}), "closedComment");
        QCOMPARE(text(row.arg("number"), {changed.uuid}), QString::number(changed.number));
    }

    // A shift closed here, heard again as it was when opened (or closed
    // earlier elsewhere), keeps its close; a later change is taken.
    void olderShiftChangesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("heardOpen");
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("closedComment");

        QTest::newRow("general, its opening again") << "general" << true << qint64(-60) << false << "Сдал кассу";
        QTest::newRow("personal, its opening again") << "personal" << true << qint64(-60) << false << "Сдал кассу";
        // Closed on two terminals: the later close stays on both.
        QTest::newRow("general, closed earlier elsewhere") << "general" << false << qint64(-60) << false << "Сдал кассу";
        QTest::newRow("general, closed later elsewhere") << "general" << false << qint64(60) << false << "Поправка";
        QTest::newRow("general, reopened later") << "general" << true << qint64(60) << true << "Поправка";
        QTest::newRow("personal, reopened later") << "personal" << true << qint64(60) << true << "Поправка";
    }
    void olderShiftChangesNothing()
    {
        QFETCH(QString, target);
        QFETCH(bool, heardOpen);
        QFETCH(qint64, age);
        QFETCH(bool, open);
        Shift closed = target == QLatin1String("general") ? general(9, false) : ShiftFixtures::makeShift(9);
        closed.set_closed_comment(QStringLiteral("Сдал кассу"));
        store(closed);
        EnvVariable<Shift> &variable = target == QLatin1String("general") ? m_env->generalShift : m_env->personalShift;
        variable.set(closed);
        QSignalSpy opened(m_updater.get(), &MqttEntitiesUpdater::generalShiftOpen);

        QJsonObject heard = closed.toJson();
        heard.insert(QStringLiteral("closed_at"), heardOpen ? 0 : closed.closed_at - 30);
        heard.insert(QStringLiteral("closed_comment"), QStringLiteral("Поправка"));
        heard.insert(QStringLiteral("updated_at"), closed.updated_at + age);
        QVERIFY(apply(content("shift", {heard})));

        const QString row = QStringLiteral("SELECT %1 FROM shift WHERE uuid = ?");
        QCOMPARE(text(row.arg("ifnull(closed_at, 0) = 0"), {closed.uuid}), open ? QStringLiteral("1") : QStringLiteral("0"));
        QTEST(text(row.arg("closed_comment"), {closed.uuid}), "closedComment");
        QCOMPARE(variable.value().isOpened(), open);
        QCOMPARE(opened.size(), open && target == QLatin1String("general") ? 1 : 0);
    }

    // A personal shift of another user is written but is not this terminal's.
    void personalShiftOfAnotherUser()
    {
        Shift mine = ShiftFixtures::makeShift(6);
        mine.set_closed_at(0);
        store(mine);
        m_env->personalShift.set(mine);
        Shift theirs = ShiftFixtures::makeShift(7);
        theirs.set_user_id(99);
        QVERIFY(apply(content("shift", {theirs.toJson()})));
        QVERIFY(db().has(QStringLiteral("shift"), QStringLiteral("uuid"), theirs.uuid));
        QCOMPARE(m_env->personalShift.value().uuid, mine.uuid);

        // A change of the terminal's own personal shift replaces it.
        QJsonObject update = mine.toJson();
        update.insert(QStringLiteral("updated_at"), mine.updated_at + 1);
        QVERIFY(apply(content("shift", {update})));
        QCOMPARE(m_env->personalShift.value().updated_at, mine.updated_at + 1);
    }

    // The task writes without the GUI thread: the rows are in the table while
    // this thread runs no events; the environment and signals follow once it does.
    void taskNeverWaitsForGuiThread()
    {
        // Nothing else of the fixture on the pool: waiting for it below waits for the task alone.
        QVERIFY(TestSupport::settlePoolWork());
        QSignalSpy opened(m_updater.get(), &MqttEntitiesUpdater::generalShiftOpen);
        const Shift fresh = general(8, true);
        const VoidFuture done = m_updater->update(
            PointKeys::proven(kMain.mid(3), {{"shift", QJsonArray{fresh.toJson()}},
                                             {"order", QJsonArray{orderChange(3, {{"comment", "c"}})}}}),
            true);
        // Waited for without running this thread's events: the task ends without them.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QVERIFY(db().has(QStringLiteral("order"), QStringLiteral("uuid"), kOrderUuid));
        QVERIFY(db().has(QStringLiteral("shift"), QStringLiteral("uuid"), fresh.uuid));
        QVERIFY(!done.isFinished());
        QVERIFY(m_env->generalShift.value().uuid.isEmpty());
        QCOMPARE(opened.size(), 0);
        QTRY_VERIFY(done.isFinished());
        QCOMPARE(m_env->generalShift.value().uuid, fresh.uuid);
        QCOMPARE(opened.size(), 1);
    }

    // Messages whose step here has not run when the updater goes (its service going with the
    // core, the first one's rows written, the loop that would follow them up ended) end
    // cancelled: what waits on them does not run, as the service's own step (counting the
    // sender's writes in a table already destroyed) did at a terminal's quit.
    void messagesLeftAtItsEndAreCancelled()
    {
        QVERIFY(TestSupport::settlePoolWork());
        QList<VoidFuture> done;
        for (int n = 1; n <= 2; ++n)
            done.append(m_updater->update(PointKeys::proven(QStringLiteral("bbbb"),
                                                            content("order", {orderChange(1700000100 + n, {})}))));
        QObject waiter;
        int followed = 0;
        for (VoidFuture future : std::as_const(done))
            future.then(&waiter, [&followed] { ++followed; });
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        m_updater.reset();
        QCoreApplication::processEvents();
        QCOMPARE(followed, 0);
        for (const VoidFuture &future : std::as_const(done)) {
            QVERIFY(future.isFinished());
            QVERIFY(future.isCanceled());
        }
    }
};

QTEST_GUILESS_MAIN(TestMqttEntitiesUpdater)
#include "tst_mqttentitiesupdater.moc"
