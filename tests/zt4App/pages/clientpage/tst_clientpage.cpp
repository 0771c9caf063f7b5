#include "pages/clientpage/ClientPage.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "zt4App/pages/PageWorld.h"

using ReferenceFixtures::finishedCleanly;

// The client page: the lists it publishes, the countries of the phone input,
// the client of the current order, and the programmes read on every showing.
class TestClientPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PageWorld> m_world;
    std::unique_ptr<ClientPage> m_page;

    void configureCountries(const QJsonArray &countries)
    {
        CommonConfig common = m_world->env.commonConfig.value();
        common.available_phone_countries = countries;
        m_world->env.commonConfig.set(common);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_world = std::make_unique<PageWorld>();
        QVERIFY(m_world->db.isValid());
        QVERIFY(m_world->db.add("discount", {{"id", 11}, {"type", "client_bonus"}, {"is_active", 1}}));
        m_page = std::make_unique<ClientPage>(&m_world->env, m_world->services());
        new QAbstractItemModelTester(m_page->filterClientModel(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, m_page.get());
        new QAbstractItemModelTester(m_page->bonusProgramModel(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, m_page.get());
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_page.reset();
        m_world.reset();
    }

    void theListsItPublishes()
    {
        const QMetaObject *meta = m_page->metaObject();
        for (const char *name : {"filterClientModel", "bonusProgramModel"}) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(name));
            QVERIFY2(property.isValid() && property.isConstant(), name);
            QVERIFY2(property.read(m_page.get()).value<QObject *>() != nullptr, name);
        }
        QCOMPARE(m_page->filterClientModel()->sourceModel(), &m_world->env.clientModel);

        QVERIFY(m_world->db.add("client", {{"uuid", "c1"}, {"firstname", "Анна"}}));
        QVERIFY(finishedCleanly(m_world->env.clientModel.update()));
        m_page->filterClientModel()->filterByTerm(QStringLiteral("АН"));
        QCOMPARE(m_page->filterClientModel()->rowCount(), 1);
    }

    void phoneCountries_data()
    {
        QTest::addColumn<QJsonArray>("configured");
        QTest::addColumn<QJsonArray>("offered");
        const auto country = [](const QJsonValue &code, const QJsonValue &title, const QJsonValue &flag) {
            QJsonObject object;
            if (!code.isUndefined())
                object.insert("code", code);
            if (!title.isUndefined())
                object.insert("title", title);
            if (!flag.isUndefined())
                object.insert("country", flag);
            return object;
        };
        const auto offered = [](const QString &code, const QString &name, const QString &flag) {
            return QJsonObject{{"code", code}, {"country", name}, {"flag", flag}};
        };
        QTest::newRow("three in order")
            << QJsonArray{country("7", "Россия", "ru"), country("374", "Армения", "am"),
                          country("375", "Беларусь", "by")}
            << QJsonArray{offered("7", "Россия", "ru.svg"), offered("374", "Армения", "am.svg"),
                          offered("375", "Беларусь", "by.svg")};
        QTest::newRow("no country code") << QJsonArray{country("998", "Узбекистан", QJsonValue::Undefined)}
                                         << QJsonArray{offered("998", "Узбекистан", ".svg")};
        QTest::newRow("a dialling code as a number") << QJsonArray{country(7, "Казахстан", "kz")}
                                                     << QJsonArray{offered("", "Казахстан", "kz.svg")};
        QTest::newRow("no title") << QJsonArray{country("995", QJsonValue::Undefined, "ge")}
                                  << QJsonArray{offered("995", "", "ge.svg")};
        QTest::newRow("none configured") << QJsonArray{} << QJsonArray{};
    }
    void phoneCountries()
    {
        QFETCH(QJsonArray, configured);
        QFETCH(QJsonArray, offered);
        QSignalSpy changed(m_page.get(), &ClientPage::phoneCountriesChanged);
        // A change of the configuration, then every showing of the page.
        configureCountries(configured);
        QCOMPARE(m_page->property("phoneCountries").toJsonArray(), configured.isEmpty() ? QJsonArray() : offered);
        m_page->enabled();
        QCOMPARE(m_page->phoneCountries(), offered);
        QCOMPARE(changed.count(), configured.isEmpty() ? 1 : 2);
        m_page->enabled();
        QCOMPARE(changed.count(), configured.isEmpty() ? 2 : 3);
    }

    void theClientOfTheCurrentOrder()
    {
        QSignalSpy changed(m_page.get(), &ClientPage::orderClientUuidChanged);
        QCOMPARE(m_page->orderClientUuid(), QString());
        Order order;
        order.uuid = TestSupport::fixtureUuid('o', 1);
        order.updated_at = 1;
        m_world->env.order.set(order);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_page->property("orderClientUuid").toString(), QString());
        order.client_uuid = QStringLiteral("c1");
        order.updated_at = 2;
        m_world->env.order.set(order);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(m_page->orderClientUuid(), QStringLiteral("c1"));
    }

    void everyShowingReadsTheProgrammes()
    {
        BonusProgramModel *programmes = m_page->bonusProgramModel();
        QSignalSpy resets(programmes, &QAbstractItemModel::modelReset);
        for (int shown = 1; shown <= 2; ++shown) {
            m_page->enabled();
            QVERIFY(QTest::qWaitFor([&] { return !programmes->isUpdating(); }, 30000));
            QVERIFY(TestSupport::settlePoolWork());
            QCOMPARE(resets.count(), shown);
            QCOMPARE(programmes->rowCount(), 1);
            m_page->disabled();
        }
    }
};

QTEST_GUILESS_MAIN(TestClientPage)
#include "tst_clientpage.moc"
