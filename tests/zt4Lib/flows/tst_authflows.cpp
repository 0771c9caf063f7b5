#include "BackofficeStandin.h"
#include "services/api/TerminalFingerprint.h"
#include "flows/AuthDomainFlow.h"
#include "support/ClosedPort.h"
#include "support/FlowTestCase.h"

#include <QSignalSpy>

namespace {

const QString kGeneralOld = QStringLiteral("9a000000-0000-4000-8000-000000000001");
const QString kGeneralNew = QStringLiteral("9a000000-0000-4000-8000-000000000002");
const QString kPersonalOld = QStringLiteral("9b000000-0000-4000-8000-000000000001");
const QString kPersonalClosed = QStringLiteral("9b000000-0000-4000-8000-000000000002");
const QString kPersonalOpen = QStringLiteral("9b000000-0000-4000-8000-000000000003");
const QString kOtherUsersPersonal = QStringLiteral("9b000000-0000-4000-8000-000000000004");

} // namespace

// The domain login against the back-office stand-in on 127.0.0.1, and the PIN
// login and logout over users and shifts of a migrated database, all
// dispatched by name through the core as the login and lock pages do.
class TestAuthFlows : public QObject, public FlowTestCase
{
    Q_OBJECT
private:
    std::unique_ptr<BackofficeStandin> m_backoffice;

    QString configDomain() const
    {
        return scalar(QStringLiteral("SELECT value FROM config WHERE key = 'domain'")).toString();
    }
    bool locked() { return env().domain.isLocked() && env().host.isLocked() && env().terminalUuid.isLocked(); }
    bool noneLocked() { return !env().domain.isLocked() && !env().host.isLocked() && !env().terminalUuid.isLocked(); }

    void addUser(int id, const QString &pin, bool active, qint64 deletedAt, const QString &firstname)
    {
        QVariantMap row{{"id", id},        {"pin", pin},    {"firstname", firstname}, {"lastname", "Тестова"},
                        {"is_active", active}, {"created_at", 100}, {"updated_at", 100}};
        if (deletedAt)
            row.insert(QStringLiteral("deleted_at"), deletedAt);
        QVERIFY(insert(QStringLiteral("user_general"), row));
    }

    void addShift(const QString &uuid, const QString &type, qint64 createdAt, qint64 closedAt,
                  const QString &parent = QString(), int userId = 0)
    {
        QVariantMap row{{"uuid", uuid}, {"type", type}, {"number", 1}, {"created_at", createdAt},
                        {"updated_at", createdAt}};
        if (closedAt)
            row.insert(QStringLiteral("closed_at"), closedAt);
        if (!parent.isEmpty())
            row.insert(QStringLiteral("parent_uuid"), parent);
        if (userId)
            row.insert(QStringLiteral("user_id"), userId);
        QVERIFY(insert(QStringLiteral("shift"), row));
    }

    // Users 7 (PIN 1111), 10 (4444) active; 8 (2222) inactive; 9 (3333)
    // deleted. An old closed general shift and the newest open one; user 7
    // has a personal shift under each, the newest under the new one open.
    void seedPeopleAndShifts()
    {
        addUser(7, QStringLiteral("1111"), true, 0, QStringLiteral("Анна"));
        addUser(8, QStringLiteral("2222"), false, 0, QStringLiteral("Борис"));
        addUser(9, QStringLiteral("3333"), true, 900, QStringLiteral("Вера"));
        addUser(10, QStringLiteral("4444"), true, 0, QStringLiteral("Глеб"));
        addShift(kGeneralOld, Shift::GENERAL_TYPE, 1000, 1500);
        addShift(kGeneralNew, Shift::GENERAL_TYPE, 2000, 0);
        addShift(kPersonalOld, Shift::PERSONAL_TYPE, 1100, 1400, kGeneralOld, 7);
        addShift(kPersonalClosed, Shift::PERSONAL_TYPE, 2100, 2150, kGeneralNew, 7);
        addShift(kPersonalOpen, Shift::PERSONAL_TYPE, 2200, 0, kGeneralNew, 7);
        addShift(kOtherUsersPersonal, Shift::PERSONAL_TYPE, 1200, 0, kGeneralOld, 10);
        QVERIFY(TestSupport::waitFor(env().userModel.update()));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        m_backoffice = std::make_unique<BackofficeStandin>();
        QVERIFY(m_backoffice->listen());
        m_backoffice->answer(200, QJsonObject(), false);
        env().useHttps.set(false);
        env().host.set(m_backoffice->hostAndPort());
        // Short enough for the unanswered rows, long enough for a loaded machine.
        core().api()->setRequestTimeout(3000);
    }
    void cleanup()
    {
        drop();
        m_backoffice.reset();
    }

    // Over a terminal's life: registration sent, then already sent, then
    // registered (1003) leading to the token, then a kept domain asking for
    // the token at once; online, offline and with a back office that is gone.
    void domainLogin_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("backoffice");
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QString>("configRow");
        QTest::addColumn<QString>("envDomain");
        QTest::addColumn<int>("registrations");
        QTest::addColumn<int>("tokens");

        const QStringList sent{"Запрос на регистрацию отправлен"};
        const QStringList loggedIn{"false"};
        QTest::newRow("registration sent") << "" << "acme" << "registration" << sent << "" << "" << 1 << 0;
        QTest::newRow("already sent (1002)") << "" << "acme" << "1002" << QStringList{"Запрос на регистрацию уже отправлен"}
                                             << "" << "" << 1 << 0;
        QTest::newRow("uuid required (1001)") << "" << "acme" << "1001" << QStringList{"Требуется uuid"} << "" << ""
                                              << 1 << 0;
        QTest::newRow("outdated (1007)") << "" << "acme" << "1007"
                                         << QStringList{"Версия программы устарела, обновите программу"} << "" << ""
                                         << 1 << 0;
        QTest::newRow("registration unanswered")
            << "" << "acme" << "nothing" << QStringList{"Время ожидания подключения к серверу истекло"} << "" << ""
            << 1 << 0;
        QTest::newRow("registered (1003) then token") << "" << "acme" << "1003" << loggedIn << "acme" << "acme" << 1
                                                      << 1;
        QTest::newRow("registered (1003), back office gone before the token")
            << "" << "acme" << "1003-then-silent" << loggedIn << "acme" << "acme" << 1 << 1;
        QTest::newRow("held domain asks for the token") << "acme" << "acme" << "token" << loggedIn << "acme" << "acme"
                                                        << 0 << 1;
        QTest::newRow("another domain typed") << "acme" << "beta-2" << "token" << loggedIn << "beta-2" << "acme" << 0
                                              << 1;
        QTest::newRow("support form kept whole") << "acme" << "acme/term-2" << "token" << loggedIn << "acme/term-2"
                                                 << "acme" << 0 << 1;
        QTest::newRow("token refused: offline") << "acme" << "acme" << "token-1007" << loggedIn << "acme" << "acme"
                                                << 0 << 1;
        QTest::newRow("back office unreachable: offline") << "acme" << "acme" << "refused" << loggedIn << "acme"
                                                          << "acme" << 0 << 0;
    }
    void domainLogin()
    {
        QFETCH(QString, held);
        QFETCH(QString, typed);
        QFETCH(QString, backoffice);
        QFETCH(QStringList, answer);
        QFETCH(QString, configRow);
        QFETCH(QString, envDomain);
        QFETCH(int, registrations);
        QFETCH(int, tokens);

        BackofficeStandin &bo = *m_backoffice;
        bo.answerToken();
        if (backoffice == QLatin1String("registration"))
            bo.answerRegistration();
        else if (backoffice == QLatin1String("nothing"))
            bo.answerPathNever(BackofficeStandin::registrationPath);
        else if (backoffice.startsWith(QLatin1String("10")))
            bo.answerCode(BackofficeStandin::registrationPath, backoffice.left(4).toInt());
        if (backoffice == QLatin1String("1003-then-silent"))
            bo.answerPathNever(BackofficeStandin::tokenPath);
        else if (backoffice == QLatin1String("token-1007"))
            bo.answerCode(BackofficeStandin::tokenPath, 1007, 403);
        else if (backoffice == QLatin1String("refused"))
            env().host.set(QStringLiteral("127.0.0.1:%1").arg(TestSupport::closedPort()));
        if (!held.isEmpty())
            env().domain.set(held);
        const bool online = backoffice == QLatin1String("1003") || backoffice == QLatin1String("token");

        QCOMPARE(answerTexts(dispatch(QStringLiteral("auth_domain"), {{"domain", typed}})), answer);
        QCOMPARE(configDomain(), configRow);
        QCOMPARE(env().domain.value(), envDomain);
        QCOMPARE(bo.requestsTo(BackofficeStandin::registrationPath).size(), registrations);
        QCOMPARE(bo.requestsTo(BackofficeStandin::tokenPath).size(), tokens);
        const bool tokenPath = answer == QStringList{"false"};
        QCOMPARE(locked(), tokenPath);
        QCOMPARE(noneLocked(), !tokenPath);
        auto *login = core().services().apiService;
        QCOMPARE(login->isLogged(), tokenPath);
        if (tokenPath)
            QCOMPARE(env().isOnline.value(), online);
        // Asked for the terminal's uuid, proven by the device's secret in a member of its own.
        for (const StandinRequest &request : bo.requests()) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            QCOMPARE(body.value("uuid").toString(), env().terminalUuid.value());
            QCOMPARE(body.value(TerminalFingerprint::requestMember).toString(), TerminalFingerprint::ofDataFolder());
        }
    }

    // The account becomes the first label of the back office's host name:
    // anything else is refused before a single request goes out.
    void badDomain_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("two labels") << "acme.evil.example" << "";
        QTest::newRow("host and port") << "acme:8080" << "acme";
        QTest::newRow("blank inside") << "ac me" << "";
        QTest::newRow("path trick") << "evil.example/term" << "acme";
        QTest::newRow("user part") << "x@evil" << "";
        QTest::newRow("label too long") << QString(64, QLatin1Char('a')) << "";
        QTest::newRow("support form, no terminal") << "acme/" << "acme";
    }
    void badDomain()
    {
        QFETCH(QString, typed);
        QFETCH(QString, held);
        if (!held.isEmpty())
            env().domain.set(held);
        QCOMPARE(answerTexts(dispatch(QStringLiteral("auth_domain"), {{"domain", typed}})),
                 QStringList{"Невалидный домен"});
        QCOMPARE(m_backoffice->requestCount(), 0);
        QCOMPARE(configDomain(), QString());
        QVERIFY(noneLocked());
        QVERIFY(!env().isSupportMode.value());
    }

    void accountRule_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<bool>("valid");
        QTest::newRow("letters") << "Acme" << true;
        QTest::newRow("digits and hyphen") << "cafe-24" << true;
        QTest::newRow("support form") << "acme/any/thing" << true;
        QTest::newRow("63 characters") << QString(63, QLatin1Char('z')) << true;
        QTest::newRow("dot") << "a.b" << false;
        QTest::newRow("cyrillic") << "кафе" << false;
        QTest::newRow("empty account") << "/term" << false;
        QTest::newRow("empty terminal") << "acme/" << false;
        QTest::newRow("empty middle part") << "acme//term" << false;
    }
    void accountRule()
    {
        QFETCH(QString, domain);
        QFETCH(bool, valid);
        QCOMPARE(AuthDomainFlow::isValidAccount(domain), valid);
    }

    // A second login in the same run writes the row again and nothing else.
    void secondLogin()
    {
        m_backoffice->answerToken();
        env().domain.set(QStringLiteral("acme"));
        QCOMPARE(answerTexts(dispatch(QStringLiteral("auth_domain"), {{"domain", "acme"}})), QStringList{"false"});
        QVERIFY(exec(QStringLiteral("DELETE FROM config WHERE key = 'domain'")));
        QCOMPARE(answerTexts(dispatch(QStringLiteral("auth_domain"), {{"domain", "beta"}})), QStringList{"false"});
        QCOMPARE(configDomain(), QStringLiteral("beta"));
        QCOMPARE(env().domain.value(), QStringLiteral("acme"));
        QVERIFY(locked());
    }

    void pinLogin_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("personal");
        QTest::newRow("match: newest general, own newest personal")
            << "1111" << QStringList{"false"} << 7 << kGeneralNew << kPersonalOpen;
        QTest::newRow("no personal shift under the general") << "4444" << QStringList{"false"} << 10 << kGeneralNew
                                                             << "";
        QTest::newRow("inactive") << "2222" << QStringList{"true"} << 0 << "" << "";
        QTest::newRow("deleted") << "3333" << QStringList{"true"} << 0 << "" << "";
        QTest::newRow("unknown") << "0000" << QStringList{"true"} << 0 << "" << "";
        QTest::newRow("empty") << "" << QStringList{"true"} << 0 << "" << "";
        QTest::newRow("not exact") << "1111 " << QStringList{"true"} << 0 << "" << "";
    }
    void pinLogin()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, answer);
        QFETCH(int, user);
        QFETCH(QString, general);
        QFETCH(QString, personal);
        seedPeopleAndShifts();
        QCOMPARE(answerTexts(dispatch(QStringLiteral("auth_pin_code"), {{"code", code}})), answer);
        QCOMPARE(env().user.value().id, user);
        QCOMPARE(env().generalShift.value().uuid, general);
        QCOMPARE(env().personalShift.value().uuid, personal);
    }

    // Two general shifts opened apart on two terminals: a terminal that holds
    // none takes the earlier, which the point's terminals join, not the later
    // one that takes no orders. A shift left open for days does not count.
    void pinLoginTakesTheShiftThePointJoins_data()
    {
        QTest::addColumn<qint64>("earlierOpenedAgo");
        QTest::addColumn<QString>("general");
        QTest::newRow("two open today") << qint64(3600) << "earlier-open";
        QTest::newRow("the earlier left open for two days") << qint64(2 * 86400) << "later-open";
    }
    void pinLoginTakesTheShiftThePointJoins()
    {
        QFETCH(qint64, earlierOpenedAgo);
        QFETCH(QString, general);
        addUser(7, QStringLiteral("1111"), true, 0, QStringLiteral("Анна"));
        QVERIFY(TestSupport::waitFor(env().userModel.update()));
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        addShift(QStringLiteral("earlier-open"), Shift::GENERAL_TYPE, now - earlierOpenedAgo, 0);
        addShift(QStringLiteral("later-open"), Shift::GENERAL_TYPE, now - 600, 0);
        QCOMPARE(answerTexts(dispatch(QStringLiteral("auth_pin_code"), {{"code", "1111"}})), QStringList{"false"});
        QCOMPARE(env().generalShift.value().uuid, general);
    }

    // A held general shift stays, closed or not; the personal shift is looked
    // up under it; the next user's replaces the previous user's.
    void pinLoginKeepsHeldGeneral()
    {
        seedPeopleAndShifts();
        Shift closed;
        closed.uuid = kGeneralOld;
        closed.type = Shift::GENERAL_TYPE;
        closed.created_at = 1000;
        closed.closed_at = 1500;
        closed.updated_at = 1000;
        env().generalShift.set(closed);

        QCOMPARE(answerTexts(dispatch(QStringLiteral("auth_pin_code"), {{"code", "1111"}})), QStringList{"false"});
        QCOMPARE(env().generalShift.value().uuid, kGeneralOld);
        QVERIFY(!env().generalShift.value().isOpened());
        QCOMPARE(env().personalShift.value().uuid, kPersonalOld);

        QCOMPARE(answerTexts(dispatch(QStringLiteral("auth_pin_code"), {{"code", "4444"}})), QStringList{"false"});
        QCOMPARE(env().user.value().id, 10);
        QCOMPARE(env().personalShift.value().uuid, kOtherUsersPersonal);
    }

    void pinLoginWithoutAnyGeneral()
    {
        addUser(7, QStringLiteral("1111"), true, 0, QStringLiteral("Анна"));
        QVERIFY(TestSupport::waitFor(env().userModel.update()));
        QCOMPARE(answerTexts(dispatch(QStringLiteral("auth_pin_code"), {{"code", "1111"}})), QStringList{"false"});
        QCOMPARE(env().user.value().id, 7);
        QVERIFY(env().generalShift.value().uuid.isEmpty());
        QVERIFY(env().personalShift.value().uuid.isEmpty());
    }

    // The same user twice: one change of each value, never a second; a
    // refused code leaves the user in place; logout empties the user only.
    void pinAndLogoutSignals()
    {
        seedPeopleAndShifts();
        QSignalSpy users(&env().user, &PrivateEnvVariable::changed);
        QSignalSpy generals(&env().generalShift, &PrivateEnvVariable::changed);
        QSignalSpy personals(&env().personalShift, &PrivateEnvVariable::changed);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(answerTexts(dispatch(QStringLiteral("auth_pin_code"), {{"code", "1111"}})), QStringList{"false"});
        QCOMPARE(users.count(), 1);
        QCOMPARE(generals.count(), 1);
        QCOMPARE(personals.count(), 1);

        QCOMPARE(answerTexts(dispatch(QStringLiteral("auth_pin_code"), {{"code", "2222"}})), QStringList{"true"});
        QCOMPARE(env().user.value().id, 7);
        QCOMPARE(users.count(), 1);

        QCOMPARE(answerTexts(dispatch(QStringLiteral("logout_user"))), QStringList());
        QCOMPARE(env().user.value().id, 0);
        QCOMPARE(users.count(), 2);
        QCOMPARE(env().generalShift.value().uuid, kGeneralNew);
        QCOMPARE(env().personalShift.value().uuid, kPersonalOpen);
        QCOMPARE(answerTexts(dispatch(QStringLiteral("logout_user"))), QStringList());
        QCOMPARE(users.count(), 2);
    }

    // A failed shift query answers [message, description] and takes up no shift.
    void pinLoginQueryFails()
    {
        addUser(7, QStringLiteral("1111"), true, 0, QStringLiteral("Анна"));
        QVERIFY(TestSupport::waitFor(env().userModel.update()));
        QVERIFY(exec(QStringLiteral("ALTER TABLE shift RENAME TO shift_gone")));
        const QStringList answer = answerTexts(dispatch(QStringLiteral("auth_pin_code"), {{"code", "1111"}}));
        QCOMPARE(answer.size(), 2);
        QVERIFY(answer.first() != QLatin1String("false") && !answer.first().isEmpty());
        QVERIFY(env().generalShift.value().uuid.isEmpty());
        QVERIFY(exec(QStringLiteral("ALTER TABLE shift_gone RENAME TO shift")));
    }
};

QTEST_MAIN(TestAuthFlows)
#include "tst_authflows.moc"
