#include "records/ChangeBody.h"
#include "records/Order.h"
#include "support/MigratedPointDatabase.h"
#include "support/OrderFixtures.h"
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace {

bool isSqlNull(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
}

} // namespace

class TestOrder : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    // Stores the record's row with its values bound, as the repository does.
    bool store(const Order &order)
    {
        // created_at and updated_at are not properties of Order: 21 distinct columns.
        QSqlQuery query(db());
        query.prepare(QStringLiteral("INSERT INTO `order` (%1) VALUES (%2)")
                          .arg(order.columns().join(", "), QStringList(order.columns().size(), "?").join(", ")));
        for (const QVariant &value : order.toRow())
            query.addBindValue(value);
        return query.exec();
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

    void defaultOrder()
    {
        const Order order;
        QVERIFY(!order.isValid());
        QCOMPARE(order.tableName(), QStringLiteral("order"));
        QCOMPARE(Order::staticTableName, QStringLiteral("order"));
        const QStringList columns = order.columns();
        QCOMPARE(columns,
                 QStringList({"id", "table_id", "shift_uuid", "client_uuid", "number", "closed_at", "deleted_at",
                              "created_by", "comment", "number_guests", "is_paid", "is_closed", "is_shipped",
                              "is_delivery", "is_printed_predcheck", "status", "source", "source_type",
                              "printed_number", "uuid", "created_at", "updated_at"}));
        const QVariantList row = order.toRow();
        QCOMPARE(row.size(), 22);
        for (int i = 0; i < 19; ++i) {
            const bool flag = columns.at(i).startsWith(QLatin1String("is_"));
            QCOMPARE(isSqlNull(row.at(i)), !flag);
            if (flag)
                QCOMPARE(row.at(i).toLongLong(), 0LL);
        }
        QVERIFY(!isSqlNull(row.at(19)));
        QCOMPARE(row.at(19).toString(), QString());
        QCOMPARE(row.at(20).toLongLong(), 0LL);
        QVERIFY(!isSqlNull(row.at(20)));
        QCOMPARE(order.changedToJson(), (QJsonObject{{"uuid", ""}, {"created_at", 0}, {"updated_at", 0}}));
    }

    void settersInChangeJson_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("flag false") << "is_printed_predcheck" << QJsonValue(false);
        QTest::newRow("empty comment") << "comment" << QJsonValue(QJsonValue::Null);
        QTest::newRow("number 0") << "number" << QJsonValue(QJsonValue::Null);
        QTest::newRow("time beyond 32 bits") << "deleted_at" << QJsonValue(qint64(5000000000));
        QTest::newRow("text") << "status" << QJsonValue("paid");
    }
    void settersInChangeJson()
    {
        QFETCH(QString, property);
        QFETCH(QJsonValue, expected);
        Order order = OrderFixtures::makeOrder(4);
        // Freshly read: nothing is marked.
        Order read;
        read.fromJson(order.toJson());
        QCOMPARE(read.changeMask(), 0ULL);
        if (property == "is_printed_predcheck")
            read.set_is_printed_predcheck(false);
        else if (property == "comment")
            read.set_comment(QString());
        else if (property == "number")
            read.set_number(0);
        else if (property == "deleted_at")
            read.set_deleted_at(5000000000LL);
        else
            read.set_status(QStringLiteral("paid"));
        const QJsonObject json = read.changedToJson();
        QCOMPARE(json.size(), 4);
        QCOMPARE(json.value(property), expected);
        QCOMPARE(json.value("uuid").toString(), order.uuid);
    }

    // A printed number only its knower sends: 0 leaves its key out of the JSON, the queue's body
    // too, so the whole row of a terminal that never heard of the print erases none.
    void printedNumberOnlyFromItsKnower()
    {
        Order order = OrderFixtures::makeOrder(5);
        order.markAllChanged();
        const auto body = [&order] {
            return ChangeBody::parsed(ChangeBody::text(Order::staticMetaObject, &order, order.changeMask(), order.uuid,
                                                       order.created_at, order.updated_at));
        };
        QVERIFY(!order.toJson().contains("printed_number"));
        QVERIFY(!order.changedToJson().contains("printed_number"));
        QCOMPARE(body(), order.changedToJson());
        QVERIFY(order.changedToJson().contains("number"));
        order.set_printed_number(7);
        QCOMPARE(order.toJson().value("printed_number").toInt(), 7);
        QCOMPARE(order.changedToJson().value("printed_number").toInt(), 7);
        QCOMPARE(body(), order.changedToJson());
    }

    void payAfterReadingRow()
    {
        Order created = OrderFixtures::makeOrder(2);
        QVERIFY(store(created));
        Order order = OrderFixtures::readOrder(db(), created.uuid);
        QVERIFY(order.isValid());
        QCOMPARE(order.changeMask(), 0ULL);
        order.set_is_paid(true);
        order.set_is_closed(true);
        order.set_closed_at(1800000000);
        order.set_updated_at(1800000000);
        const QJsonObject json = order.changedToJson();
        QStringList keys = json.keys();
        keys.sort();
        QCOMPARE(keys, QStringList({"closed_at", "created_at", "is_closed", "is_paid", "updated_at", "uuid"}));
        QCOMPARE(json.value("is_paid"), QJsonValue(true));
        QCOMPARE(json.value("closed_at").toInteger(), 1800000000LL);
        QCOMPARE(json.value("created_at").toInteger(), created.created_at);
    }

    // Row and JSON both give the record back, whatever its texts hold.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::newRow("plain") << QStringLiteral("Без лука");
        QTest::newRow("quotes") << QStringLiteral("Его \"любимый\" стол, Д'Артаньян");
        QTest::newRow("sql") << QStringLiteral("'); DELETE FROM `order`; SELECT ('");
        QTest::newRow("empty") << QStringLiteral("");
    }
    void roundTrip()
    {
        QFETCH(QString, comment);
        static int n = 100;
        Order order = OrderFixtures::makeOrder(++n);
        order.set_comment(comment);
        order.set_closed_at(4102444800LL * 2);
        QVERIFY2(store(order), qPrintable(db().lastError().text()));

        const Order fromRow = OrderFixtures::readOrder(db(), order.uuid);
        QCOMPARE(fromRow.toJson(), order.toJson());
        QCOMPARE(fromRow.comment, comment);
        QCOMPARE(fromRow.closed_at, 4102444800LL * 2);
        QCOMPARE(fromRow.changeMask(), 0ULL);

        Order fromJson;
        fromJson.fromJson(order.toJson());
        QCOMPARE(fromJson.toJson(), order.toJson());
        QCOMPARE(fromJson.toRow(), order.toRow());
        QCOMPARE(fromJson.changeMask(), 0ULL);
    }

    void fromRowMissingAndNullColumns()
    {
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("SELECT 'u-9' AS uuid, NULL AS comment, 3 AS number, 1 AS is_paid")));
        QVERIFY(query.next());
        Order order;
        order.source = QStringLiteral("kept");
        order.comment = QStringLiteral("old");
        order.set_table_id(5);
        order.fromRow(query);
        QCOMPARE(order.source, QStringLiteral("kept"));
        QCOMPARE(order.comment, QString());
        QCOMPARE(order.number, 3);
        QCOMPARE(order.is_paid, true);
        QCOMPARE(order.uuid, QStringLiteral("u-9"));
        QCOMPARE(order.created_at, 0LL);
        // Earlier marks stay.
        QVERIFY(order.changedToJson().contains("table_id"));
        QVERIFY(!order.changedToJson().contains("number"));
    }

    void fromJsonNullsAndMissingKeys()
    {
        Order order = OrderFixtures::makeOrder(7);
        const QString source = order.source;
        order.fromJson(QJsonObject{{"number", QJsonValue::Null}, {"comment", QJsonValue::Null},
                                   {"table_id", "twelve"}, {"created_at", 1.5}});
        QCOMPARE(order.number, 0);
        QCOMPARE(order.comment, QString());
        QCOMPARE(order.table_id, 7 % 40 + 1);
        QCOMPARE(order.source, source);
        QCOMPARE(order.created_at, 0LL);
    }

    void storedDefaultsForEmptyOrder()
    {
        Order order;
        order.uuid = QStringLiteral("only-keys");
        order.shift_uuid = QStringLiteral("s");
        QVERIFY(store(order));
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("SELECT typeof(status), is_paid, typeof(comment), typeof(id) FROM `order` WHERE uuid = 'only-keys'")));
        QVERIFY(query.next());
        // A whole-row write: the record's empty status is stored as NULL.
        QCOMPARE(query.value(0).toString(), QStringLiteral("null"));
        QCOMPARE(query.value(1).toInt(), 0);
        QCOMPARE(query.value(2).toString(), QStringLiteral("null"));
        QCOMPARE(query.value(3).toString(), QStringLiteral("null"));
    }
};

QTEST_GUILESS_MAIN(TestOrder)
#include "tst_order.moc"
