#include "env/AppEnv.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

class TestAppEnv : public QObject
{
    Q_OBJECT
private:
    static CommonConfig common(const QString &symbol)
    {
        return CommonConfig(QJsonObject{{QStringLiteral("currency_symbol"), symbol}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("4.5.0"));
        qApp->setProperty("VERSION_CODE", QStringLiteral("1189"));
    }

    void freshEnvironment()
    {
        AppEnv env;
        QCOMPARE(env.appVersion.value(), QStringLiteral("4.5.0"));
        QCOMPARE(env.versionCode.value(), QStringLiteral("1189"));
        QCOMPARE(env.appChannel.value(), QStringLiteral("stable"));
        QCOMPARE(env.currency.value(), QStringLiteral("Р"));
        QCOMPARE(env.lastUpdate.value(), 0LL);
        QVERIFY(env.isOnline.value());
        QVERIFY(env.useHttps.value());
        QVERIFY(!env.ignoreSslError.value());
        QVERIFY(!env.useVirtualKeyboard.value());
        QVERIFY(!env.isFullscreen.value());
        QVERIFY(!env.isSupportMode.value());
        QVERIFY(!env.useMock.value());
        QVERIFY(env.domain.value().isEmpty() && !env.domain.isLocked());
        QVERIFY(env.host.value().isEmpty() && !env.host.isLocked());
        QVERIFY(env.terminalUuid.value().isEmpty() && !env.terminalUuid.isLocked());
        QVERIFY(env.generalShift.value().uuid.isEmpty());
        QCOMPARE(env.user.value().id, 0);
        QVERIFY(env.modelsLoading);
    }

    void currencyFollowsCommonRecord()
    {
        AppEnv env;
        QSignalSpy spy(&env.currency, &PrivateEnvVariable::changed);
        env.commonConfig.set(common(QStringLiteral("₸")));
        QCOMPARE(env.currency.value(), QStringLiteral("₸"));
        QCOMPARE(spy.count(), 1);
        env.commonConfig.set(common(QStringLiteral("₸")));
        QCOMPARE(spy.count(), 1);
        env.commonConfig.set(common(QString()));
        QVERIFY(env.currency.value().isEmpty());
        QCOMPARE(spy.count(), 2);
    }

    void resetClearsLoginState()
    {
        AppEnv env;
        Shift shift;
        shift.set_uuid(QStringLiteral("s-1"));
        shift.set_updated_at(10);
        Order order;
        order.set_uuid(QStringLiteral("o-1"));
        User user;
        user.id = 7;
        user.updated_at = 3;
        env.generalShift.set(shift);
        env.personalShift.set(shift);
        env.order.set(order);
        env.user.set(user);
        env.lastUpdate.set(100);
        env.isOnline.set(false);
        env.commonConfig.set(common(QStringLiteral("$")));

        env.reset();
        QVERIFY(env.generalShift.value().uuid.isEmpty());
        QVERIFY(env.personalShift.value().uuid.isEmpty());
        QVERIFY(env.order.value().uuid.isEmpty());
        QCOMPARE(env.lastUpdate.value(), 0LL);
        QVERIFY(env.isOnline.value());
        QCOMPARE(env.user.value().id, 7);
        QCOMPARE(env.currency.value(), QStringLiteral("$"));
    }

    void resetAnnouncesOnlyTheDomainOnAFreshEnvironment()
    {
        AppEnv env;
        QSignalSpy domain(&env.domain, &PrivateEnvVariable::changed);
        QSignalSpy shift(&env.generalShift, &PrivateEnvVariable::changed);
        QSignalSpy online(&env.isOnline, &PrivateEnvVariable::changed);
        env.reset();
        QCOMPARE(domain.count(), 1);
        QCOMPARE(shift.count(), 0);
        QCOMPARE(online.count(), 0);

        env.domain.lock();
        env.reset();
        QCOMPARE(domain.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAppEnv)
#include "tst_appenv.moc"
