#include "records/Client.h"
#include "support/MigratedPointDatabase.h"
#include "support/RecordRows.h"
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

bool isSqlNull(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
}

QVariant rowAt(const Client &client, const QString &column)
{
    return client.toRow().at(client.columns().indexOf(column));
}

Client fullClient(const QString &uuid)
{
    Client client;
    client.uuid = uuid;
    client.id = 41;
    client.firstname = QStringLiteral("Анна");
    client.lastname = QStringLiteral("Иванова");
    client.patronymic = QStringLiteral("Сергеевна");
    client.phone_number = QStringLiteral("+79001234567");
    client.date_birth = QStringLiteral("1990-04-17");
    client.is_male = false;
    client.bonus_balance = 12550;
    client.card_number = QStringLiteral("0001234");
    client.comment = QStringLiteral("Столик у окна");
    client.email = QStringLiteral("anna@example.ru");
    client.is_active = true;
    client.discount_id = 3;
    client.total_spent = 1500000;
    client.created_at = 1700000000;
    client.updated_at = 1700000500;
    client.deleted_at = 0;
    return client;
}

} // namespace

class TestClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    bool store(const Client &client)
    {
        return RecordRows::insert(db(), client.tableName(), client.columns(), client.toRow());
    }

    Client read(const QString &uuid)
    {
        return RecordRows::read<Client>(db(), uuid);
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

    void defaultClient()
    {
        const Client client;
        QVERIFY(!client.isValid());
        QVERIFY(client.is_male);
        QVERIFY(client.is_active);
        QCOMPARE(client.tableName(), QStringLiteral("client"));
        QCOMPARE(Client::staticTableName, QStringLiteral("client"));
        QCOMPARE(client.columns(),
                 QStringList({"id", "uuid", "is_active", "firstname", "lastname", "patronymic", "phone_number",
                              "is_male", "comment", "bonus_balance", "date_birth", "email", "card_number",
                              "total_spent", "discount_id", "created_at", "updated_at", "deleted_at"}));
        QCOMPARE(client.toRow().size(), client.columns().size());
        QCOMPARE(client.toJson().size(), 18);
    }

    // The row and JSON value of each field of a default client: where an
    // absent value becomes NULL or null and where it stays a value.
    void emptyValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("row");   // invalid: SQL NULL
        QTest::addColumn<QJsonValue>("json");
        const QVariant null;
        const QJsonValue jnull(QJsonValue::Null);
        QTest::newRow("id") << "id" << null << jnull;
        QTest::newRow("uuid") << "uuid" << QVariant("") << QJsonValue("");
        QTest::newRow("is_active") << "is_active" << QVariant(1) << QJsonValue(true);
        QTest::newRow("is_male") << "is_male" << QVariant(1) << QJsonValue(true);
        for (const char *text : {"firstname", "lastname", "patronymic", "phone_number", "date_birth"})
            QTest::newRow(text) << text << null << QJsonValue("");
        for (const char *text : {"card_number", "comment", "email"})
            QTest::newRow(text) << text << null << jnull;
        QTest::newRow("bonus_balance") << "bonus_balance" << QVariant(0) << QJsonValue(0);
        QTest::newRow("total_spent") << "total_spent" << QVariant(0) << QJsonValue(0);
        QTest::newRow("discount_id") << "discount_id" << null << jnull;
        QTest::newRow("created_at") << "created_at" << QVariant(0) << jnull;
        QTest::newRow("updated_at") << "updated_at" << QVariant(0) << jnull;
        QTest::newRow("deleted_at") << "deleted_at" << null << jnull;
    }
    void emptyValues()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, row);
        QFETCH(QJsonValue, json);
        const Client client;
        const QVariant actual = rowAt(client, field);
        QCOMPARE(isSqlNull(actual), !row.isValid());
        if (row.isValid()) {
            QCOMPARE(actual.typeId() == QMetaType::QString, row.typeId() == QMetaType::QString);
            QCOMPARE(actual.toString(), row.toString());
        }
        QVERIFY(client.toJson().contains(field));
        QCOMPARE(client.toJson().value(field), json);
    }

    // Through the table and through JSON, a client comes back whole.
    void roundTrip_data()
    {
        QTest::addColumn<Client>("client");
        QTest::newRow("full") << fullClient(QStringLiteral("c0000000-0000-4000-8000-000000000001"));
        Client sparse;
        sparse.uuid = QStringLiteral("c0000000-0000-4000-8000-000000000002");
        sparse.firstname = QStringLiteral("Пётр");
        QTest::newRow("only a name") << sparse;
        Client quoted = fullClient(QStringLiteral("c0000000-0000-4000-8000-000000000003"));
        quoted.comment = QStringLiteral("'); DELETE FROM client; --");
        quoted.lastname = QStringLiteral("Д'Артаньян \"мушкетёр\"");
        QTest::newRow("quotes") << quoted;
        Client removed = fullClient(QStringLiteral("c0000000-0000-4000-8000-000000000004"));
        removed.is_active = false;
        removed.is_male = true;
        removed.deleted_at = 5000000000LL;
        removed.updated_at = 4999999999LL;
        removed.bonus_balance = -300;
        QTest::newRow("removed, times beyond 32 bits") << removed;
    }
    void roundTrip()
    {
        QFETCH(Client, client);
        QVERIFY2(store(client), qPrintable(db().lastError().text()));
        const Client fromRow = read(client.uuid);
        QVERIFY(fromRow.isValid());
        QCOMPARE(fromRow.toJson(), client.toJson());
        QCOMPARE(fromRow.toRow(), client.toRow());

        Client fromJson;
        fromJson.fromJson(client.toJson());
        QCOMPARE(fromJson.toJson(), client.toJson());
        QCOMPARE(fromJson.toRow(), client.toRow());
        QCOMPARE(fromJson.is_male, client.is_male);
        // Each time in its own field: a live client stays live.
        QCOMPARE(fromJson.created_at, client.created_at);
        QCOMPARE(fromJson.updated_at, client.updated_at);
        QCOMPARE(fromJson.deleted_at, client.deleted_at);
    }

    // A peer's object is read without conversion between JSON types.
    void fromJsonValues_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("is_active missing") << QJsonObject{{"uuid", "u"}} << "is_active" << QVariant(false);
        QTest::newRow("is_male missing") << QJsonObject{{"uuid", "u"}} << "is_male" << QVariant(false);
        QTest::newRow("is_active number 1") << QJsonObject{{"is_active", 1}} << "is_active" << QVariant(false);
        QTest::newRow("is_male true") << QJsonObject{{"is_male", true}} << "is_male" << QVariant(true);
        QTest::newRow("balance as text") << QJsonObject{{"bonus_balance", "1500"}} << "bonus_balance" << QVariant(0);
        QTest::newRow("balance fraction") << QJsonObject{{"bonus_balance", 15.5}} << "bonus_balance" << QVariant(0);
        QTest::newRow("balance") << QJsonObject{{"bonus_balance", 1500}} << "bonus_balance" << QVariant(1500);
        QTest::newRow("id beyond 32 bits") << QJsonObject{{"id", 5000000000.0}} << "id" << QVariant(0);
        QTest::newRow("id null") << QJsonObject{{"id", QJsonValue::Null}} << "id" << QVariant(0);
        QTest::newRow("name as number") << QJsonObject{{"firstname", 7}} << "firstname" << QVariant(QString());
        QTest::newRow("email null") << QJsonObject{{"email", QJsonValue::Null}} << "email" << QVariant(QString());
        QTest::newRow("discount_id") << QJsonObject{{"discount_id", 12}} << "discount_id" << QVariant(12);
        QTest::newRow("total_spent as text") << QJsonObject{{"total_spent", "9"}} << "total_spent" << QVariant(0);
        QTest::newRow("deleted_at own key")
            << QJsonObject{{"created_at", 10}, {"updated_at", 20}} << "deleted_at" << QVariant(0);
        QTest::newRow("updated_at own key")
            << QJsonObject{{"created_at", 10}, {"updated_at", 20}} << "updated_at" << QVariant(20);
        QTest::newRow("time fraction") << QJsonObject{{"created_at", 1.5}} << "created_at" << QVariant(0);
    }
    void fromJsonValues()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        Client client = fullClient(QStringLiteral("before"));
        client.fromJson(json);
        // The read replaces every field, so what the object lacks is empty.
        QCOMPARE(client.uuid, json.value("uuid").toString());
        const QVariant actual = rowAt(client, field);
        if (expected.typeId() == QMetaType::QString) {
            QVERIFY(isSqlNull(actual));
        } else if (expected.typeId() == QMetaType::Bool) {
            QCOMPARE(actual.toLongLong(), expected.toBool() ? 1LL : 0LL);
        } else {
            QCOMPARE(actual.toLongLong(), expected.toLongLong());
        }
    }

    void fromRowNullAndMissingColumns()
    {
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral(
            "SELECT 'u-1' AS uuid, NULL AS firstname, 2 AS is_male, '125' AS bonus_balance, NULL AS created_at")));
        QVERIFY(query.next());
        Client client = fullClient(QStringLiteral("before"));
        client.fromRow(query);
        QCOMPARE(client.uuid, QStringLiteral("u-1"));
        QVERIFY(client.isValid());
        QCOMPARE(client.firstname, QString());
        QCOMPARE(client.is_male, true);
        QCOMPARE(client.bonus_balance, 125);
        QCOMPARE(client.created_at, 0LL);
        // Columns the row lacks read empty.
        QCOMPARE(client.is_active, false);
        QCOMPARE(client.id, 0);
        QCOMPARE(client.email, QString());
        QCOMPARE(client.total_spent, 0);
    }

    // A client stored before the total column existed reads total_spent 0.
    void nullTotalFromTable()
    {
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("INSERT INTO client (uuid, is_active, is_male) VALUES ('old-1', 1, 0)")));
        const Client client = read(QStringLiteral("old-1"));
        QVERIFY(client.isValid());
        QCOMPARE(client.total_spent, 0);
        QCOMPARE(client.is_active, true);
        QCOMPARE(client.is_male, false);
        QVERIFY(client.toJson().value("card_number").isNull());
    }
};

QTEST_GUILESS_MAIN(TestClient)
#include "tst_client.moc"
