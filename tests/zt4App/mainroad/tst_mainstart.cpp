// The window's start as a waiter sees it, on the real core and Main against the demo back office:
// a restart on the point database the first start left reaches the PIN page on its own first
// exchange, which ends before the loading page shows, not on the next one a whole exchange period
// later.
#include "DemoPoint.h"
#include "DemoPointHarness.h"
#include "actions/IAction.h"
#include "services/api/ZTApiService.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/mqtt/TerminalKey.h"
#include "services/restore/RestoredCopy.h"
#include "services/syncDB/HttpSyncDBService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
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

    // Another key was bound to this terminal first (its device replaced, or whoever held its
    // token): the back office refuses the terminal's own and hands the bound one on as its. The
    // window says so along its foot, above which its pages end, until the owner retires that key;
    // then the terminal's own key is bound.
    void aRefusedKeyIsToldUntilTheOwnerRetiresIt()
    {
        if (m_engine)
            QVERIFY(end());
        QVERIFY(startToPinPage(false));
        const QString own = QString::fromLatin1(TerminalKey::ofDataFolder()->publicKey().toBase64());
        QTRY_COMPARE_WITH_TIMEOUT(DemoPointHarness::boundKey(m_office, m_core), own, 30000);
        auto *banner = root()->findChild<QQuickItem *>(QStringLiteral("main.key_refused_banner"));
        QVERIFY(banner);
        QVERIFY(!banner->isVisible());
        QVERIFY(!m_core->mqttSyncDBService()->keyRefused());
        // Hidden, it lays out no text (its long sentence would be shaped and wrapped for nothing).
        auto *bannerText = banner->findChild<QQuickItem *>(QStringLiteral("main.key_refused_banner.text"));
        QVERIFY(bannerText);
        QCOMPARE(bannerText->property("text").toString(), QString());

        const QString other = QString::fromLatin1(QByteArray(32, 'x').toBase64());
        QVERIFY(DemoPointHarness::bindOtherKey(m_office, m_core, other));
        QVERIFY(DemoPointHarness::exchangeOnce(m_core));
        QTRY_VERIFY_WITH_TIMEOUT(m_core->mqttSyncDBService()->keyRefused(), 30000);
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(bannerText->property("text").toString(), MqttSyncDBService::keyRefusedText());
        auto *window = qobject_cast<QQuickWindow *>(root());
        auto *pages = root()->findChild<QQuickItem *>(QStringLiteral("stackView"));
        QVERIFY(pages);
        QTRY_VERIFY(banner->height() > 0 && pages->height() + banner->height() <= window->height());
        // Its own key rides along again and is refused: the bound one stays.
        QVERIFY(DemoPointHarness::exchangeOnce(m_core));
        QCOMPARE(DemoPointHarness::boundKey(m_office, m_core), other);
        QVERIFY(banner->isVisible());
        // Taken once the PIN page has come in, not halfway over the login page.
        QTRY_VERIFY_WITH_TIMEOUT(!pages->property("busy").toBool(), 30000);
        DemoPointHarness::grabInBothThemes(root(), m_core, QStringLiteral("Main-key-refused"));

        QVERIFY(DemoPointHarness::retireKey(m_office, m_core));
        QVERIFY(DemoPointHarness::exchangeOnce(m_core));
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->mqttSyncDBService()->keyRefused(), 30000);
        QVERIFY(!banner->isVisible());
        QVERIFY(DemoPointHarness::exchangeOnce(m_core));
        QTRY_COMPARE_WITH_TIMEOUT(DemoPointHarness::boundKey(m_office, m_core), own, 30000);
    }

    // The owner retires the running terminal (its tablet stolen): its token is refused from then
    // on, and the terminal says so along its foot and stops exchanging and publishing. Registered
    // anew (a new fingerprint), it exchanges again and its key is bound.
    void aRetiredTerminalSaysSoAndStops()
    {
        if (m_engine)
            QVERIFY(end());
        QVERIFY(startToPinPage(false));
        const QString own = QString::fromLatin1(TerminalKey::ofDataFolder()->publicKey().toBase64());
        QTRY_COMPARE_WITH_TIMEOUT(DemoPointHarness::boundKey(m_office, m_core), own, 30000);
        auto *banner = root()->findChild<QQuickItem *>(QStringLiteral("main.registration_refused_banner"));
        QVERIFY(banner);
        QVERIFY(!banner->isVisible());

        QVERIFY(DemoPointHarness::retire(m_office, m_core));
        // Its access token refused, then the grant for its fingerprint.
        QVERIFY(DemoPointHarness::exchangeOnce(m_core));
        QVERIFY(DemoPointHarness::exchangeOnce(m_core));
        QTRY_VERIFY_WITH_TIMEOUT(m_core->apiService()->registrationRefused(), 30000);
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(banner->findChild<QQuickItem *>(QStringLiteral("main.key_refused_banner.text"))->property("text").toString(),
                 ZTApiService::registrationRefusedText());
        QVERIFY(!m_core->syncDBService()->isTimerActive());
        QVERIFY(!m_core->mqttSyncDBService()->isConnected());
        QVERIFY(!m_core->env()->isOnline.value());
        auto *pages = root()->findChild<QQuickItem *>(QStringLiteral("stackView"));
        QVERIFY(pages);
        QTRY_VERIFY_WITH_TIMEOUT(!pages->property("busy").toBool(), 30000);
        DemoPointHarness::grabInBothThemes(root(), m_core, QStringLiteral("Main-registration-refused"));

        DemoPointHarness::registerAnew(m_office, m_core);
        // Its next check of the back office, without waiting for the check's period.
        QVERIFY(QMetaObject::invokeMethod(m_core->apiService(), "checkOnline"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_core->apiService()->registrationRefused(), 30000);
        QTRY_VERIFY(!banner->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(m_core->syncDBService()->isTimerActive(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(DemoPointHarness::boundKey(m_office, m_core), own, 30000);
    }

    // Notices pushed as the PIN page shows (a first start's devices tell theirs then) lie beside
    // its pad: every key takes its own tap, so the PIN typed at once signs in, while a notice
    // still takes the taps on itself.
    void noticesLeaveThePinPadToTheFinger()
    {
        if (m_engine)
            QVERIFY(end());
        QVERIFY(startToPinPage(false));
        QVERIFY(DemoPointHarness::atPinPage(root(), m_core));
        auto *window = qobject_cast<QQuickWindow *>(root());
        QVERIFY(window);
        QQuickItem *toasts = nullptr;
        QTRY_VERIFY((toasts = root()->findChild<QQuickItem *>(QStringLiteral("main.notify_view"))) != nullptr);
        // The cards stay while the test looks; their own leaving is the kit's test.
        QVERIFY(toasts->setProperty("expiryInterval", 600000));
        // The first in two lines: the cards' gaps fall elsewhere than the keys' centres.
        Q_EMIT m_core->push(1, QStringLiteral("Не удалось запустить сервис docxinbox: нет ответа от сервиса"));
        Q_EMIT m_core->push(2, QStringLiteral("Выполняется инициализация ЛМ ЧЗ"));
        Q_EMIT m_core->push(3, QStringLiteral("Нет связи с сервером"));
        QTRY_COMPARE(toasts->property("count").toInt(), 3);
        QQuickItem *last = nullptr;
        QTRY_VERIFY((last = DemoPointHarness::shown(toasts, [](QQuickItem *card) {
                         return card->objectName() == QLatin1String("notifyview.text")
                             && card->property("text").toString() == QStringLiteral("Нет связи с сервером");
                     })) != nullptr);
        QTRY_VERIFY(toasts->height() >= last->mapToItem(toasts, QPointF(0, last->height())).y());

        QQuickItem *pad = root()->findChild<QQuickItem *>(QStringLiteral("blockpage.login_code"));
        QVERIFY(pad);
        const QString keys = QStringLiteral("0123456789");
        QList<QQuickItem *> cards;
        DemoPointHarness::shown(toasts, [&cards](QQuickItem *part) {
            if (part->objectName() == QLatin1String("notifyview.card"))
                cards << part;
            return false;
        });
        QCOMPARE(cards.size(), 3);
        for (const QChar digit : keys) {
            QQuickItem *key = DemoPointHarness::shown(pad, QStringLiteral("numpad.key") + digit);
            QVERIFY2(key, qPrintable(digit));
            const QPointF centre = key->mapToScene(QPointF(key->width() / 2, key->height() / 2));
            QVERIFY2(DemoPointHarness::underFinger(window, key),
                     qPrintable(QStringLiteral("key %1 at %2,%3: a press there reaches %4")
                                    .arg(digit)
                                    .arg(centre.x())
                                    .arg(centre.y())
                                    .arg(QDebug::toString(DemoPointHarness::pressTakerAt(window->contentItem(), centre)))));
            const QRectF drawn = key->mapRectToScene(key->boundingRect());
            for (const QQuickItem *card : cards)
                QVERIFY2(!card->mapRectToScene(card->boundingRect()).intersects(drawn), qPrintable(digit));
        }
        QQuickItem *drag = DemoPointHarness::shown(toasts, QStringLiteral("notifyview.drag"));
        QVERIFY(drag && DemoPointHarness::underFinger(window, drag));
        // Pictured once faded in.
        for (const QQuickItem *card : cards)
            QTRY_COMPARE(card->parentItem()->opacity(), 1.0);
        DemoPointHarness::grabInBothThemes(root(), m_core, QStringLiteral("Main-pin-notifications"));

        // A card swiped sideways past half its width leaves.
        const QPointF from = drag->mapToScene(QPointF(drag->width() / 2, drag->height() / 2));
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, (from + QPointF(step * drag->width() * 0.07, 0)).toPoint());
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, (from + QPointF(drag->width() * 0.7, 0)).toPoint());
        QTRY_COMPARE(toasts->property("count").toInt(), 2);

        // Typed at once, as a waiter does, each key tapped where it is drawn.
        for (const QChar digit : DemoPoint::administratorPin)
            QVERIFY(DemoPointHarness::tapCentre(window, DemoPointHarness::shown(pad, QStringLiteral("numpad.key") + digit)));
        QTRY_VERIFY_WITH_TIMEOUT(m_core->env()->user.value().isValid(), 30000);
        // Past the entry, the cards go back under the header, at the right.
        QTRY_VERIFY(toasts->mapToScene(QPointF(toasts->width(), 0)).x() > window->width() - 20);
        QCOMPARE(toasts->property("count").toInt(), 2);
    }

    // A payment refused on a copy of the data folder is told in the window's status dialog, as
    // any refused payment is: its title and text read whole in both themes.
    void restoredCopyRefusalReadsWhole()
    {
        if (!m_engine)
            QVERIFY(startToPinPage(false));
        QObject *dialog = root()->findChild<QObject *>(QStringLiteral("main.status_dialog"));
        QVERIFY(dialog);
        IAction::showNotice(root(), RestoredCopy::waitingTitle(), RestoredCopy::waitingText(), true);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QTRY_COMPARE(dialog->property("text").toString(), RestoredCopy::waitingTitle());
        DemoPointHarness::grabInBothThemes(root(), m_core, QStringLiteral("Main-restored-copy-refusal"));
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        QTRY_VERIFY(!dialog->property("opened").toBool());
        // And as the start ends without the back office, among the notices.
        Q_EMIT m_core->push(3, RestoredCopy::waitingTitle());
        QQuickItem *toasts = root()->findChild<QQuickItem *>(QStringLiteral("main.notify_view"));
        QVERIFY(toasts);
        QQuickItem *notice = nullptr;
        QTRY_VERIFY((notice = DemoPointHarness::shown(toasts, [](QQuickItem *card) {
                         return card->objectName() == QLatin1String("notifyview.text")
                             && card->property("text").toString() == RestoredCopy::waitingTitle();
                     })) != nullptr);
        // Pictured once faded in.
        QQuickItem *card = notice;
        while (card && card->objectName() != QLatin1String("notifyview.card"))
            card = card->parentItem();
        QVERIFY(card && card->parentItem());
        QTRY_COMPARE(card->parentItem()->opacity(), 1.0);
        DemoPointHarness::grabInBothThemes(root(), m_core, QStringLiteral("Main-restored-copy-notice"));
    }
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMainStart>(argc, argv);
}

#include "tst_mainstart.moc"
