#include "app/AppServices.h"
#include "core/Logger.h"
#include "env/AppEnv.h"
#include "flows/SecretMenuFlow.h"
#include "pages/secretmenupage/SecretMenuPage.h"
#include "pages/secretmenupage/ServiceMenuCode.h"
#include "services/useraccess/UserAccessService.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/BuildPaths.h"
#include "support/TestSupport.h"

namespace {

const QString key = QStringLiteral("terminal-42-key");
// The code of this key on that date, worked out apart from the terminal (HMAC-SHA256 of
// "2026-12-18", truncated as one-time passwords are): what support's tool must agree with.
const QDate day(2026, 12, 18);
const QString dayCode = QStringLiteral("1849");

QStringList logged;
void keepLine(const QString &text, const QByteArray &, const QByteArray &, int, int)
{
    logged << text;
}

// Another code of four digits than the right one.
QString wrongFor(const QString &code)
{
    return QStringLiteral("%1").arg((code.toInt() + 1) % 10000, 4, 10, QLatin1Char('0'));
}

} // namespace

// The service menu's page: its settings follow the environment, and its code
// check holds the key, the lock and its doubling across restarts. The command
// line prints the code from the same settings, also beside a running terminal.
class TestSecretMenuPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<AppEnv> m_env;
    QDateTime m_now;

    std::unique_ptr<SecretMenuPage> makePage()
    {
        auto page = std::make_unique<SecretMenuPage>(m_env.get(), PageServices());
        page->setClock([this] { return m_now; });
        return page;
    }

    void tryWrong(SecretMenuPage &page, int times)
    {
        for (int i = 0; i < times; ++i)
            QVERIFY(!page.checkCode(wrongFor(dayCode)));
    }

    static QProcessEnvironment homeEnvironment(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_CACHE_HOME", home + "/cache");
        env.insert("XDG_RUNTIME_DIR", home + "/run");
        env.remove("QT_QPA_PLATFORM"); // no window is made, so no platform is needed
        env.insert("ZT4_MESSAGES", "stderr");
        return env;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        QSettings().clear();
        QSettings().setValue(ServiceMenuCode::keySettingsKey, key);
        m_env = std::make_unique<AppEnv>();
        m_now = QDateTime(day, QTime(10, 0));
        logged.clear();
        Logger::writeToDb = &keepLine;
    }

    void cleanup()
    {
        Logger::writeToDb = nullptr;
        m_env.reset();
        QSettings().clear();
    }

    void codeOfTheDay_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("code");
        QTest::newRow("the day") << key << day << dayCode;
        QTest::newRow("the next day") << key << QDate(2026, 12, 19) << "3618";
        QTest::newRow("another key") << "другой ключ" << day << "6221";
        QTest::newRow("leading zeros kept") << "k" << QDate(2027, 1, 1) << "4975";
        QTest::newRow("no key") << "" << day << "";
    }
    void codeOfTheDay()
    {
        QFETCH(QString, key);
        QFETCH(QDate, date);
        QFETCH(QString, code);
        QCOMPARE(ServiceMenuCode::codeFor(key.toUtf8(), date), code);
    }

    // The settings the main panel shows are read afresh and announced by each of their sources.
    void infoFollowsTheEnvironment()
    {
        auto page = makePage();
        QSignalSpy info(page.get(), &SecretMenuPage::infoChanged);
        LogConfig log = m_env->logConfig.value();
        log.push_lvl = 4;
        m_env->logConfig.set(log);
        QCOMPARE(info.count(), 1);
        QCOMPARE(page->lvlPushLog(), 4);

        const bool https = page->useHttps();
        m_env->useHttps.set(!https);
        QCOMPARE(info.count(), 2);
        QCOMPARE(page->useHttps(), !https);

        const bool ignore = page->ignoreSslErrors();
        m_env->ignoreSslError.set(!ignore);
        QCOMPARE(info.count(), 3);
        QCOMPARE(page->ignoreSslErrors(), !ignore);

        m_env->isFullscreen.set(!m_env->isFullscreen.value());
        QCOMPARE(info.count(), 3);

        MqttConfig broker = m_env->mqttConfig.value();
        broker.host = QStringLiteral("127.0.0.1");
        broker.port = 18830;
        m_env->mqttConfig.set(broker);
        QCOMPARE(info.count(), 4);
        QCOMPARE(page->brokerHost(), QStringLiteral("127.0.0.1:18830"));
        RemoteControlConfig relay = m_env->remoteControlConfig.value();
        relay.host = QStringLiteral("http://127.0.0.1:8899");
        m_env->remoteControlConfig.set(relay);
        QCOMPARE(info.count(), 5);
        QCOMPARE(page->relayHost(), QStringLiteral("http://127.0.0.1:8899"));
    }

    // What the menu saves through its flow is what the page shows when the menu opens again.
    void savedSettingsShowAgain()
    {
        auto page = makePage();
        QVERIFY(page->useHttps());
        QVERIFY(!page->ignoreSslErrors());
        QVERIFY(page->lvlPushLog() != 4);
        QSignalSpy info(page.get(), &SecretMenuPage::infoChanged);
        SecretMenuFlow flow(m_env.get(), AppServices(),
                            {{"useHttps", false}, {"ignoreSslErros", true}, {"lvlPushLog", 4}});
        QVERIFY(flow.run().isFinished());
        QCOMPARE(info.count(), 3);
        QVERIFY(!page->useHttps());
        QVERIFY(page->ignoreSslErrors());
        QCOMPARE(page->lvlPushLog(), 4);
    }

    // Right and wrong on the terminal's local date; without a key nothing opens the menu.
    void codeCheck_data()
    {
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        const QDateTime morning(day, QTime(10, 0));
        QTest::newRow("right") << key << morning << dayCode << true;
        QTest::newRow("wrong") << key << morning << wrongFor(dayCode) << false;
        QTest::newRow("yesterday's code") << key << morning.addDays(1) << dayCode << false;
        QTest::newRow("too long") << key << morning << dayCode + "0" << false;
        QTest::newRow("empty") << key << morning << "" << false;
        QTest::newRow("no key") << "" << morning << dayCode << false;
        QTest::newRow("blank key") << "   " << morning << ServiceMenuCode::codeFor("   ", day) << false;
    }
    void codeCheck()
    {
        QFETCH(QString, storedKey);
        QFETCH(QDateTime, now);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        QSettings().setValue(ServiceMenuCode::keySettingsKey, storedKey);
        m_now = now;
        auto page = makePage();
        QCOMPARE(page->checkCode(typed), opens);
        QVERIFY(!logged.isEmpty());
        for (const QString &line : std::as_const(logged)) {
            QVERIFY2(!typed.isEmpty() || !line.contains(dayCode), qPrintable(line));
            if (!typed.isEmpty())
                QVERIFY2(!line.contains(typed), qPrintable(line));
        }
    }

    // Support writes the key into the terminal's settings file while it runs:
    // the next code typed is checked against it, without a restart.
    void aKeySetWhileTheTerminalRuns()
    {
        QSettings().remove(ServiceMenuCode::keySettingsKey);
        const QString fileName = QSettings().fileName();
        auto page = makePage();
        QVERIFY(!page->checkCode(dayCode));

        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write("[service]\nmenu_key=" + key.toUtf8() + "\n") > 0);
        file.close();
        QVERIFY(page->checkCode(dayCode));
    }

    // Five wrong codes lock the entry for a minute, even against the right
    // code; then five more lock it for two, the next five for four. The right
    // code once the lock has ended starts the count anew.
    void wrongCodesLockAndDouble()
    {
        auto page = makePage();
        QSignalSpy lockChanged(page.get(), &SecretMenuPage::lockedUntilChanged);
        tryWrong(*page, 4);
        QVERIFY(!page->lockedUntil().isValid());
        QVERIFY(!page->checkCode(wrongFor(dayCode)));
        QCOMPARE(lockChanged.count(), 1);
        QCOMPARE(page->lockedUntil(), m_now.addSecs(60));
        QVERIFY(page->isLocked());
        QVERIFY(!page->checkCode(dayCode));
        m_now = m_now.addSecs(59);
        QVERIFY(page->isLocked());
        QVERIFY(!page->checkCode(dayCode));

        // Tries during the lock are not counted. Locked is told by the page's own clock.
        m_now = m_now.addSecs(1);
        QVERIFY(!page->isLocked());
        tryWrong(*page, 4);
        QCOMPARE(lockChanged.count(), 1);
        QVERIFY(!page->checkCode(wrongFor(dayCode)));
        QCOMPARE(page->lockedUntil(), m_now.addSecs(2 * 60));
        m_now = m_now.addSecs(2 * 60 - 1);
        QVERIFY(!page->checkCode(dayCode));
        m_now = m_now.addSecs(1);
        tryWrong(*page, 5);
        QCOMPARE(page->lockedUntil(), m_now.addSecs(4 * 60));

        m_now = m_now.addSecs(4 * 60);
        QVERIFY(page->checkCode(dayCode));
        QVERIFY(!page->lockedUntil().isValid());
        tryWrong(*page, 4);
        QVERIFY(page->checkCode(dayCode));
        QVERIFY(!page->lockedUntil().isValid());

        // Each refusal is logged, the codes never.
        QCOMPARE(logged.size(), 24); // one line per attempt
        for (const QString &line : std::as_const(logged)) {
            QVERIFY2(!line.contains(dayCode), qPrintable(line));
            QVERIFY2(!line.contains(wrongFor(dayCode)), qPrintable(line));
        }
    }

    // A restart keeps both the lock and the count towards the next one; they are on disk at once.
    void lockOutlivesARestart()
    {
        {
            auto page = makePage();
            tryWrong(*page, 5);
        }
        QFile file(QSettings().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("menu_locked_until"));

        auto restarted = makePage();
        QVERIFY(!restarted->checkCode(dayCode));
        m_now = m_now.addSecs(60);
        tryWrong(*restarted, 4);
        restarted.reset();
        auto again = makePage();
        QVERIFY(!again->checkCode(wrongFor(dayCode)));
        QCOMPARE(again->lockedUntil(), m_now.addSecs(2 * 60));
    }

    // The command line prints the day's code from the user's settings, with or
    // without a terminal running for the same user, and says so when there is no key.
    void commandLinePrintsTheCode_data()
    {
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<bool>("terminalRunning");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");
        const QString today = ServiceMenuCode::codeFor(key.toUtf8(), QDate::currentDate());
        QTest::newRow("today") << key << false << QStringList{"--service-code"} << 0 << today;
        QTest::newRow("beside a running terminal") << key << true << QStringList{"--service-code"} << 0 << today;
        QTest::newRow("a given date") << key << true << QStringList{"--service-code", "2026-12-18"} << 0 << dayCode;
        QTest::newRow("no key") << "" << false << QStringList{"--service-code"} << 1 << "";
        QTest::newRow("no key, terminal running") << "" << true << QStringList{"--service-code"} << 1 << "";
        QTest::newRow("a date it cannot read") << key << false << QStringList{"--service-code", "18.12.2026"} << 1 << "";
    }
    void commandLinePrintsTheCode()
    {
        QFETCH(QString, storedKey);
        QFETCH(bool, terminalRunning);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir(home.path()).mkpath("run"));
        {
            QSettings settings(home.path() + "/config/Zentor/Zentor Terminal V4.conf", QSettings::IniFormat);
            settings.setValue(ServiceMenuCode::keySettingsKey, storedKey);
        }
        // What a running terminal holds: the instance lock in its data folder.
        const QString data = home.path() + "/data/Zentor/Zentor Terminal V4";
        QVERIFY(QDir().mkpath(data));
        QLockFile running(data + "/file.lock");
        if (terminalRunning)
            QVERIFY(running.tryLock(0));

        QProcess app;
        app.setProcessEnvironment(homeEnvironment(home.path()));
        app.start(BuildPaths::appBinary(), arguments);
        QVERIFY(app.waitForFinished(30000));
        const QString out = QString::fromUtf8(app.readAllStandardOutput()).trimmed();
        const QString err = QString::fromUtf8(app.readAllStandardError());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == exitCode, qPrintable(err));
        QCOMPARE(out, printed);
        QVERIFY2(!err.contains("Приложение уже запущено!"), qPrintable(err));
        if (exitCode != 0)
            QVERIFY2(err.contains(storedKey.isEmpty() ? "service/menu_key" : "18.12.2026"), qPrintable(err));
        if (terminalRunning)
            QVERIFY(running.isLocked());
    }

    // The accepted code opens the service menu's flows until the menu closes.
    void codeOpensTheMenusFlows()
    {
        QSettings().setValue(ServiceMenuCode::keySettingsKey, key);
        m_now = QDateTime(day, QTime(10, 0));
        UserAccessService access(m_env.get());
        PageServices services;
        services.userAccessService = &access;
        SecretMenuPage page(m_env.get(), services);
        page.setClock([this] { return m_now; });
        QVERIFY(!page.checkCode(wrongFor(dayCode)));
        QVERIFY(!access.serviceMenuOpen());
        QVERIFY(page.checkCode(dayCode));
        QVERIFY(access.serviceMenuOpen());
        page.closeService();
        QVERIFY(!access.serviceMenuOpen());
    }
};

QTEST_MAIN(TestSecretMenuPage)
#include "tst_secretmenupage.moc"
