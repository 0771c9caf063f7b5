#include "support/QueuedTurns.h"
#include "models/KegModel.h"
#include "models/SyncModel.h"
#include "queries/TapLogic.h"
#include "services/logic/LogicService.h"
#include "services/mqtt/MqttEntitiesUpdater.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "support/ItemFlowTestCase.h"
#include "support/MosquittoBroker.h"
#include "support/PointBroker.h"
#include "support/PointKeys.h"
#include "support/PointFiles.h"
#include "support/SyncDbBackOffice.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

// The keg flows on a real point database: what each writes and queues, in
// which order, what it answers and refuses, that the keg lists hear of a
// change once and only after its commit, and that a failed write leaves
// nothing behind, not even a change for the other terminals.
class TestKegFlows : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static constexpr qint64 kDay = 1767225600; // a local midnight, as the dialog sends days

    bool addTap(int id, const QString &name)
    {
        return insert(QStringLiteral("tap"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("created_at"), 1700000000}});
    }

    // The names of the queued changes, oldest first.
    QStringList queuedNames() const { return rows(QStringLiteral("SELECT name FROM sync ORDER BY rowid")); }

    QString kegColumns(const QString &uuid, const QString &columns) const
    {
        return rows(QStringLiteral("SELECT %1 FROM keg WHERE uuid = '%2'").arg(columns, uuid)).join(QLatin1Char('\n'));
    }

    // keg, keg_action and sync as they stand.
    QString snapshot() const
    {
        return (rows(QStringLiteral("SELECT * FROM keg ORDER BY uuid")) + QStringList{QStringLiteral("--")}
                + rows(QStringLiteral("SELECT * FROM keg_action ORDER BY uuid")) + QStringList{QStringLiteral("--")}
                + rows(QStringLiteral("SELECT name, entity_uuid, body FROM sync ORDER BY rowid")))
            .join(QLatin1Char('\n'));
    }

    // Two taps, tap 1 carrying keg "k-1" (30 l, 10.5 used, opened), keg "k-2" in store.
    bool addCellar()
    {
        return addTap(1, QStringLiteral("Кран 'первый'")) && addTap(2, QStringLiteral("Кран второй"))
            && addTap(7, QStringLiteral("Кран семь"))
            && addKeg(QStringLiteral("k-1"), 30, 10.5,
                      {{QStringLiteral("tap_id"), 1},
                       {QStringLiteral("opened_at"), 1700000000},
                       {QStringLiteral("rotted_at"), 1800000000},
                       {QStringLiteral("created_by"), 3},
                       {QStringLiteral("created_at"), 1690000000}})
            && addKeg(QStringLiteral("k-2"), 20, 0, {{QStringLiteral("created_by"), 3}});
    }

    // The pool's work from here on runs on one thread: idle threads are let
    // go first, since the pool hands a task to whichever of them waited longest.
    [[nodiscard]] auto onePoolThread()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        TestSupport::settlePoolWork();
        pool->waitForDone();
        pool->setMaxThreadCount(1);
        return qScopeGuard([pool, threads] { pool->setMaxThreadCount(threads); });
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        QVERIFY(addCellar());
    }
    void cleanup() { drop(); }

    void createKeg_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QStringList>("tables");

        const QJsonObject base{{"menu_id", int(Beer)}, {"quantity", 20.5}, {"produced_at", 1690000000},
                               {"expired_at", kDay}, {"rotted_at", 0}, {"opened_at", 1234},
                               {"markcode", "010460\u001d93ab"}, {"rr_status", "success"}, {"rr_description", "ok"}};
        auto with = [&base](const QJsonObject &more) {
            QJsonObject args = base;
            for (auto it = more.begin(); it != more.end(); ++it)
                args.insert(it.key(), it.value());
            return args;
        };
        QTest::newRow("in store") << base << QStringList{} << QStringList{"keg"};
        QTest::newRow("tap 0 is no tap") << with({{"tap_id", 0}}) << QStringList{} << QStringList{"keg"};
        QTest::newRow("on a free tap") << with({{"tap_id", "2"}, {"rotted_at", kDay + 86400}}) << QStringList{}
                                       << QStringList{"keg_action", "keg"};
        QTest::newRow("tap checks first") << with({{"tap_id", "9"}, {"menu_id", int(Dish)}})
                                          << QStringList{"Кран не найден", ""} << QStringList{};
        QTest::newRow("tap taken") << with({{"tap_id", "1"}}) << QStringList{"К крану уже подключена кега", ""}
                                   << QStringList{};
        QTest::newRow("menu 0") << with({{"menu_id", 0}}) << QStringList{"Номенклатура не найден", ""} << QStringList{};
        QTest::newRow("not a keg") << with({{"menu_id", int(Dish)}})
                                   << QStringList{"Номенклатура не является кегой", ""} << QStringList{};
    }
    void createKeg()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, answer);
        QFETCH(QStringList, tables);
        const QString before = snapshot();
        QSignalSpy resets(&env().kegModel, &KegModel::modelReset);

        const qint64 from = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_keg_flow"), args)), answer);
        QCOMPARE(queuedNames(), tables);
        if (!answer.isEmpty()) {
            QCOMPARE(snapshot(), before);
            QCOMPARE(resets.size(), 0);
            return;
        }
        QCOMPARE(resets.size(), 1);
        const QString uuid = scalar(QStringLiteral("SELECT uuid FROM keg WHERE uuid NOT IN ('k-1', 'k-2')")).toString();
        QVERIFY(!uuid.isEmpty());
        QVERIFY(!uuid.startsWith(QLatin1Char('{')));
        const bool onTap = !args.value(QStringLiteral("tap_id")).toString().isEmpty();
        const qint64 created = scalar(QStringLiteral("SELECT created_at FROM keg WHERE uuid = ?"), {uuid}).toLongLong();
        QVERIFY(created >= from && created <= QDateTime::currentSecsSinceEpoch());
        const qint64 rotted = args.value(QStringLiteral("rotted_at")).toInteger();
        QCOMPARE(kegColumns(uuid, QStringLiteral("IFNULL(id, 0), menu_id, nomenclature_id, quantity, used_quantity, "
                                                 "IFNULL(tap_id, ''), markcode, rr_status, rr_description, "
                                                 "produced_at, IFNULL(opened_at, 0), expired_at, "
                                                 "IFNULL(rotted_at, 0), created_by, "
                                                 "updated_at, IFNULL(deleted_at, 0)")),
                 QStringLiteral("0|%1|2|20.5|0|%2|010460\u001d93ab|success|ok|1690000000|%3|%4|%5|%6|%7|0")
                     .arg(int(Beer))
                     .arg(onTap ? QStringLiteral("2") : QString())
                     .arg(onTap ? created : 0)
                     .arg(kDay + 86399)
                     .arg(rotted ? rotted + 86399 : 0)
                     .arg(kUserId)
                     .arg(created));
        if (onTap) {
            QCOMPARE(rows(QStringLiteral("SELECT keg_uuid, type, quantity, IFNULL(receipt_item_uuid, ''), tap_id, "
                                         "created_by, created_at, updated_at FROM keg_action")),
                     QStringList{QStringLiteral("%1|attach|0||2|%2|%3|%3").arg(uuid).arg(kUserId).arg(created)});
            QCOMPARE(TapLogic(QStringLiteral("2")).keg().result().uuid, uuid);
        } else {
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM keg_action")).toInt(), 0);
        }
        // The queued keg is the stored one, whole.
        QCOMPARE(queued(QStringLiteral("keg")).value(0).value(QStringLiteral("uuid")).toString(), uuid);
    }

    // A tap whose only keg was deleted is free again for a new keg.
    void createOnTapOfDeletedKeg()
    {
        QVERIFY(exec(QStringLiteral("UPDATE keg SET deleted_at = 1700000500 WHERE uuid = 'k-1'")));
        const QJsonObject args{{"menu_id", int(Beer)}, {"quantity", 30}, {"tap_id", "1"}};
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_keg_flow"), args)), QStringList{});
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM keg WHERE tap_id = 1")).toInt(), 2);
    }

    void editKeg_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("answer");
        // menu_id, nomenclature_id, quantity, used, tap, markcode, rr, produced, opened, expired, rotted, by, deleted
        QTest::addColumn<QString>("stored");

        const QJsonObject dialog{{"keg_uuid", "k-1"}, {"menu_id", int(Beer)}, {"quantity", 50}, {"tap_id", "1"},
                                 {"produced_at", 1690000000}, {"opened_at", 1700000000}, {"expired_at", kDay},
                                 {"rotted_at", 0}};
        auto with = [&dialog](const QJsonObject &more) {
            QJsonObject args = dialog;
            for (auto it = more.begin(); it != more.end(); ++it)
                args.insert(it.key(), it.value());
            return args;
        };
        const QString kept = QStringLiteral("0104600000000000215kegcode|success|ok");
        QTest::newRow("marking kept when not sent")
            << dialog << QStringList{}
            << QStringLiteral("11|2|50|10.5|1|%1|1690000000|1700000000|%2|0|7|0").arg(kept).arg(kDay + 86399);
        QTest::newRow("marking sent")
            << with({{"markcode", "new"}, {"rr_status", "blocked"}, {"rr_description", ""}}) << QStringList{}
            << QStringLiteral("11|2|50|10.5|1|new|blocked||1690000000|1700000000|%1|0|7|0").arg(kDay + 86399);
        QTest::newRow("tap 0 takes it off, opened as sent")
            << with({{"tap_id", 0}, {"opened_at", 0}, {"expired_at", 0}, {"rotted_at", kDay}}) << QStringList{}
            << QStringLiteral("11|2|50|10.5||%1|1690000000|0|0|%2|7|0").arg(kept).arg(kDay + 86399);
        QTest::newRow("unknown dish stored as sent")
            << with({{"menu_id", 404}}) << QStringList{}
            << QStringLiteral("404|0|50|10.5|1|%1|1690000000|1700000000|%2|0|7|0").arg(kept).arg(kDay + 86399);
        QTest::newRow("to a free tap") << with({{"tap_id", "2"}}) << QStringList{}
                                       << QStringLiteral("11|2|50|10.5|2|%1|1690000000|1700000000|%2|0|7|0")
                                              .arg(kept)
                                              .arg(kDay + 86399);
        QTest::newRow("no such keg") << with({{"keg_uuid", "k-9"}}) << QStringList{"Кега не найдена", ""}
                                     << QString();
        QTest::newRow("no keg named") << QJsonObject{{"menu_id", int(Beer)}} << QStringList{"Кега не найдена", ""}
                                      << QString();
    }
    void editKeg()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, answer);
        QFETCH(QString, stored);
        logIn(7);
        const QString before = snapshot();
        QSignalSpy resets(&env().kegModel, &KegModel::modelReset);

        QCOMPARE(answerTexts(dispatch(QStringLiteral("edit_keg_flow"), args)), answer);
        if (!answer.isEmpty()) {
            QCOMPARE(snapshot(), before);
            QCOMPARE(resets.size(), 0);
            return;
        }
        QCOMPARE(resets.size(), 1);
        QCOMPARE(kegColumns(QStringLiteral("k-1"),
                            QStringLiteral("menu_id, nomenclature_id, quantity, used_quantity, IFNULL(tap_id, ''), "
                                           "markcode, rr_status, IFNULL(rr_description, ''), produced_at, "
                                           "IFNULL(opened_at, 0), IFNULL(expired_at, 0), IFNULL(rotted_at, 0), "
                                           "created_by, IFNULL(deleted_at, 0)")),
                 stored);
        QCOMPARE(scalar(QStringLiteral("SELECT created_at FROM keg WHERE uuid = 'k-1'")).toLongLong(), 1690000000);
        QVERIFY(scalar(QStringLiteral("SELECT updated_at FROM keg WHERE uuid = 'k-1'")).toLongLong() > 1700000000);
        // An edit journals nothing, whatever the tap.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM keg_action")).toInt(), 0);
        QCOMPARE(queuedNames(), QStringList{QStringLiteral("keg")});
    }

    // A tap pours from one live keg: neither an edit nor an attach puts a
    // second one on it; a deleted keg no longer holds it.
    void oneLiveKegPerTap_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<bool>("deletedFirst");
        QTest::addColumn<QStringList>("answer");
        QTest::newRow("edit onto a taken tap") << "edit_keg_flow" << false
                                               << QStringList{"К крану уже подключена кега", ""};
        QTest::newRow("attach to a taken tap") << "attach_keg_flow" << false
                                               << QStringList{"К крану уже подключена кега", ""};
        QTest::newRow("edit onto the tap of a deleted keg") << "edit_keg_flow" << true << QStringList{};
        QTest::newRow("attach to the tap of a deleted keg") << "attach_keg_flow" << true << QStringList{};
    }
    void oneLiveKegPerTap()
    {
        QFETCH(QString, flow);
        QFETCH(bool, deletedFirst);
        QFETCH(QStringList, answer);
        if (deletedFirst)
            QVERIFY(exec(QStringLiteral("UPDATE keg SET deleted_at = 1700000500 WHERE uuid = 'k-1'")));
        const QString before = snapshot();
        const QJsonObject args{{"keg_uuid", "k-2"}, {"menu_id", int(Beer)}, {"quantity", 20}, {"tap_id", "1"},
                               {"rotted_at", QDateTime::currentSecsSinceEpoch() + 86400}};
        QCOMPARE(answerTexts(dispatch(flow, args)), answer);
        if (!answer.isEmpty())
            QCOMPARE(snapshot(), before);
        else
            QCOMPARE(kegColumns(QStringLiteral("k-2"), QStringLiteral("tap_id")), QStringLiteral("1"));
    }

    void attachKeg_data()
    {
        QTest::addColumn<QString>("keg");
        QTest::addColumn<QString>("tap");
        QTest::addColumn<qint64>("rottedFromNow");
        QTest::addColumn<bool>("unset");
        QTest::addColumn<QStringList>("answer");
        const QStringList wrongDate{"Некоректный срок годности после открытия", ""};
        QTest::newRow("never opened") << "k-2" << "2" << qint64(3 * 86400) << false << QStringList{};
        QTest::newRow("rotted now passes") << "k-2" << "2" << qint64(0) << false << QStringList{};
        QTest::newRow("rotted 0") << "k-2" << "2" << qint64(0) << true << wrongDate;
        QTest::newRow("a second ago") << "k-2" << "2" << qint64(-2) << false << wrongDate;
        QTest::newRow("date before tap, tap before keg") << "k-9" << "9" << qint64(-2) << false << wrongDate;
        QTest::newRow("tap looked up first") << "k-9" << "9" << qint64(60) << false
                                             << QStringList{"Неудалось найти кран", ""};
        QTest::newRow("no keg") << "k-9" << "2" << qint64(60) << false << QStringList{"Неудалось найти кег", ""};
        QTest::newRow("already on a tap") << "k-1" << "2" << qint64(60) << false
                                          << QStringList{"Кег уже присоединина к крану Кран 'первый'", ""};
    }
    void attachKeg()
    {
        QFETCH(QString, keg);
        QFETCH(QString, tap);
        QFETCH(qint64, rottedFromNow);
        QFETCH(bool, unset);
        QFETCH(QStringList, answer);
        const QString before = snapshot();
        QSignalSpy resets(&env().kegModel, &KegModel::modelReset);
        const qint64 rotted = unset ? 0 : QDateTime::currentSecsSinceEpoch() + rottedFromNow;
        const QJsonObject args{{"keg_uuid", keg}, {"tap_id", tap}, {"rotted_at", rotted}, {"menu_id", 404},
                               {"quantity", 1}, {"opened_at", 5}};

        QCOMPARE(answerTexts(dispatch(QStringLiteral("attach_keg_flow"), args)), answer);
        if (!answer.isEmpty()) {
            QCOMPARE(snapshot(), before);
            QCOMPARE(resets.size(), 0);
            return;
        }
        QCOMPARE(resets.size(), 1);
        const qint64 at = scalar(QStringLiteral("SELECT created_at FROM keg_action")).toLongLong();
        // Opened now; the shelf life after opening exactly as sent; nothing else of the dialog read.
        QCOMPARE(kegColumns(keg, QStringLiteral("tap_id, opened_at, rotted_at, updated_at, menu_id, quantity, created_by")),
                 QStringLiteral("2|%1|%2|%1|%3|20|3").arg(at).arg(rotted).arg(int(Beer)));
        QCOMPARE(rows(QStringLiteral("SELECT keg_uuid, type, quantity, tap_id, created_by FROM keg_action")),
                 QStringList{QStringLiteral("%1|attach|0|2|%2").arg(keg).arg(kUserId)});
        QCOMPARE(queuedNames(), (QStringList{QStringLiteral("keg"), QStringLiteral("keg_action")}));
    }

    // Taken off and put on again: the opening and its shelf life stay.
    void reattachKeepsOpening()
    {
        QCOMPARE(answerTexts(dispatch(QStringLiteral("detach_keg_flow"), {{"keg_uuid", "k-1"}, {"tap_id", "1"}})),
                 QStringList{});
        const QJsonObject args{{"keg_uuid", "k-1"}, {"tap_id", "7"},
                               {"rotted_at", QDateTime::currentSecsSinceEpoch() + 600}};
        QCOMPARE(answerTexts(dispatch(QStringLiteral("attach_keg_flow"), args)), QStringList{});
        QCOMPARE(kegColumns(QStringLiteral("k-1"), QStringLiteral("tap_id, opened_at, rotted_at, used_quantity")),
                 QStringLiteral("7|1700000000|1800000000|10.5"));
        QCOMPARE(rows(QStringLiteral("SELECT type, tap_id FROM keg_action ORDER BY rowid")),
                 (QStringList{QStringLiteral("detach|1"), QStringLiteral("attach|7")}));
    }

    void detachKeg_data()
    {
        QTest::addColumn<QString>("keg");
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QString>("actionTap");
        QTest::newRow("on a tap") << "k-1" << QStringList{} << "1";
        QTest::newRow("on no tap") << "k-2" << QStringList{} << "";
        QTest::newRow("no keg") << "k-9" << QStringList{"Неудалось найти кег", ""} << "";
    }
    void detachKeg()
    {
        QFETCH(QString, keg);
        QFETCH(QStringList, answer);
        QFETCH(QString, actionTap);
        const QString before = snapshot();
        const QString kept = kegColumns(keg, QStringLiteral("opened_at, rotted_at, used_quantity, quantity"));
        QSignalSpy resets(&env().kegModel, &KegModel::modelReset);

        QCOMPARE(answerTexts(dispatch(QStringLiteral("detach_keg_flow"), {{"keg_uuid", keg}, {"tap_id", "2"}})),
                 answer);
        if (!answer.isEmpty()) {
            QCOMPARE(snapshot(), before);
            QCOMPARE(resets.size(), 0);
            return;
        }
        QCOMPARE(resets.size(), 1);
        QCOMPARE(kegColumns(keg, QStringLiteral("tap_id IS NULL")), QStringLiteral("1"));
        QCOMPARE(kegColumns(keg, QStringLiteral("opened_at, rotted_at, used_quantity, quantity")), kept);
        QCOMPARE(rows(QStringLiteral("SELECT type, quantity, IFNULL(tap_id, '') FROM keg_action")),
                 QStringList{QStringLiteral("detach|0|%1").arg(actionTap)});
        QCOMPARE(queuedNames(), (QStringList{QStringLiteral("keg"), QStringLiteral("keg_action")}));
        QVERIFY(!TapLogic(QStringLiteral("1")).keg().result().isValid() || keg != QLatin1String("k-1"));
    }

    // The journal's own names for attaching and detaching reach the same flows.
    void journalNames_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("taps"); // of k-1, k-2 afterwards
        QTest::newRow("attach_keg_tap_flow")
            << "attach_keg_tap_flow"
            << QJsonObject{{"keg_uuid", "k-2"}, {"tap_id", "2"}, {"rotted_at", QDateTime::currentSecsSinceEpoch() + 600}}
            << QStringList{"1", "2"};
        QTest::newRow("detach_keg_tap_flow") << "detach_keg_tap_flow" << QJsonObject{{"keg_uuid", "k-1"}}
                                             << QStringList{"", ""};
    }
    void journalNames()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, taps);
        QCOMPARE(answerTexts(dispatch(flow, args)), QStringList{});
        QCOMPARE(rows(QStringLiteral("SELECT IFNULL(tap_id, '') FROM keg ORDER BY uuid")), taps);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM keg_action")).toInt(), 1);
    }

    void spillKeg_data()
    {
        QTest::addColumn<QString>("keg");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("used");
        QTest::addColumn<double>("spilled");
        QTest::addColumn<QStringList>("answer");
        QTest::newRow("exactly the rest") << "k-1" << 30.0 << 10.5 << 19.5 << QStringList{};
        QTest::newRow("rest by decimal sums") << "k-1" << 0.3 << 0.1 << 0.2 << QStringList{};
        QTest::newRow("fraction") << "k-1" << 30.0 << 10.5 << 2.5 << QStringList{};
        QTest::newRow("nothing") << "k-1" << 30.0 << 10.5 << 0.0 << QStringList{};
        QTest::newRow("keg on no tap") << "k-2" << 20.0 << 0.0 << 1.0 << QStringList{};
        QTest::newRow("more than left") << "k-1" << 30.0 << 10.5 << 19.51
                                        << QStringList{"Нельзя списать больше, чем осталось"};
        QTest::newRow("negative") << "k-1" << 30.0 << 10.5 << -1.0 << QStringList{"Объем не может быть отрицательным"};
        QTest::newRow("no keg") << "k-9" << 30.0 << 0.0 << 1.0 << QStringList{"Неудалось найти кегу"};
    }
    void spillKeg()
    {
        QFETCH(QString, keg);
        QFETCH(double, quantity);
        QFETCH(double, used);
        QFETCH(double, spilled);
        QFETCH(QStringList, answer);
        QVERIFY(exec(QStringLiteral("UPDATE keg SET quantity = ?, used_quantity = 0 WHERE uuid = ?"), {quantity, keg}));
        if (used > 0)
            QVERIFY(addSpilledBefore(keg, used));
        const QString before = snapshot();
        QSignalSpy resets(&env().kegModel, &KegModel::modelReset);

        QCOMPARE(answerTexts(dispatch(QStringLiteral("spill_keg_flow"), {{"keg_uuid", keg}, {"quantity", spilled}})),
                 answer);
        if (!answer.isEmpty()) {
            QCOMPARE(snapshot(), before);
            QCOMPARE(resets.size(), 0);
            return;
        }
        QCOMPARE(resets.size(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT used_quantity FROM keg WHERE uuid = ?"), {keg}).toDouble(), used + spilled);
        QVERIFY(scalar(QStringLiteral("SELECT updated_at FROM keg WHERE uuid = ?"), {keg}).toLongLong() > 1700000000);
        QCOMPARE(rows(QStringLiteral("SELECT keg_uuid, type, quantity, tap_id IS NULL, created_by FROM keg_action "
                                     "WHERE uuid NOT LIKE 'spilled-before-%'")),
                 QStringList{QStringLiteral("%1|spill|%2|1|%3").arg(keg).arg(spilled).arg(kUserId)});
        QCOMPARE(queuedNames(), (QStringList{QStringLiteral("keg_action"), QStringLiteral("keg")}));
        QVERIFY(queued(QStringLiteral("keg_action")).value(0).value(QStringLiteral("tap_id")).isNull());
    }

    // Every keg flow needs the keg right, however it is dispatched: the point's
    // waiter (no keg right) and a user who holds it only with another user's PIN
    // that was not typed are refused with nothing written; with the right it is written.
    void kegRight_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        const qint64 tomorrow = QDateTime::currentSecsSinceEpoch() + 86400;
        const QJsonObject attach{{"keg_uuid", "k-2"}, {"tap_id", "2"}, {"rotted_at", tomorrow}};
        QTest::newRow("create") << "create_keg_flow"
                                << QJsonObject{{"menu_id", int(Beer)}, {"quantity", 20}, {"tap_id", "2"},
                                               {"expired_at", kDay}, {"rotted_at", kDay}};
        QTest::newRow("edit") << "edit_keg_flow"
                              << QJsonObject{{"keg_uuid", "k-2"}, {"menu_id", int(Beer)}, {"quantity", 25}};
        QTest::newRow("attach") << "attach_keg_flow" << attach;
        QTest::newRow("attach by its journal name") << "attach_keg_tap_flow" << attach;
        QTest::newRow("detach") << "detach_keg_flow" << QJsonObject{{"keg_uuid", "k-1"}, {"tap_id", "1"}};
        QTest::newRow("detach by its journal name") << "detach_keg_tap_flow" << QJsonObject{{"keg_uuid", "k-1"}};
        QTest::newRow("spill of the rest") << "spill_keg_flow" << QJsonObject{{"keg_uuid", "k-1"}, {"quantity", 19.5}};
    }
    void kegRight()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        // The demo point's waiter, and every right but the keg's held outright.
        const QString waiter = QStringLiteral("ddadddddaaiidddiiddddddd");
        QString withPin = allRights();
        withPin[17] = QLatin1Char('i');
        const QString before = snapshot();
        const QStringList refused{QStringLiteral("Недостаточно прав"), QStringLiteral("Действие недоступно этому пользователю")};
        for (const QString &access : {waiter, withPin}) {
            logIn(kUserId, QStringLiteral("Ольга"), access);
            QCOMPARE(answerTexts(dispatch(flow, args)), refused);
            QCOMPARE(snapshot(), before);
        }
        logIn();
        QCOMPARE(answerTexts(dispatch(flow, args)), QStringList{});
        QVERIFY(snapshot() != before);
        QVERIFY(queuedCount() > 0);
    }

    // A failing second write leaves keg, journal and queue as they were, the
    // lists and the other terminals hear nothing, and the next flow on the
    // same pool thread commits alone.
    void failedWriteLeavesNothing_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("trigger");
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 86400;
        QTest::newRow("create on a tap: keg after its action")
            << "create_keg_flow" << QJsonObject{{"menu_id", int(Beer)}, {"quantity", 30}, {"tap_id", "2"}}
            << "BEFORE INSERT ON keg";
        QTest::newRow("edit: queue after the keg") << "edit_keg_flow"
                                                   << QJsonObject{{"keg_uuid", "k-2"}, {"menu_id", int(Beer)}}
                                                   << "BEFORE INSERT ON sync";
        QTest::newRow("attach: action after the keg")
            << "attach_keg_flow" << QJsonObject{{"keg_uuid", "k-2"}, {"tap_id", "2"}, {"rotted_at", later}}
            << "BEFORE INSERT ON keg_action";
        QTest::newRow("detach: action after the keg") << "detach_keg_flow" << QJsonObject{{"keg_uuid", "k-1"}}
                                                      << "BEFORE INSERT ON keg_action";
        QTest::newRow("spill: keg queued last") << "spill_keg_flow"
                                                << QJsonObject{{"keg_uuid", "k-1"}, {"quantity", 1}}
                                                << "BEFORE INSERT ON sync WHEN NEW.name = 'keg'";
    }
    void failedWriteLeavesNothing()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(QString, trigger);
        const auto restore = onePoolThread();

        QVERIFY(exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(trigger)));
        const QString before = snapshot();
        QSignalSpy resets(&env().kegModel, &KegModel::modelReset);
        QSignalSpy announced(&env().syncModel, &SyncModel::inserted);

        const QStringList answer = answerTexts(dispatch(flow, args));
        QCOMPARE(answer.size(), 2);
        QVERIFY(!answer.value(0).isEmpty());
        QVERIFY(answer.value(1).contains(QStringLiteral("refused")));
        QCOMPARE(snapshot(), before);
        QCOMPARE(resets.size(), 0);

        // The next flow runs on the same thread in a transaction of its own.
        QVERIFY(exec(QStringLiteral("DROP TRIGGER refuse")));
        QCOMPARE(answerTexts(dispatch(QStringLiteral("spill_keg_flow"), {{"keg_uuid", "k-1"}, {"quantity", 2}})),
                 QStringList{});
        QCOMPARE(resets.size(), 1);
        QCOMPARE(queuedNames(), (QStringList{QStringLiteral("keg_action"), QStringLiteral("keg")}));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM keg_action")).toInt(), 1);
        // Only the committed spill reaches the other terminals.
        QVERIFY(QTest::qWaitFor([&] { return !announced.isEmpty(); }, 30000));
        // A later announcement handed back would have landed by now.
        QVERIFY(TestSupport::settleTurns());
        QStringList announcedNames;
        for (const QList<QVariant> &signal : std::as_const(announced)) {
            for (const Sync &row : signal.at(0).value<QList<Sync>>())
                announcedNames << row.name;
        }
        QCOMPARE(announcedNames, (QStringList{QStringLiteral("keg_action"), QStringLiteral("keg")}));
    }

    // Across a real broker: a run rolled back by a failing write sends the
    // point's other terminals nothing; the run committed after it sends its
    // keg and its journal row, once.
    void theOtherTerminalsHearOnlyCommits()
    {
        using TestSupport::MosquittoBroker;
        if (!MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        MosquittoBroker broker;
        QVERIFY(broker.start());
        const QString pointTopic = PointBroker::kPointTopic;
        MqttSyncDBService *exchange = core().mqttSyncDBService();
        PointBroker::join(env(), exchange, broker);

        // The other terminal, as far as the wire goes: everything said under the point.
        MqttClient peer;
        QList<QJsonObject> heard;
        connect(&peer, &MqttClient::messageReceived, this, [&](const MqttMessage &message) {
            if (message.topic == pointTopic)
                heard << PointKeys::said(message.payload).value(QStringLiteral("content")).toObject();
        });
        QVERIFY(PointBroker::connectPeer(peer, broker));
        QVERIFY(QTest::qWaitFor([&] { return exchange->isConnected(); }, 30000));

        // The rolled-back run and the committed one on the same pool thread.
        const auto restore = onePoolThread();
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON keg_action "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        const QJsonObject attach{{"keg_uuid", "k-2"}, {"tap_id", "2"},
                                 {"rotted_at", QDateTime::currentSecsSinceEpoch() + 86400}};
        QCOMPARE(answerTexts(dispatch(QStringLiteral("attach_keg_flow"), attach)).size(), 2);
        QVERIFY(exec(QStringLiteral("DROP TRIGGER refuse")));
        QCOMPARE(answerTexts(dispatch(QStringLiteral("spill_keg_flow"), {{"keg_uuid", "k-1"}, {"quantity", 1.5}})),
                 QStringList{});

        // Changes leave in the order queued: had the attach's keg gone out, it would come first.
        QStringList kegs;
        QStringList actions;
        const auto sorted = [&] {
            kegs.clear();
            actions.clear();
            for (const QJsonObject &content : std::as_const(heard)) {
                for (const QJsonValue &keg : content.value(QStringLiteral("keg")).toArray())
                    kegs << keg[QStringLiteral("uuid")].toString();
                for (const QJsonValue &action : content.value(QStringLiteral("keg_action")).toArray())
                    actions << action[QStringLiteral("type")].toString() + QLatin1Char('|')
                            + QString::number(action[QStringLiteral("quantity")].toDouble());
            }
            return !kegs.isEmpty() && !actions.isEmpty();
        };
        QVERIFY(QTest::qWaitFor(sorted, 30000));
        QCOMPARE(kegs, QStringList{QStringLiteral("k-1")});
        QCOMPARE(actions, QStringList{QStringLiteral("spill|1.5")});
        exchange->stop();
    }

    // A pour at the bar and a spill in the warehouse at once both count:
    // neither writes back a volume read before the other's.
    void pourAndSpillAtOnce()
    {
        QVERIFY(exec(QStringLiteral("UPDATE keg SET expired_at = NULL, rotted_at = NULL WHERE uuid = 'k-1'")));
        QVERIFY(addSpilledBefore(QStringLiteral("k-1"), 10.5));
        QList<QFuture<FlowResult>> runs;
        for (int round = 0; round < 6; ++round) {
            runs << core().dispatch(QStringLiteral("create_receipt_item"),
                                    {{"id", int(Beer)}, {"qty", 0.5}, {"keg_uuid", "k-1"}});
            runs << core().dispatch(QStringLiteral("spill_keg_flow"), {{"keg_uuid", "k-1"}, {"quantity", 0.25}});
        }
        QVERIFY(QTest::qWaitFor([&] {
            return std::all_of(runs.cbegin(), runs.cend(), [](const QFuture<FlowResult> &run) { return run.isFinished(); });
        }, 30000));
        for (const QFuture<FlowResult> &run : std::as_const(runs)) {
            const FlowResult answer = run.result();
            QVERIFY(answer.isEmpty() || answer.first().isBool());
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM keg_action")).toInt(), 13);
        QCOMPARE(scalar(QStringLiteral("SELECT used_quantity FROM keg WHERE uuid = 'k-1'")).toDouble(), 10.5 + 6 * 0.75);
    }

    // Two terminals pour from one keg; each writes the keg with the used
    // volume it knew, the other terminal last. Whichever way its keg and
    // actions come (from the terminal itself or from the back office), and
    // whether they come before or after the pour here, no pour is lost: the
    // used volume is what the live sales and spills add up to, and the keg
    // queued here carries that sum.
    void twoTerminalsPourFromOneKeg_data()
    {
        QTest::addColumn<bool>("throughBackOffice");
        QTest::addColumn<bool>("theirsFirst");
        QTest::newRow("from the terminal, after ours") << false << false;
        QTest::newRow("from the terminal, before ours") << false << true;
        QTest::newRow("from the back office, after ours") << true << false;
        QTest::newRow("from the back office, before ours") << true << true;
    }
    void twoTerminalsPourFromOneKeg()
    {
        QFETCH(bool, throughBackOffice);
        QFETCH(bool, theirsFirst);
        const QString keg = QStringLiteral("k-2");
        LogicService logic(&env());
        MqttEntitiesUpdater fromPeer(&env(), &logic);
        // What the other terminal sends: its keg as it knew it, and its own actions.
        const auto theirs = [&](double used, const QJsonArray &actions) {
            QJsonObject kegRow{{"uuid", keg},        {"menu_id", int(Beer)},  {"nomenclature_id", 2},
                               {"quantity", 20},     {"used_quantity", used}, {"created_by", 3},
                               {"created_at", 1700000000}, {"updated_at", QDateTime::currentSecsSinceEpoch() + 60}};
            if (throughBackOffice) {
                core().syncDBService()->updateTable(QStringLiteral("keg"), QJsonArray{kegRow});
                core().syncDBService()->updateTable(QStringLiteral("keg_action"), actions);
            } else {
                QVERIFY(TestSupport::waitFor(
                    fromPeer.update(PointKeys::proven(QStringLiteral("bbbb"), {{"keg", QJsonArray{kegRow}}, {"keg_action", actions}})),
                    30000));
            }
        };
        const auto action = [&](const QString &uuid, const QString &type, double quantity, qint64 deleted) {
            return QJsonObject{{"uuid", uuid},          {"keg_uuid", keg},         {"quantity", quantity},
                               {"type", type},          {"created_by", 3},          {"created_at", 1700000100},
                               {"updated_at", 1700000100 + deleted}, {"deleted_at", deleted ? QJsonValue(deleted) : QJsonValue()}};
        };
        const auto used = [&] {
            return scalar(QStringLiteral("SELECT used_quantity FROM keg WHERE uuid = ?"), {keg}).toDouble();
        };
        const auto pourHere = [&] {
            const QStringList answer = answerTexts(dispatch(QStringLiteral("create_receipt_item"),
                                                            {{"id", int(Beer)}, {"qty", 0.5}, {"keg_uuid", keg}}));
            QCOMPARE(answer.value(0), QStringLiteral("false"));
        };

        const QJsonObject theirPour = action(QStringLiteral("their-pour"), QStringLiteral("sale"), 0.7, 0);
        const QJsonObject theirSpill = action(QStringLiteral("their-spill"), QStringLiteral("spill"), 1.25, 0);
        // An attach moves no beer.
        const QJsonObject theirAttach = action(QStringLiteral("their-attach"), QStringLiteral("attach"), 3, 0);
        if (theirsFirst) {
            theirs(1.95, {theirPour, theirSpill, theirAttach});
            QCOMPARE(used(), 1.95);
            pourHere();
        } else {
            pourHere();
            QCOMPARE(used(), 0.5);
            theirs(1.95, {theirPour, theirSpill, theirAttach});
        }
        QCOMPARE(used(), 2.45);

        // The same again changes nothing; their pour given back counts no more.
        theirs(1.95, {theirPour, theirSpill});
        QCOMPARE(used(), 2.45);
        theirs(1.25, {action(QStringLiteral("their-pour"), QStringLiteral("sale"), 0.7, 1700000200)});
        QCOMPARE(used(), 1.75);

        QCOMPARE(answerTexts(dispatch(QStringLiteral("spill_keg_flow"), {{"keg_uuid", keg}, {"quantity", 0.25}})),
                 QStringList{});
        QCOMPARE(used(), 2.0);
        QCOMPARE(queued(QStringLiteral("keg")).last().value(QStringLiteral("used_quantity")).toDouble(), 2.0);
    }

    // Keg k-1 came with 10,5 l used and no action here. The other terminal's
    // pour, heard from it or through the back office, counts on top of that,
    // and the keg goes out with the new volume, so the back office's keg is
    // what its actions make it; heard again, it changes and queues nothing.
    void aPourHeardElsewhereCountsOnWhatTheKegCarried_data()
    {
        QTest::addColumn<bool>("throughBackOffice");
        QTest::newRow("from the terminal") << false;
        QTest::newRow("through the back office") << true;
    }
    void aPourHeardElsewhereCountsOnWhatTheKegCarried()
    {
        QFETCH(bool, throughBackOffice);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QJsonObject theirPour{{"uuid", "their-pour"}, {"keg_uuid", "k-1"},   {"quantity", 0.7},
                                    {"type", "sale"},       {"created_by", 3},     {"created_at", now},
                                    {"updated_at", now}};
        LogicService logic(&env());
        MqttEntitiesUpdater fromPeer(&env(), &logic);
        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        HttpSyncDBService *exchange = PointFiles::exchangeWith(core(), office.port());
        const auto hear = [&] {
            if (throughBackOffice) {
                office.put(QStringLiteral("keg_action"), theirPour);
                QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
            } else {
                QVERIFY(TestSupport::waitFor(fromPeer.update(PointKeys::proven(QStringLiteral("bbbb"), {{"keg_action", QJsonArray{theirPour}}})), 30000));
            }
            TestSupport::settlePoolWork();
        };
        const auto used = [&] { return scalar(QStringLiteral("SELECT used_quantity FROM keg WHERE uuid = 'k-1'")).toDouble(); };

        hear();
        QCOMPARE(used(), 11.2);
        const QList<QJsonObject> kegs = queued(QStringLiteral("keg"));
        QCOMPARE(kegs.size(), 1);
        QCOMPARE(kegs.last().value(QStringLiteral("used_quantity")).toDouble(), 11.2);
        QVERIFY(kegs.last().value(QStringLiteral("updated_at")).toInteger() >= now);

        hear();
        QCOMPARE(used(), 11.2);
        QCOMPARE(queued(QStringLiteral("keg")).size(), 1);
        if (throughBackOffice)
            QCOMPARE(office.row(QStringLiteral("keg"), QStringLiteral("k-1")).value(QStringLiteral("used_quantity")).toDouble(), 11.2);
        exchange->stop();
    }
};

QTEST_GUILESS_MAIN(TestKegFlows)
#include "tst_kegflows.moc"
