// The window's start as a waiter sees it, on the real core and Main against the demo back office:
// a restart on the point database the first start left reaches the PIN page on its own first
// exchange, which ends before the loading page shows, not on the next one a whole exchange period
// later.
#include "DemoPointHarness.h"
#include "services/api/ZTApiService.h"
#include "services/syncDB/HttpSyncDBService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

// A period no test waits out: a PIN page that waits for the second exchange never comes in time.
constexpr int kExchangePeriodMs = 600000;

} // namespace

class TestMainStart : public QObject
{
    Q_OBJECT

    DemoPointHarness::DemoOffice m_office;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QmlAppCore *m_core = nullptr;

    QObject *root() const { return m_engine->rootObjects().value(0); }
    int exchanges()
    {
        int count = 0;
        m_office.script([&count](BackofficeStandin *office) { count = int(office->requestsTo(BackofficeStandin::syncDbPath).size()); });
        return count;
    }

    // Main and its core, made as the entry makes them, until the PIN page is current. With
    // exchangeFirst the login's answer waits for the exchange the login started, so that it ends
    // before the loading page shows, as a restart's does in a release build.
    bool startToPinPage(bool exchangeFirst)
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_core = DemoPointHarness::loadMain(m_engine.get());
        if (exchangeFirst) {
            HttpSyncDBService *exchange = m_core->syncDBService();
            connect(m_core->services().apiService, &ZTApiService::logged, m_core, [exchange] {
                const QDeadlineTimer patience(30000);
                while (!exchange->currentSync().isFinished() && !patience.hasExpired())
                    QThread::msleep(5);
            });
        }
        return root() && QTest::qWaitFor([this] { return m_core->isReady(); }, 30000)
            && QTest::qWaitFor([this] { return DemoPointHarness::currentPage(root()) == QLatin1String("blockpage"); },
                               30000);
    }

    // The window and the core ended, as at the terminal's exit, once the point's users and
    // registers are in (the work the first exchange started has settled); the point database stays.
    bool end()
    {
        if (!QTest::qWaitFor([this] { return DemoPointHarness::pointReady(m_core); }, 30000))
            return false;
        for (QObject *window : m_engine->rootObjects())
            window->setProperty("visible", false);
        QCoreApplication::processEvents();
        m_engine.reset();
        delete m_core;
        m_core = nullptr;
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(DemoPointHarness::port() != 0);
        QVERIFY(m_office.start(DemoPointHarness::port(), false));
        const QString sync = QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("enabled"), true},
                                      {QStringLiteral("http_sync_ms"), kExchangePeriodMs},
                                      {QStringLiteral("rows_to_sent"), 100}})
                .toJson(QJsonDocument::Compact));
        m_office.script([&sync](BackofficeStandin *office) {
            office->store().put(QStringLiteral("config"),
                                {{QStringLiteral("key"), QStringLiteral("sync-config")},
                                 {QStringLiteral("value"), sync},
                                 {QStringLiteral("updated_at"), office->now()}},
                                office->now());
        });
    }

    void cleanupTestCase()
    {
        if (m_engine)
            QVERIFY(end());
        m_office.stop();
    }

    // The first start stores the point and the long period; the restart's first exchange starts at
    // its login and the PIN page follows it, with no second exchange before it.
    void restartShowsThePinPageOnItsFirstExchange()
    {
        QVERIFY(startToPinPage(false));
        QTRY_COMPARE_WITH_TIMEOUT(m_core->syncDBService()->interval(), kExchangePeriodMs, 30000);
        QVERIFY(end());

        const int before = exchanges();
        QVERIFY(startToPinPage(true));
        QCOMPARE(exchanges() - before, 1);
        QVERIFY(!m_core->syncDBService()->firstSyncPending());
    }
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMainStart>(argc, argv);
}

#include "tst_mainstart.moc"
