#include "core/exceptions/DBException.h"
#include "services/env/ENVRepo.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTest>
#include <QFuture>

#include <memory>

using TestSupport::MigratedPointDatabase;

namespace {

struct Stored
{
    QString value;
    qint64 updatedAt = -1;
    int rows = 0;
};

Stored stored(const QSqlDatabase &db, const QString &key)
{
    Stored result;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT value, updated_at FROM config WHERE key = ?"));
    query.bindValue(0, key);
    query.exec();
    while (query.next()) {
        result.value = query.value(0).toString();
        result.updatedAt = query.value(1).toLongLong();
        ++result.rows;
    }
    return result;
}

// What a failed future carried, or empty when it did not fail.
template <typename T>
QString failureOf(QFuture<T> future)
{
    try {
        future.waitForFinished();
    } catch (const DBException &e) {
        return e.description();
    } catch (...) {
        return QStringLiteral("<other exception>");
    }
    return {};
}

} // namespace

class TestENVRepo : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
    }
    void cleanupTestCase() { m_db.reset(); }
    void init() { QVERIFY(m_db->exec(QStringLiteral("DELETE FROM config"))); }

    void awkwardTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << "domain" << QStringLiteral("д'Артаньян");
        QTest::newRow("statement") << "ui_config" << QStringLiteral("x'); DROP TABLE config; --");
        QTest::newRow("placeholders") << "a:key" << QStringLiteral("?, :key, :value, %1");
        QTest::newRow("json with quotes") << "markirovka-cdns" << QStringLiteral("{\"hosts\":[\"a\\\"b\"],\"time\":1}");
        QTest::newRow("lines and tabs") << "multi\nline" << QStringLiteral("one\ntwo\tthree\r\n");
        QTest::newRow("empty") << "empty" << QString(QLatin1String(""));
        QTest::newRow("emoji and cyrillic") << "ключ" << QStringLiteral("Касса №1 🍺");
    }
    void awkwardTextsRoundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);

        ENVRepo::insertENV(key, text);
        QCOMPARE(ENVRepo::selectENV(key), text);
        QCOMPARE(stored(m_db->db(), key).value, text);

        const QFuture<QVariant> read = ENVRepo::asyncSelectENV(key);
        QVERIFY(TestSupport::waitFor(read));
        QCOMPARE(read.result().toString(), text);

        // The asynchronous write of a text stores it unchanged.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM config")));
        const VoidFuture write = ENVRepo::asyncInsertENV(key, text);
        QVERIFY(TestSupport::waitFor(write));
        QCOMPARE(failureOf(write), QString());
        QCOMPARE(ENVRepo::selectENV(key), text);
        QCOMPARE(m_db->rows(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'config'")),
                 QStringList{QStringLiteral("1")});
    }

    void asyncWriteEncoding_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("json object") << QVariant(QJsonObject{{"b", 1}, {"a", QJsonObject{{"x", "y z"}}}})
                                     << QStringLiteral("{\"a\":{\"x\":\"y z\"},\"b\":1}");
        QTest::newRow("variant map") << QVariant(QVariantMap{{"theme", "dark"}})
                                     << QStringLiteral("{\"theme\":\"dark\"}");
        QTest::newRow("integer") << QVariant(1700000000LL) << QStringLiteral("1700000000");
        QTest::newRow("boolean") << QVariant(true) << QStringLiteral("true");
        QTest::newRow("json-looking text") << QVariant(QStringLiteral("{ \"a\" : 1 }"))
                                           << QStringLiteral("{ \"a\" : 1 }");
    }
    void asyncWriteEncoding()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        const VoidFuture write = ENVRepo::asyncInsertENV(QStringLiteral("k"), value);
        QVERIFY(TestSupport::waitFor(write));
        QCOMPARE(failureOf(write), QString());
        QCOMPARE(ENVRepo::selectENV(QStringLiteral("k")), text);
    }

    void syncWriteOfAnIntegerReadsAsDecimalText()
    {
        ENVRepo::insertENV(QStringLiteral("last_update"), 1700000123LL);
        QCOMPARE(ENVRepo::selectENV(QStringLiteral("last_update")), QStringLiteral("1700000123"));
        const QFuture<QVariant> read = ENVRepo::asyncSelectENV(QStringLiteral("last_update"));
        QVERIFY(TestSupport::waitFor(read));
        QCOMPARE(read.result().toString(), QStringLiteral("1700000123"));
    }

    void writingAKeyAgainReplacesItsRow()
    {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        ENVRepo::insertENV(QStringLiteral("domain"), QStringLiteral("first"));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE config SET updated_at = 5")));
        ENVRepo::insertENV(QStringLiteral("domain"), QStringLiteral("second"));
        Stored row = stored(m_db->db(), QStringLiteral("domain"));
        QCOMPARE(row.rows, 1);
        QCOMPARE(row.value, QStringLiteral("second"));
        // Whole seconds, not milliseconds.
        QVERIFY(row.updatedAt >= before && row.updatedAt <= QDateTime::currentSecsSinceEpoch());

        const VoidFuture write = ENVRepo::asyncInsertENV(QStringLiteral("domain"), QStringLiteral("third"));
        QVERIFY(TestSupport::waitFor(write));
        row = stored(m_db->db(), QStringLiteral("domain"));
        QCOMPARE(row.rows, 1);
        QCOMPARE(row.value, QStringLiteral("third"));
        QVERIFY(row.updatedAt >= before && row.updatedAt <= QDateTime::currentSecsSinceEpoch());
    }

    void absentKey()
    {
        QVERIFY(ENVRepo::selectENV(QStringLiteral("nothing")).isNull());
        const QFuture<QVariant> read = ENVRepo::asyncSelectENV(QStringLiteral("nothing"));
        QVERIFY(TestSupport::waitFor(read));
        QVERIFY(!read.result().isValid());
    }

    void workersUseTheirOwnConnection()
    {
        struct Seen
        {
            QString syncRead;
            bool asyncFinishedAtReturn = false;
            QString asyncRead;
        };
        const Seen seen = TestSupport::onNewThread([] {
            Seen s;
            ENVRepo::insertENV(QStringLiteral("domain"), QStringLiteral("from worker"));
            s.syncRead = ENVRepo::selectENV(QStringLiteral("domain"));
            const QFuture<QVariant> read = ENVRepo::asyncSelectENV(QStringLiteral("domain"));
            s.asyncFinishedAtReturn = read.isFinished();
            s.asyncRead = read.result().toString();
            return s;
        });
        QCOMPARE(seen.syncRead, QStringLiteral("from worker"));
        QVERIFY(seen.asyncFinishedAtReturn);
        QCOMPARE(seen.asyncRead, QStringLiteral("from worker"));
        QCOMPARE(ENVRepo::selectENV(QStringLiteral("domain")), QStringLiteral("from worker"));
    }

    void failuresThrowOrTravelInTheFuture()
    {
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE config RENAME TO config_away")));
        auto restore = qScopeGuard([this] { m_db->exec(QStringLiteral("ALTER TABLE config_away RENAME TO config")); });

        QVERIFY_THROWS_EXCEPTION(DBException, ENVRepo::insertENV(QStringLiteral("domain"), QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(DBException, ENVRepo::selectENV(QStringLiteral("domain")));

        const VoidFuture write = ENVRepo::asyncInsertENV(QStringLiteral("domain"), QStringLiteral("x"));
        const QFuture<QVariant> read = ENVRepo::asyncSelectENV(QStringLiteral("domain"));
        QVERIFY(TestSupport::waitFor(write));
        QVERIFY(TestSupport::waitFor(read));
        QVERIFY(failureOf(write).contains(QStringLiteral("no such table")));
        QVERIFY(failureOf(read).contains(QStringLiteral("no such table")));
    }
};

QTEST_GUILESS_MAIN(TestENVRepo)
#include "tst_envrepo.moc"
