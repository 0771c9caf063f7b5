#include "support/FlowTestCase.h"

#include <QJsonArray>
#include <QTest>

// The terminal's own marks on dishes: favourites and the stop list, each a toggle.
class TestMenuFlows : public QObject, public FlowTestCase
{
    Q_OBJECT

    bool addDish(int id, const QVariantMap &more = {})
    {
        QVariantMap row = more;
        row.insert(QStringLiteral("id"), id);
        row.insert(QStringLiteral("uuid"), QStringLiteral("menu-%1").arg(id));
        row.insert(QStringLiteral("name"), QStringLiteral("Блюдо %1").arg(id));
        row.insert(QStringLiteral("price"), 100);
        row.insert(QStringLiteral("is_bulk"), 0);
        row.insert(QStringLiteral("is_active"), 1);
        row.insert(QStringLiteral("is_free_price"), 0);
        row.insert(QStringLiteral("sort_position"), id);
        row.insert(QStringLiteral("created_at"), 1700000000);
        row.insert(QStringLiteral("updated_at"), 1700000000);
        return insert(QStringLiteral("menu"), row);
    }

    // is_stopped|stopped_comment|stopped_at|stopped_by of a dish, NULL as 0 or empty.
    QString stopMark(int id) const
    {
        return rows(QStringLiteral("SELECT COALESCE(is_stopped, 0), COALESCE(stopped_comment, ''), "
                                   "COALESCE(stopped_at, 0), COALESCE(stopped_by, 0) FROM menu WHERE id = %1")
                        .arg(id))
            .value(0);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        logIn();
    }
    void cleanup() { drop(); }

    void favourite_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("favourite");
        QTest::newRow("mark") << false << 1 << true;
        QTest::newRow("unmark") << true << 1 << false;
        QTest::newRow("twice from unmarked") << false << 2 << false;
        QTest::newRow("twice from marked") << true << 2 << true;
    }
    void favourite()
    {
        QFETCH(bool, marked);
        QFETCH(int, runs);
        QFETCH(bool, favourite);
        QVERIFY(addDish(5, {{QStringLiteral("is_favorite"), marked},
                            {QStringLiteral("favorite_by"), marked ? 3 : 0},
                            {QStringLiteral("favorite_at"), marked ? 1700000000 : 0}}));

        const qint64 before = QDateTime::currentSecsSinceEpoch();
        for (int i = 0; i < runs; ++i)
            QCOMPARE(dispatch(QStringLiteral("change_favorite_menu_flow"), {{QStringLiteral("menu_id"), 5}}),
                     QVariantList{});

        QCOMPARE(scalar(QStringLiteral("SELECT is_favorite FROM menu WHERE id = 5")).toBool(), favourite);
        const qlonglong at = scalar(QStringLiteral("SELECT COALESCE(favorite_at, 0) FROM menu WHERE id = 5")).toLongLong();
        QCOMPARE(at >= before, favourite);
        QCOMPARE(at == 0, !favourite);
        QCOMPARE(scalar(QStringLiteral("SELECT COALESCE(favorite_by, 0) FROM menu WHERE id = 5")).toInt(),
                 favourite ? kUserId : 0);
        QVERIFY(scalar(QStringLiteral("SELECT updated_at FROM menu WHERE id = 5")).toLongLong() >= before);
        // The list the menu page shows follows the stored row.
        QCOMPARE(env().menuModel.byId(5).is_favorite, favourite);

        const QList<QJsonObject> changes = queued(QStringLiteral("menu"));
        QCOMPARE(changes.size(), runs);
        const QJsonObject last = changes.last();
        QCOMPARE(last.value("uuid").toString(), QStringLiteral("menu-5"));
        QCOMPARE(last.value("is_favorite").toBool(), favourite);
        QVERIFY(last.contains("favorite_at") && last.contains("favorite_by"));
    }

    void stopList_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<int>("changes");

        const QString released = QStringLiteral("0||0|0");
        const QString stoppedBefore = QStringLiteral("1|старое|1700000000|3");
        const QString stoppedNow = QStringLiteral("1|нет на складе|now|7");
        QTest::newRow("mixed list toggles each")
            << QJsonObject{{"menu_ids", QJsonArray{1, 2, 3}}, {"comment", QStringLiteral("нет на складе")}}
            << QStringList{released, stoppedNow, stoppedNow} << 3;
        QTest::newRow("no comment") << QJsonObject{{"menu_ids", QJsonArray{2}}}
                                    << QStringList{stoppedBefore, QStringLiteral("1||now|7"), released} << 1;
        QTest::newRow("release ignores the comment")
            << QJsonObject{{"menu_ids", QJsonArray{1}}, {"comment", QStringLiteral("нет на складе")}}
            << QStringList{released, released, released} << 1;
        QTest::newRow("same id twice") << QJsonObject{{"menu_ids", QJsonArray{2, 2}}, {"comment", "x"}}
                                       << QStringList{stoppedBefore, released, released} << 2;
        QTest::newRow("empty list") << QJsonObject{{"menu_ids", QJsonArray{}}}
                                    << QStringList{stoppedBefore, released, released} << 0;
        QTest::newRow("no list") << QJsonObject{} << QStringList{stoppedBefore, released, released} << 0;
    }
    void stopList()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, marks);
        QFETCH(int, changes);
        QVERIFY(addDish(1, {{QStringLiteral("is_stopped"), 1},
                            {QStringLiteral("stopped_comment"), QStringLiteral("старое")},
                            {QStringLiteral("stopped_at"), 1700000000},
                            {QStringLiteral("stopped_by"), 3}}));
        QVERIFY(addDish(2));
        QVERIFY(addDish(3));

        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(dispatch(QStringLiteral("change_stop_list_menu_flow"), args), QVariantList{});
        // Every dish stopped in one run carries the same time.
        const QStringList stampedAt = rows(QStringLiteral("SELECT DISTINCT stopped_at FROM menu WHERE stopped_at >= %1")
                                               .arg(before));
        QVERIFY(stampedAt.size() <= 1);
        for (int id = 1; id <= 3; ++id) {
            QString expected = marks.at(id - 1);
            if (!stampedAt.isEmpty())
                expected.replace(QStringLiteral("now"), stampedAt.first());
            QCOMPARE(stopMark(id), expected);
        }
        QCOMPARE(queued(QStringLiteral("menu")).size(), changes);
    }

    // The dishes' list announces a change once it is stored: a screen that
    // reloads on the reset (the menu's tiles) reads the new mark at once.
    void changeAnnouncedOnceStored_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("column");
        QTest::newRow("stop list") << "change_stop_list_menu_flow"
                                   << QJsonObject{{"menu_ids", QJsonArray{3}}, {"comment", "кончилось"}} << "is_stopped";
        QTest::newRow("favourite") << "change_favorite_menu_flow" << QJsonObject{{"menu_id", 3}} << "is_favorite";
    }
    void changeAnnouncedOnceStored()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(QString, column);
        QVERIFY(addDish(3));
        QVERIFY(TestSupport::waitFor(env().menuModel.update(), 30000));
        QStringList seen;
        QObject listener;
        connect(&env().menuModel, &QAbstractItemModel::modelReset, &listener, [&] {
            seen << rows(QStringLiteral("SELECT COALESCE(%1, 0) FROM menu WHERE id = 3").arg(column)).value(0);
        });
        QCOMPARE(dispatch(flow, args), QVariantList{});
        QTRY_VERIFY(!seen.isEmpty());
        QCOMPARE(seen, QStringList{QStringLiteral("1")});
        QVERIFY(column != QLatin1String("is_stopped") || env().menuModel.byId(3).is_stopped);
    }

    // An id without a dish changes nothing at all, even listed after known ones.
    void unknownDish_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("id");
        QTest::newRow("favourite of an unknown dish")
            << "change_favorite_menu_flow" << QJsonObject{{"menu_id", 99}} << "99";
        QTest::newRow("favourite without an id") << "change_favorite_menu_flow" << QJsonObject{} << "0";
        QTest::newRow("stop list with an unknown dish")
            << "change_stop_list_menu_flow" << QJsonObject{{"menu_ids", QJsonArray{2, 99}}} << "99";
        QTest::newRow("stop list with a broken id")
            << "change_stop_list_menu_flow" << QJsonObject{{"menu_ids", QJsonArray{2, "2"}}} << "0";
    }
    void unknownDish()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(QString, id);
        QVERIFY(addDish(2));
        QCOMPARE(dispatch(flow, args), (QVariantList{QStringLiteral("Позиция меню не найдена"), id}));
        QCOMPARE(stopMark(2), QStringLiteral("0||0|0"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM menu")).toInt(), 1);
        QCOMPARE(queuedCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMenuFlows)
#include "tst_menuflows.moc"
