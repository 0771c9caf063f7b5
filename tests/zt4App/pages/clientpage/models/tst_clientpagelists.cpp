#include "pages/clientpage/models/BonusProgramModel.h"
#include "pages/clientpage/models/FilterClientModel.h"

#include "env/AppEnv.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using ReferenceFixtures::finishedCleanly;

namespace {

QVariantList column(const QAbstractItemModel &model, int role)
{
    QVariantList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.index(row, 0).data(role);
    return list;
}

// Counts the rows the filter looks at, to see whether it ran again.
class CountingClientFilter : public FilterClientModel
{
public:
    mutable int asked = 0;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        ++asked;
        return FilterClientModel::filterAcceptsRow(sourceRow, sourceParent);
    }
};

} // namespace

// The client page's lists over a real point database: the client search and
// the bonus programmes with the edited client's own first.
class TestClientPageLists : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;

    void client(const QString &uuid, const QVariantMap &values, qint64 at)
    {
        QVariantMap row = values;
        row.insert("uuid", uuid);
        row.insert("created_at", at);
        QVERIFY(m_db->add("client", row));
    }

    void programme(int id, const QString &type, const QString &name, bool active, const QVariant &deletedAt = {})
    {
        QVERIFY(m_db->add("discount", {{"id", id}, {"type", type}, {"name", name}, {"is_active", active},
                                       {"deleted_at", deletedAt}}));
    }

    static bool loaded(BonusProgramModel &programmes, VoidFuture answer)
    {
        return TestSupport::waitFor(answer, 30000) && !programmes.isUpdating() && TestSupport::settlePoolWork();
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        client("c1",
               {{"firstname", "Анна"}, {"lastname", "Петрова"}, {"patronymic", "Сергеевна"},
                {"phone_number", "7 912 3456789"}, {"email", "Anna.P@Mail.ru"}, {"discount_id", 16}},
               1);
        client("c2", {{"firstname", "иван"}, {"lastname", "сидоров"}, {"phone_number", "79001112233"},
                      {"email", "ivan@example.com"}, {"discount_id", 16}},
               2);
        client("c3", {{"firstname", "олег"}, {"lastname", "иванов"}, {"discount_id", 14}}, 3);
        client("c4", {{"firstname", "Ольга"}}, 4);
        client("c5", {{"firstname", "Пётр"}, {"discount_id", 12}}, 5);

        programme(16, "client_simple", "VIP", true);
        programme(11, "client_bonus", "Бонусная", true);
        programme(12, "client_simple", "Скидка 5%", true);
        programme(13, "simple", "Счастливые часы", true);
        programme(14, "client_bonus", "Архив", false);
        programme(15, "client_simple", "Удалённая", true, 500);
        m_env = std::make_unique<AppEnv>();
        QVERIFY(finishedCleanly(m_env->clientModel.update()));
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_env.reset();
        m_db.reset();
    }

    void searchingClients_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("found");
        const QStringList all{"c1", "c2", "c3", "c4", "c5"};
        QTest::newRow("no term") << "" << all;
        // The joined names always hold one.
        QTest::newRow("one space") << " " << all;
        QTest::newRow("first name in capitals") << "АННА" << QStringList{"c1"};
        QTest::newRow("stored in small letters") << "ИВАН" << QStringList{"c2", "c3"};
        QTest::newRow("part of the patronymic") << "Серг" << QStringList{"c1"};
        QTest::newRow("ё is its own letter") << "петр" << QStringList{"c1"};
        QTest::newRow("phone with brackets and a dash") << "7 (912) 345-67" << QStringList{"c1"};
        QTest::newRow("phone with dots") << "(900).111.22" << QStringList{"c2"};
        QTest::newRow("spaces the stored phone lacks") << "7 900" << QStringList{};
        QTest::newRow("e-mail in any case") << "MAIL.RU" << QStringList{"c1"};
        QTest::newRow("last name, first name") << "Петрова Анна" << QStringList{"c1"};
        QTest::newRow("first name, last name") << "анна петрова" << QStringList{"c1"};
        QTest::newRow("two spaces between") << "Анна  Петрова" << QStringList{};
        QTest::newRow("nobody") << "Зинаида" << QStringList{};
    }
    void searchingClients()
    {
        QFETCH(QString, term);
        QFETCH(QStringList, found);
        CountingClientFilter filter;
        filter.setSourceModel(&m_env->clientModel);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.filterByTerm(QStringLiteral("что-то прежнее"));
        filter.filterByTerm(term);
        QStringList uuids;
        for (const QVariant &uuid : column(filter, ClientModel::UuidRole))
            uuids << uuid.toString();
        QCOMPARE(uuids, found);

        const int asked = filter.asked;
        filter.filterByTerm(term);
        QCOMPARE(filter.asked, asked);
    }

    void theCleanedText()
    {
        FilterClientModel filter;
        QCOMPARE(filter.cleanText(QStringLiteral("+7 (912) 345-67.89")), QStringLiteral("+7 912 3456789"));
    }

    void programmesWithTheClientsOwnFirstOnce()
    {
        BonusProgramModel programmes;
        QAbstractItemModelTester tester(&programmes, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(loaded(programmes, programmes.update()));
        QCOMPARE(column(programmes, BonusProgramModel::IdRole), (QVariantList{11, 12, 16}));
        QCOMPARE(column(programmes, BonusProgramModel::NameRole),
                 (QVariantList{"Бонусная", "Скидка 5%", "VIP"}));
        QVERIFY(!programmes.data(programmes.index(3), BonusProgramModel::IdRole).isValid());
        QCOMPARE(programmes.roleNames().value(257), QByteArray("idRole"));
        QCOMPARE(programmes.roleNames().value(258), QByteArray("nameRole"));

        // Held by two clients, listed once, first.
        programmes.filterByClient(QStringLiteral("c1"));
        QVERIFY(loaded(programmes, programmes.update()));
        QCOMPARE(column(programmes, BonusProgramModel::IdRole), (QVariantList{16, 11, 12}));
        QCOMPARE(programmes.clientUuid(), QString());
        // The client ordered one reload only.
        QVERIFY(loaded(programmes, programmes.update()));
        QCOMPARE(column(programmes, BonusProgramModel::IdRole), (QVariantList{11, 12, 16}));

        // An inactive programme, none, or no such client: by id alone.
        for (const QString &uuid : {QStringLiteral("c3"), QStringLiteral("c4"), QStringLiteral("c9")}) {
            programmes.filterByClient(uuid);
            QVERIFY(loaded(programmes, programmes.update()));
            QCOMPARE(column(programmes, BonusProgramModel::IdRole), (QVariantList{11, 12, 16}));
        }
    }

    // Two quick client picks end on the second's order, whichever read ends first.
    void theLatestPickDecides()
    {
        BonusProgramModel programmes;
        QAbstractItemModelTester tester(&programmes, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&programmes, &QAbstractItemModel::modelReset);
        programmes.filterByClient(QStringLiteral("c1"));
        programmes.filterByClient(QStringLiteral("c5"));
        QVERIFY(loaded(programmes, programmes.update()));
        QCOMPARE(column(programmes, BonusProgramModel::IdRole), (QVariantList{12, 11, 16}));
        // An overtaken answer never reaches the views; only a first read that
        // ended before the second pick was made (a busy machine) may show.
        QVERIFY(resets.count() >= 1 && resets.count() <= 2);
        QCOMPARE(programmes.clientUuid(), QString());
    }

    void aFailedReadKeepsRowsAndTheClient()
    {
        BonusProgramModel programmes;
        QVERIFY(loaded(programmes, programmes.update()));
        ReferenceFixtures::LogCapture log;
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE discount RENAME TO discount_gone")));
        QSignalSpy resets(&programmes, &QAbstractItemModel::modelReset);
        programmes.filterByClient(QStringLiteral("c1"));
        QVERIFY(QTest::qWaitFor([&] { return !programmes.isUpdating(); }, 30000));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(column(programmes, BonusProgramModel::IdRole), (QVariantList{11, 12, 16}));
        QCOMPARE(programmes.clientUuid(), QStringLiteral("c1"));
        QCOMPARE(ReferenceFixtures::LogCapture::atLevel(2).size(), 1);

        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE discount_gone RENAME TO discount")));
        QVERIFY(loaded(programmes, programmes.update()));
        QCOMPARE(column(programmes, BonusProgramModel::IdRole), (QVariantList{16, 11, 12}));
    }
};

QTEST_GUILESS_MAIN(TestClientPageLists)
#include "tst_clientpagelists.moc"
