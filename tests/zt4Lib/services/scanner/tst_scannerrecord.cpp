#include "repositories/DeviceRepo.h"
#include "services/scanner/KeyInput.h"
#include "services/scanner/KeyboardScannerDevice.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QSqlRecord>
#include <QTest>

// The scanner as a record of table "scanner": its row, its synchronised JSON
// and its action flags.
class TestScannerRecord : public QObject
{
    Q_OBJECT

private:
    static std::unique_ptr<KeyboardScannerDevice> scanner()
    {
        auto d = std::make_unique<KeyboardScannerDevice>(QJsonObject{{"name", "Сканер O'Neil"}, {"type", "keyboard"}});
        d->uuid = QStringLiteral("5c0a0000-0000-4000-8000-000000000001");
        d->data = QJsonObject{{"press_timeout", "30"}};
        d->created_at = 1700000000;
        d->updated_at = 0;
        return d;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void constructorReadsNameAndTypeOnly()
    {
        KeyboardScannerDevice made(QJsonObject{{"name", "Вход"}, {"type", "keyboard"}, {"uuid", "x"}});
        QCOMPARE(made.name, QStringLiteral("Вход"));
        QCOMPARE(made.type, QStringLiteral("keyboard"));
        QVERIFY(made.uuid.isEmpty());
        QVERIFY(!made.isValid());
        QVERIFY(made.data.isEmpty());
        made.uuid = QStringLiteral("u");
        QVERIFY(made.isValid());
    }

    // Bound values: NULL only for a terminal user and a deletion time of 0; data as indented JSON text.
    void rowAndJsonOfAFreshRecord()
    {
        const auto d = scanner();
        const QVariantList row = d->toRow();
        QCOMPARE(d->columns(), QStringList({"uuid", "terminal_user_id", "name", "type", "data", "created_at",
                                            "updated_at", "deleted_at"}));
        QCOMPARE(row.size(), 8);
        QVERIFY(row.at(1).isNull());
        QCOMPARE(row.at(2).toString(), QStringLiteral("Сканер O'Neil"));
        QCOMPARE(row.at(4).toString(), QString::fromUtf8(QJsonDocument(d->data).toJson(QJsonDocument::Indented)));
        QCOMPARE(row.at(5).toLongLong(), 1700000000);
        QVERIFY(!row.at(6).isNull());
        QCOMPARE(row.at(6).toLongLong(), 0);
        QVERIFY(row.at(7).isNull());

        const QJsonObject json = d->toJson();
        QVERIFY(json.value("terminal_user_id").isNull());
        QVERIFY(json.value("deleted_at").isNull());
        QCOMPARE(json.value("updated_at"), QJsonValue(0));
        QVERIFY(json.value("data").isString());
        QCOMPARE(json.value("data").toString(), row.at(4).toString());
    }

    // The row survives the table: a quote in the name is data, not SQL.
    void rowRoundTripsThroughTheTable()
    {
        TestSupport::MigratedPointDatabase db;
        QVERIFY(db.isValid());
        auto d = scanner();
        d->terminal_user_id = 7;
        d->deleted_at = 1700000500;
        auto written = DeviceRepo::asyncInsert(QList<const IScannerDevice *>{d.get()});
        QVERIFY(TestSupport::waitFor(written));
        written.waitForFinished();

        QSqlQuery query(db.db());
        QVERIFY(query.exec("SELECT * FROM scanner"));
        QVERIFY(query.next());
        KeyboardScannerDevice read;
        read.fromRow(query);
        QCOMPARE(read.uuid, d->uuid);
        QCOMPARE(read.name, d->name);
        QCOMPARE(read.type, QStringLiteral("keyboard"));
        QCOMPARE(read.terminal_user_id, 7);
        QCOMPARE(read.data, d->data);
        QCOMPARE(read.created_at, 1700000000);
        QCOMPARE(read.deleted_at, 1700000500);
        QVERIFY(TestSupport::settlePoolWork());
    }

    void fromJsonTakesOnlyAnObjectAsData_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("object") << QJsonValue(QJsonObject{{"port", "COM3"}}) << QJsonObject{{"port", "COM3"}};
        QTest::newRow("text as toJson writes it") << QJsonValue("{\"port\": \"COM3\"}") << QJsonObject();
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QJsonObject();
    }

    void fromJsonTakesOnlyAnObjectAsData()
    {
        QFETCH(QJsonValue, data);
        QFETCH(QJsonObject, expected);
        QJsonObject json{{"uuid", "u-1"}, {"name", "Сканер"}, {"type", "com"}, {"terminal_user_id", QJsonValue()},
                         {"created_at", 10}, {"updated_at", 20}};
        if (!data.isUndefined())
            json.insert("data", data);
        KeyboardScannerDevice d;
        d.fromJson(json);
        QCOMPARE(d.data, expected);
        QCOMPARE(d.uuid, QStringLiteral("u-1"));
        QCOMPARE(d.terminal_user_id, 0);
        QCOMPARE(d.updated_at, 20);
        QCOMPARE(d.deleted_at, 0);
    }

    void actionFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("action");
        QTest::newRow("calibrate") << "calibrate" << 1;
        QTest::newRow("other case") << "Calibrate" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("test") << "test" << 0;
    }

    void actionFromString()
    {
        QFETCH(QString, text);
        QFETCH(int, action);
        QCOMPARE(int(IScannerDevice::actionFromString(text)), action);
    }

    void keyInputCombinedForm_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("plain") << int(Qt::Key_A) << int(Qt::NoModifier);
        QTest::newRow("ctrl ]") << int(Qt::Key_BracketRight) << int(Qt::ControlModifier);
        QTest::newRow("ctrl shift F8") << int(Qt::Key_F8) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }

    // Stored as key OR modifiers and read back equal; the text is not part of it.
    void keyInputCombinedForm()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        KeyInput input{Qt::Key(key), Qt::KeyboardModifiers(modifiers), QStringLiteral("x")};
        const KeyInput back = KeyInput::fromCombined(input.toCombined());
        QCOMPARE(input.toCombined(), key | modifiers);
        QVERIFY(back == input);
        QVERIFY(back.text.isEmpty());
    }
};

QTEST_MAIN(TestScannerRecord)
#include "tst_scannerrecord.moc"
