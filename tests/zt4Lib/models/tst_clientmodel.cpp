#include "core/exceptions/DBException.h"
#include "models/ClientModel.h"
#include "support/ReferenceFixtures.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using namespace ReferenceFixtures;

namespace {

Client client(const QString &uuid, qint64 createdAt)
{
    Client c;
    c.uuid = uuid;
    c.firstname = QStringLiteral("Иван");
    c.lastname = QStringLiteral("Иванов");
    c.phone_number = QStringLiteral("+79990001122");
    c.bonus_balance = 15000;
    c.created_at = createdAt;
    return c;
}

// Runs insert on the GUI thread or, as flows and payment commands do, on a
// pool thread that waits for it and then reads the client back.
struct Stored
{
    bool failed = false;
    QString failure;
    Client readBack;
};

Stored store(ClientModel &model, Client c, bool fromPool)
{
    auto run = [&model, c]() mutable {
        Stored stored;
        try {
            model.insert(&c).waitForFinished();
        } catch (const DBException &exception) {
            stored.failed = true;
            stored.failure = exception.description();
        }
        stored.readBack = model.byUuid(c.uuid);
        return stored;
    };
    if (!fromPool) {
        // On the GUI thread the list changes at once, and the caller may block
        // on the write: nothing left in it needs the GUI thread.
        VoidFuture future = model.insert(&c);
        Stored stored;
        stored.readBack = model.byUuid(c.uuid);
        try {
            future.waitForFinished();
        } catch (const DBException &exception) {
            stored.failed = true;
            stored.failure = exception.description();
        }
        return stored;
    }
    QFuture<Stored> future = QtConcurrent::run(run);
    TestSupport::waitFor(future);
    return future.result();
}

} // namespace

class tst_ClientModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<ReferenceDb>();
        QVERIFY(m_db->isValid());
    }
    void init()
    {
        m_db->clear();
        m_db->fillAll();
        QVERIFY(m_db->add("client", {{"uuid", "c-e"}, {"created_at", 150}, {"is_active", 0}, {"firstname", "Ольга"},
                                     {"is_male", 0}, {"bonus_balance", 700}, {"discount_id", 11},
                                     {"card_number", "0001"}, {"email", "olga@example.ru"},
                                     {"date_birth", "1990-05-01"}, {"comment", "VIP"}, {"id", 77}}));
    }

    void indexFollowsRows();
    void roles();
    void insert_data();
    void insert();
    void failedWriteReachesCallerAfterListChanged_data();
    void failedWriteReachesCallerAfterListChanged();

private:
    std::unique_ptr<ReferenceDb> m_db;
};

void tst_ClientModel::indexFollowsRows()
{
    ClientModel model;
    QVERIFY(finishedCleanly(model.update()));
    // Oldest first; the inactive client is listed, the soft-deleted ones are not.
    QStringList uuids;
    for (int row = 0; row < model.rowCount(); ++row) {
        uuids << model.at(row).uuid;
        QCOMPARE(model.indexOf(model.at(row).uuid), row);
        QCOMPARE(model.byUuid(model.at(row).uuid).uuid, model.at(row).uuid);
    }
    QCOMPARE(uuids, QStringList({"c-b", "c-e", "c-a"}));
    QVERIFY(!model.byUuid(QStringLiteral("c-e")).is_active);

    for (const QString &missing : {QStringLiteral("c-c"), QStringLiteral("C-A"), QStringLiteral("nobody")}) {
        QCOMPARE(model.indexOf(missing), -1);
        QVERIFY(!model.byUuid(missing).isValid());
    }
    QVERIFY(!model.at(-1).isValid());
    QVERIFY(!model.at(3).isValid());
}

void tst_ClientModel::roles()
{
    ClientModel model;
    QVERIFY(finishedCleanly(model.update()));
    const QModelIndex olga = model.index(model.indexOf(QStringLiteral("c-e")));
    const QList<QPair<int, QVariant>> expected{
        {257, 77},
        {258, QStringLiteral("c-e")},
        {259, QStringLiteral("Ольга")},
        {260, QString()},
        {261, QString()},
        {262, QString()},
        {263, QStringLiteral("1990-05-01")},
        {264, false},
        {265, 700},
        {266, false},
        {267, QStringLiteral("0001")},
        {268, QStringLiteral("olga@example.ru")},
        {269, QStringLiteral("VIP")},
        {270, 11},
    };
    for (const auto &[role, value] : expected) {
        const QVariant actual = model.data(olga, role);
        QCOMPARE(actual.metaType(), value.metaType());
        QCOMPARE(actual, value);
    }
    QVERIFY(!model.data(olga, 256).isValid());
    QVERIFY(!model.data(olga, 271).isValid());
    const QHash<int, QByteArray> names = model.roleNames();
    QCOMPARE(names.size(), 14);
    QCOMPARE(names.value(259), QByteArray("firstNameRole"));
    QCOMPARE(names.value(264), QByteArray("isMaleRole"));
    QCOMPARE(names.value(270), QByteArray("discountIdRole"));
}

void tst_ClientModel::insert_data()
{
    QTest::addColumn<bool>("fromPool");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowCount");

    // A listed client is replaced in place; an unlisted one is appended
    // whatever its creation time; a deleted one stays listed until the reload.
    for (bool fromPool : {false, true}) {
        const char *thread = fromPool ? "pool" : "gui";
        QTest::addRow("%s: listed", thread) << fromPool << "c-a" << false << 2 << 3;
        QTest::addRow("%s: new", thread) << fromPool << "c-new" << false << 3 << 4;
        QTest::addRow("%s: listed, now deleted", thread) << fromPool << "c-b" << true << 0 << 3;
        QTest::addRow("%s: new and deleted", thread) << fromPool << "c-gone" << true << 3 << 4;
    }
}

void tst_ClientModel::insert()
{
    QFETCH(bool, fromPool);
    QFETCH(QString, uuid);
    QFETCH(bool, deleted);
    QFETCH(int, row);
    QFETCH(int, rowCount);

    ClientModel model;
    QVERIFY(finishedCleanly(model.update()));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    Client written = client(uuid, 1);
    written.bonus_balance = 42000;
    written.deleted_at = deleted ? 900 : 0;
    const Stored stored = store(model, written, fromPool);

    QVERIFY2(!stored.failed, qPrintable(stored.failure));
    QCOMPARE(stored.readBack.bonus_balance, 42000);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.rowCount(), rowCount);
    QCOMPARE(model.indexOf(uuid), row);
    QCOMPARE(model.at(row).uuid, uuid);
    QCOMPARE(model.data(model.index(row), ClientModel::BonusBalanceRole), QVariant(42000));
    for (int r = 0; r < model.rowCount(); ++r)
        QCOMPARE(model.indexOf(model.at(r).uuid), r);

    QCOMPARE(DbTestSupport::scalar(m_db->db(), QStringLiteral("SELECT bonus_balance FROM client WHERE uuid = '%1'").arg(uuid)),
             QVariant(42000));

    // The reload puts the table's order and deletions back.
    QVERIFY(finishedCleanly(model.update()));
    QCOMPARE(model.indexOf(uuid) >= 0, !deleted);
}

void tst_ClientModel::failedWriteReachesCallerAfterListChanged_data()
{
    QTest::addColumn<bool>("fromPool");
    QTest::newRow("gui") << false;
    QTest::newRow("pool") << true;
}

void tst_ClientModel::failedWriteReachesCallerAfterListChanged()
{
    QFETCH(bool, fromPool);
    ClientModel model;
    QVERIFY(finishedCleanly(model.update()));

    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE client RENAME TO client_moved")));
    const auto restore =
        qScopeGuard([this]() { m_db->exec(QStringLiteral("ALTER TABLE client_moved RENAME TO client")); });
    const Stored stored = store(model, client(QStringLiteral("c-new"), 1), fromPool);

    QVERIFY(stored.failed);
    QVERIFY2(stored.failure.contains(QStringLiteral("client")), qPrintable(stored.failure));
    // The list already shows the client; the next reload brings it back in line.
    QCOMPARE(stored.readBack.uuid, QStringLiteral("c-new"));
    QCOMPARE(model.indexOf(QStringLiteral("c-new")), 3);
}

QTEST_MAIN(tst_ClientModel)
#include "tst_clientmodel.moc"
