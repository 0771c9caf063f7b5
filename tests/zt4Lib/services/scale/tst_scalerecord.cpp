#include "repositories/DeviceRepo.h"
#include "services/scale/CasMScaleDevice.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QTest>

// The scale as a record of the table "scale": row, JSON and the settings
// constructor.
class TestScaleRecord : public QObject
{
    Q_OBJECT

private:
    static std::unique_ptr<CasMScaleDevice> scale()
    {
        auto s = std::make_unique<CasMScaleDevice>(QJsonObject{{"protocol", "casm"}, {"name", "Весы 1"},
                                                               {"is_active", true}, {"mode", "active"}});
        s->uuid = QStringLiteral("5ca1e000-0000-4000-8000-000000000001");
        s->data = QJsonObject{{"port", "/dev/ttyS0"}, {"baud_rate", "9600"}, {"mode", "active"}};
        s->created_at = 1700000000;
        s->updated_at = 1700000100;
        return s;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void constructorReadsOnlyTheRecordKeys()
    {
        const CasMScaleDevice s(QJsonObject{{"protocol", "casm"}, {"name", "N"}, {"is_active", "true"},
                                            {"is_auto_weight", true}, {"uuid", "u"}, {"created_at", 5},
                                            {"terminal_user_id", 3}, {"port", "COM1"}});
        QCOMPARE(s.protocol, "casm");
        QCOMPARE(s.name, "N");
        // Text is not a flag.
        QVERIFY(!s.is_active);
        QVERIFY(s.is_auto_weight);
        QVERIFY(s.uuid.isEmpty());
        QVERIFY(!s.isValid());
        QCOMPARE(s.terminal_user_id, 0);
        QCOMPARE(s.created_at, 0);
        QVERIFY(s.data.isEmpty());
        QCOMPARE(s.tableName(), "scale");
        QVERIFY(!s.isShared());
        QCOMPARE(s.portName(), "COM1");
    }

    void baudRateIsText_data()
    {
        QTest::addColumn<QJsonValue>("baud");
        QTest::addColumn<int>("read");
        QTest::newRow("text") << QJsonValue("19200") << 19200;
        QTest::newRow("number") << QJsonValue(19200) << 0;
        QTest::newRow("not a number") << QJsonValue("fast") << 0;
        QTest::newRow("missing") << QJsonValue() << 0;
    }
    void baudRateIsText()
    {
        QFETCH(QJsonValue, baud);
        QFETCH(int, read);
        QJsonObject json{{"protocol", "casm"}};
        if (!baud.isNull())
            json.insert("baud_rate", baud);
        QCOMPARE(CasMScaleDevice(json).baudRate(), read);
    }

    // Bound values; NULL only for an absent owner and deletion time.
    void rowAndJson()
    {
        auto s = scale();
        s->name = QStringLiteral("O'Brien");
        QCOMPARE(s->columns(), QStringList({"uuid", "terminal_user_id", "protocol", "is_active", "is_auto_weight",
                                            "name", "data", "created_at", "updated_at", "deleted_at"}));
        const QVariantList row = s->toRow();
        QCOMPARE(row.size(), 10);
        QCOMPARE(row.at(0).toString(), s->uuid);
        QVERIFY(row.at(1).isNull());
        QCOMPARE(row.at(2).toString(), "casm");
        QCOMPARE(row.at(3).toInt(), 1);
        QCOMPARE(row.at(4).toInt(), 0);
        QCOMPARE(row.at(5).toString(), "O'Brien");
        const QString indented = QString::fromUtf8(QJsonDocument(s->data).toJson(QJsonDocument::Indented));
        QCOMPARE(row.at(6).toString(), indented);
        QCOMPARE(row.at(7).toLongLong(), 1700000000);
        QVERIFY(row.at(9).isNull());

        const QJsonObject json = s->toJson();
        QVERIFY(json.value("terminal_user_id").isNull());
        QVERIFY(json.value("deleted_at").isNull());
        QCOMPARE(json.value("data").toString(), indented);
        QCOMPARE(json.value("is_active").toBool(), true);

        s->created_at = 0;
        s->terminal_user_id = 7;
        s->deleted_at = 1700000200;
        QCOMPARE(s->toRow().at(7).toLongLong(), 0);
        QVERIFY(!s->toRow().at(7).isNull());
        QCOMPARE(s->toJson().value("created_at").toInt(), 0);
        QCOMPARE(s->toRow().at(1).toInt(), 7);
        QCOMPARE(s->toRow().at(9).toLongLong(), 1700000200);

        // JSON back: data given as text is no object.
        CasMScaleDevice back(QJsonObject{});
        back.fromJson(s->toJson());
        QCOMPARE(back.uuid, s->uuid);
        QCOMPARE(back.terminal_user_id, 7);
        QCOMPARE(back.name, "O'Brien");
        QVERIFY(back.data.isEmpty());
        QJsonObject nested = s->toJson();
        nested.insert("data", s->data);
        back.fromJson(nested);
        QCOMPARE(back.data, s->data);
        back.fromJson(QJsonObject{});
        QCOMPARE(back.created_at, 0);
        QVERIFY(!back.is_active);
    }

    // Written through the device tables and read back from the real table.
    void rowRoundTripsThroughTheTable()
    {
        TestSupport::MigratedPointDatabase db;
        QVERIFY(db.isValid());
        auto s = scale();
        s->name = QStringLiteral("Весы 'кухня'");
        auto written = DeviceRepo::asyncInsert(QList<const IScaleDevice *>{s.get()});
        QVERIFY(TestSupport::waitFor(written));
        written.waitForFinished();
        QCOMPARE(db.rows("SELECT name || '|' || is_active || '|' || IFNULL(terminal_user_id, 'null') || '|' || "
                         "IFNULL(deleted_at, 'null') FROM scale"),
                 QStringList{"Весы 'кухня'|1|null|null"});
        QSqlQuery query(db.db());
        QVERIFY(query.exec("SELECT * FROM scale"));
        QVERIFY(query.next());
        CasMScaleDevice back(QJsonObject{});
        back.fromRow(query);
        QCOMPARE(back.toJson(), s->toJson());
        QVERIFY(db.exec("UPDATE scale SET data = 'not json'"));
        QVERIFY(query.exec("SELECT * FROM scale") && query.next());
        back.fromRow(query);
        QVERIFY(back.data.isEmpty());
        QVERIFY(TestSupport::settlePoolWork());
    }
};

QTEST_MAIN(TestScaleRecord)
#include "tst_scalerecord.moc"
