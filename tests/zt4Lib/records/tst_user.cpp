#include "records/PinDigest.h"
#include "records/User.h"
#include "support/MigratedPointDatabase.h"
#include "support/RecordRows.h"
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

class TestUser : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    User readId(const QVariant &id)
    {
        User user;
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT * FROM user_general WHERE id IS ?"));
        query.addBindValue(id);
        if (query.exec() && query.next())
            user.fromRow(query);
        return user;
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

    void defaultUser()
    {
        const User user;
        QVERIFY(!user.isValid());
        QVERIFY(user.is_active);
        QCOMPARE(user.tableName(), QStringLiteral("user_general"));
        QVERIFY(!user.pinMatches(QStringLiteral("")));
        QVERIFY(!user.pinMatches(QStringLiteral("0000")));
    }

    void fullRow()
    {
        const QString stored = PinDigest::digest(QStringLiteral("0042"));
        QVERIFY(RecordRows::insert(
            db(), QStringLiteral("user_general"),
            {"id", "firstname", "lastname", "patronymic", "pin", "role_description", "access", "email",
             "phone_number", "created_at", "updated_at", "deleted_at", "is_active", "inn", "tip_code"},
            {7, "Иван", "Петров", "Сергеевич", stored, "Официант", "1101001", "ivan@example.ru", "+79000000007",
             1700000000, 1700000100, QVariant(), 1, "770000000007", "TIP-7"}));
        const User user = readId(7);
        QVERIFY(user.isValid());
        QCOMPARE(user.id, 7);
        QCOMPARE(user.firstname, QStringLiteral("Иван"));
        QCOMPARE(user.lastname, QStringLiteral("Петров"));
        QCOMPARE(user.patronymic, QStringLiteral("Сергеевич"));
        QCOMPARE(user.pin, stored);
        QCOMPARE(user.role_description, QStringLiteral("Официант"));
        QCOMPARE(user.access, QStringLiteral("1101001"));
        QCOMPARE(user.email, QStringLiteral("ivan@example.ru"));
        QCOMPARE(user.phone_number, QStringLiteral("+79000000007"));
        QCOMPARE(user.inn, QStringLiteral("770000000007"));
        QCOMPARE(user.tip_code, QStringLiteral("TIP-7"));
        QCOMPARE(user.is_active, true);
        QCOMPARE(user.created_at, 1700000000LL);
        QCOMPARE(user.updated_at, 1700000100LL);
        QCOMPARE(user.deleted_at, 0LL);
        // The stored PIN keeps its leading zeros and is never the code itself.
        QVERIFY(user.pin != QStringLiteral("0042"));
        QVERIFY(user.pinMatches(QStringLiteral("0042")));
        QVERIFY(!user.pinMatches(QStringLiteral("42")));
    }

    // Rows with missing values read empty, is_active included.
    void sparseRows_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("active");
        QTest::newRow("id 0") << QStringList({"id", "firstname", "is_active"}) << QVariantList({0, "Ноль", 1})
                              << QVariant(0) << false << true;
        QTest::newRow("every column NULL")
            << QStringList({"id", "firstname", "pin", "is_active", "created_at"})
            << QVariantList({QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}) << QVariant() << false << false;
        QTest::newRow("is_active NULL") << QStringList({"id", "lastname"}) << QVariantList({8, "Без флага"})
                                        << QVariant(8) << true << false;
        QTest::newRow("is_active 0") << QStringList({"id", "is_active"}) << QVariantList({9, 0}) << QVariant(9) << true
                                     << false;
    }
    void sparseRows()
    {
        QFETCH(QStringList, columns);
        QFETCH(QVariantList, values);
        QFETCH(QVariant, id);
        QFETCH(bool, valid);
        QFETCH(bool, active);
        QSqlQuery clear(db());
        QVERIFY(clear.exec(QStringLiteral("DELETE FROM user_general")));
        QVERIFY2(RecordRows::insert(db(), QStringLiteral("user_general"), columns, values),
                 qPrintable(db().lastError().text()));
        const User user = readId(id);
        QCOMPARE(user.isValid(), valid);
        QCOMPARE(user.is_active, active);
        QCOMPARE(user.pin, QString());
        QCOMPARE(user.created_at, 0LL);
        QCOMPARE(user.deleted_at, 0LL);
        QCOMPARE(user.tip_code, QString());
        QVERIFY(!user.pinMatches(QString()));
    }
};

QTEST_GUILESS_MAIN(TestUser)
#include "tst_user.moc"
