#include "records/Sync.h"
#include "support/MigratedPointDatabase.h"
#include "support/RecordRows.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(Sync::Table)

class TestSync : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    bool store(const Sync &row, Sync::Table table)
    {
        return RecordRows::insert(db(), Sync::tableName(table), Sync::columns(table), row.toRow(table));
    }

    Sync read(Sync::Table table, const QString &uuid)
    {
        Sync row;
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT * FROM %1 WHERE uuid = ?").arg(Sync::tableName(table)));
        query.addBindValue(uuid);
        if (query.exec() && query.next())
            row.fromRow(query);
        return row;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
    }

    void cleanupTestCase()
    {
        m_db.reset();
    }

    void defaultRowAndColumns()
    {
        const Sync row;
        QCOMPARE(row.id, 0ULL);
        QVERIFY(row.uuid.isEmpty() && row.entity_uuid.isEmpty() && row.name.isEmpty());
        QVERIFY(row.body.isEmpty());
        QCOMPARE(row.is_sync, false);
        QCOMPARE(row.updated_by, 0ULL);
        QCOMPARE(row.updated_at, 0LL);
        QCOMPARE(Sync::tableName(Sync::Table::Sync), QStringLiteral("sync"));
        QCOMPARE(Sync::tableName(Sync::Table::MqttSync), QStringLiteral("mqtt_sync"));
        QCOMPARE(Sync::columns(Sync::Table::Sync),
                 QStringList({"uuid", "entity_uuid", "name", "body", "is_sync", "updated_by", "updated_at"}));
        QCOMPARE(Sync::columns(Sync::Table::MqttSync), QStringList({"uuid", "entity_uuid", "name", "body", "is_sync"}));
        QCOMPARE(row.toRow(Sync::Table::MqttSync).size(), 5);
        QCOMPARE(row.bodyText(), QStringLiteral("{}"));
    }

    // A queued change comes back from either table; bodies keep their texts and nesting.
    void roundTrip_data()
    {
        QTest::addColumn<Sync::Table>("table");
        QTest::addColumn<QJsonObject>("body");
        const QJsonObject nested{{"uuid", "o-1"},
                                 {"is_paid", true},
                                 {"number", QJsonValue::Null},
                                 {"inner", QJsonObject{{"a", QJsonArray{1, 2, QJsonObject{{"b", "c"}}}}}}};
        const QJsonObject quoted{{"comment", "Д'Артаньян \"мушкетёр\"'); DROP TABLE sync; --"}};
        QTest::newRow("sync, nested") << Sync::Table::Sync << nested;
        QTest::newRow("sync, single quote") << Sync::Table::Sync << quoted;
        QTest::newRow("sync, empty body") << Sync::Table::Sync << QJsonObject();
        QTest::newRow("mqtt, nested") << Sync::Table::MqttSync << nested;
        QTest::newRow("mqtt, single quote") << Sync::Table::MqttSync << quoted;
    }
    void roundTrip()
    {
        QFETCH(Sync::Table, table);
        QFETCH(QJsonObject, body);
        static int n = 0;
        Sync row;
        row.uuid = QStringLiteral("s0000000-0000-4000-8000-%1").arg(++n, 12, 10, QLatin1Char('0'));
        row.entity_uuid = QStringLiteral("e-%1").arg(n);
        row.name = QStringLiteral("order");
        row.body = body;
        row.updated_by = 42;
        row.updated_at = 5000000000LL;
        QVERIFY2(store(row, table), qPrintable(db().lastError().text()));

        const Sync back = read(table, row.uuid);
        QCOMPARE(back.uuid, row.uuid);
        QCOMPARE(back.entity_uuid, row.entity_uuid);
        QCOMPARE(back.name, row.name);
        QCOMPARE(back.body, body);
        QCOMPARE(back.is_sync, false);
        if (table == Sync::Table::Sync) {
            QVERIFY(back.id > 0);
            QCOMPARE(back.updated_by, 42ULL);
            QCOMPARE(back.updated_at, 5000000000LL);
        } else {
            // mqtt_sync has no row number and no author.
            QCOMPARE(back.id, 0ULL);
            QCOMPARE(back.updated_by, 0ULL);
            QCOMPARE(back.updated_at, 0LL);
        }
    }

    void rowNumbersFollowInsertion()
    {
        QSqlQuery clear(db());
        QVERIFY(clear.exec(QStringLiteral("DELETE FROM sync")));
        quint64 previous = 0;
        for (int i = 0; i < 3; ++i) {
            Sync row;
            row.uuid = QStringLiteral("order-%1").arg(i);
            row.entity_uuid = QStringLiteral("same-entity");
            row.name = QStringLiteral("receipt");
            QVERIFY(store(row, Sync::Table::Sync));
            const Sync back = read(Sync::Table::Sync, row.uuid);
            QVERIFY(back.id > previous);
            previous = back.id;
        }
    }

    void bodyIsCompactText()
    {
        Sync row;
        row.uuid = QStringLiteral("compact");
        row.entity_uuid = QStringLiteral("e");
        row.name = QStringLiteral("client");
        row.body = QJsonObject{{"a", 1}, {"b", QJsonObject{{"c", "d e"}}}};
        QVERIFY(store(row, Sync::Table::Sync));
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT body, is_sync, typeof(updated_by) FROM sync WHERE uuid = ?"));
        query.addBindValue(row.uuid);
        QVERIFY(query.exec() && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("{\"a\":1,\"b\":{\"c\":\"d e\"}}"));
        QCOMPARE(query.value(1).toInt(), 0);
        QCOMPARE(query.value(2).toString(), QStringLiteral("integer"));
    }

    // A body that is not a JSON object reads as an empty object.
    void unreadableBody_data()
    {
        QTest::addColumn<QString>("bodySql");
        QTest::newRow("array") << "'[1,2,3]'";
        QTest::newRow("bare value") << "'42'";
        QTest::newRow("bare text") << "'\"text\"'";
        QTest::newRow("invalid") << "'{\"a\": '";
        QTest::newRow("empty") << "''";
        QTest::newRow("NULL") << "NULL";
    }
    void unreadableBody()
    {
        QFETCH(QString, bodySql);
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("SELECT 'u' AS uuid, %1 AS body").arg(bodySql)));
        QVERIFY(query.next());
        Sync row;
        row.body = QJsonObject{{"old", 1}};
        row.fromRow(query);
        QVERIFY(row.body.isEmpty());
        QCOMPARE(row.uuid, QStringLiteral("u"));
        QCOMPARE(row.id, 0ULL);
    }
};

QTEST_GUILESS_MAIN(TestSync)
#include "tst_sync.moc"
