#include "models/KktPaymentObjectModel.h"
#include "support/MigratedPointDatabase.h"
#include "support/ModelRoles.h"
#include "support/TestSupport.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

using TestSupport::MigratedPointDatabase;

// The payment-object catalogue: what a reload holds and in which order, what
// its roles and lookups answer, and that a lookup on a pool thread never sees
// a catalogue half replaced.
class tst_KktPaymentObjectModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;

    bool fill(const QString &values)
    {
        return m_db->exec(QStringLiteral("DELETE FROM kkt_payment_object"))
            && m_db->exec(QStringLiteral("INSERT INTO kkt_payment_object (id, system_code, system_name, name, "
                                         "created_at, updated_at) VALUES ")
                          + values);
    }

    static bool reload(KktPaymentObjectModel &model)
    {
        VoidFuture loaded = model.update();
        return TestSupport::waitFor(loaded) && !loaded.isCanceled();
    }

private Q_SLOTS:
    void initTestCase() { m_db = std::make_unique<MigratedPointDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }

    void rowsAreInAscendingIdOrder_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");

        const int id = KktPaymentObjectModel::IdRole;
        QTest::newRow("row 0 is id 3") << 0 << id << QVariant(3);
        QTest::newRow("row 1 is id 7") << 1 << id << QVariant(7);
        QTest::newRow("code") << 0 << int(KktPaymentObjectModel::SystemCodeRole) << QVariant(33);
        QTest::newRow("system name") << 0 << int(KktPaymentObjectModel::SystemNameRole)
                                     << QVariant(QStringLiteral("marked"));
        QTest::newRow("name") << 1 << int(KktPaymentObjectModel::NameRole) << QVariant(QStringLiteral("Товар"));
        QTest::newRow("created") << 1 << int(KktPaymentObjectModel::CreatedAtRole) << QVariant(qint64(1700000001));
        QTest::newRow("updated, beyond 32 bits") << 0 << int(KktPaymentObjectModel::UpdatedAtRole)
                                                 << QVariant(qint64(5000000000));
        QTest::newRow("a role below the first") << 0 << int(Qt::UserRole) << QVariant();
        QTest::newRow("a role past the last") << 0 << int(Qt::UserRole + 7) << QVariant();
        QTest::newRow("display role") << 0 << int(Qt::DisplayRole) << QVariant();
        QTest::newRow("row -1") << -1 << id << QVariant();
        QTest::newRow("row count") << 2 << id << QVariant();
    }
    void rowsAreInAscendingIdOrder()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        QVERIFY(fill(QStringLiteral("(7, '1', 'goods', 'Товар', 1700000001, 1700000002), "
                                    "(3, '33', 'marked', 'Маркированный', 1700000003, 5000000000)")));
        KktPaymentObjectModel model;
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(reload(model));

        QCOMPARE(model.rowCount(), 2);
        const QVariant actual = model.data(ModelRoles::rowIndex(row), role);
        QVERIFY2(ModelRoles::sameAnswer(actual, expected), qPrintable(ModelRoles::mismatch(actual, expected)));
    }

    void lookupByIdAndMarkedGoods_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("marked");

        QTest::newRow("marked goods") << 33 << true << 33 << true;
        QTest::newRow("marked goods, the other code") << 31 << true << 31 << true;
        QTest::newRow("goods with a code but not marked") << 32 << true << 32 << false;
        // Loaded all the same; it never counts as marked.
        QTest::newRow("a code that is not a number") << 40 << true << 0 << false;
        QTest::newRow("id 0") << 0 << false << 0 << false;
        QTest::newRow("an id not loaded") << 99 << false << 0 << false;
    }
    void lookupByIdAndMarkedGoods()
    {
        QFETCH(int, id);
        QFETCH(bool, valid);
        QFETCH(int, code);
        QFETCH(bool, marked);
        QVERIFY(fill(QStringLiteral("(33, '33', 'marked', NULL, NULL, NULL), (31, '31', 'marked', NULL, NULL, NULL), "
                                    "(32, '32', 'goods', NULL, NULL, NULL), (40, 'x33', 'odd', NULL, NULL, NULL)")));
        KktPaymentObjectModel model;
        QVERIFY(reload(model));
        QCOMPARE(model.rowCount(), 4);

        const KktPaymentObject entry = model.byId(id);
        QCOMPARE(entry.isValid(), valid);
        QCOMPARE(entry.id, valid ? id : 0);
        QCOMPARE(entry.system_code, code);
        QCOMPARE(entry.isMarked(), marked);
    }

    // The catalogue follows the table only at a reload.
    void theCatalogueIsTheTableAtTheLastReload()
    {
        QVERIFY(fill(QStringLiteral("(5, '1', 'goods', 'Товар', NULL, NULL)")));
        KktPaymentObjectModel model;
        QVERIFY(reload(model));
        QVERIFY(fill(QStringLiteral("(6, '4', 'service', 'Услуга', NULL, NULL)")));
        QVERIFY(model.byId(5).isValid());
        QVERIFY(!model.byId(6).isValid());

        QVERIFY(reload(model));
        QVERIFY(!model.byId(5).isValid());
        QCOMPARE(model.byId(6).name, QStringLiteral("Услуга"));
    }

    void thePurgeKeepsTheCatalogue()
    {
        QVERIFY(fill(QStringLiteral("(5, '1', 'goods', 'Товар', 1, 1)")));
        KktPaymentObjectModel model;
        VoidFuture purge = model.removeOldEntity(30);
        QVERIFY(purge.isFinished());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM kkt_payment_object")), 1);
    }

    // A reader on a pool thread while the GUI thread swaps two catalogues in
    // turn: every entry it finds belongs whole to one of them.
    void aPoolReaderSeesWholeCatalogues()
    {
        KktPaymentObjectModel model;
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0};
        std::atomic<int> seen{0};
        QFuture<void> reader = QtConcurrent::run([&] {
            while (!stop) {
                const KktPaymentObject a = model.byId(1);
                if (!a.isValid())
                    continue;
                ++seen;
                if (a.name != QString::number(a.system_code))
                    ++torn;
            }
        });
        for (int round = 0; round < 20; ++round) {
            const QString code = QString::number(round % 2 ? 1 : 4);
            QVERIFY(fill(QStringLiteral("(1, '%1', 's', '%1', NULL, NULL)").arg(code)));
            QVERIFY(reload(model));
        }
        stop = true;
        QVERIFY(TestSupport::waitFor(reader));
        QVERIFY(seen > 0);
        QCOMPARE(torn.load(), 0);
    }
};

QTEST_MAIN(tst_KktPaymentObjectModel)
#include "tst_kktpaymentobjectmodel.moc"
