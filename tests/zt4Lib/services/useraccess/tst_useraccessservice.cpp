#include "services/useraccess/UserAccessService.h"

#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "records/PinDigest.h"
#include "support/MigratedPointDatabase.h"
#include "support/QueryTestCase.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Positions: 0 open_shift, 1 close_shift, 2 open_personal_shift, 3 view_stats_shifts.
const QString kShort = QStringLiteral("aaid");

bool loggedAt(const TestSupport::LogCapture &log, int level, const QString &text)
{
    for (const auto &line : log.lines(level)) {
        if (line.text.contains(text))
            return true;
    }
    return false;
}

} // namespace

// The user rights over the access strings of real users, with another user's
// PIN from the user list of a migrated point database.
class TestUserAccessService : public QObject, public QueryTestCase
{
    Q_OBJECT

    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<UserAccessService> m_access;

    void signIn(const QString &access)
    {
        User user;
        user.id = 1;
        user.firstname = QStringLiteral("Иван");
        user.access = access;
        user.updated_at = m_env->user.value().updated_at + 1;
        m_env->user.set(user);
    }

    bool addUser(int id, const QString &first, const QString &last, const QString &pin, const QString &access)
    {
        return db().exec(QStringLiteral("INSERT INTO user_general (id, firstname, lastname, pin, access, is_active) "
                                        "VALUES (?, ?, ?, ?, ?, 1)"),
                         {id, first, last, PinDigest::digest(pin), access});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        m_env = std::make_unique<AppEnv>();
        QVERIFY(addUser(2, "Анна", "Смирнова", "2222", "aaa"));
        QVERIFY(addUser(3, "Олег", "Сидоров", "3333", "aai"));
        QVERIFY(addUser(4, "Ушёл", "Рано", "4444", "a"));
        VoidFuture loaded = m_env->userModel.update();
        QVERIFY(TestSupport::waitFor(loaded));
        QCOMPARE(m_env->userModel.rowCount(), 3);
        // The count of wrong PINs outlives a service: each test starts without one.
        QSettings().remove(QStringLiteral("pin"));
        m_access = std::make_unique<UserAccessService>(m_env.get());
    }

    void cleanup()
    {
        m_access.reset();
        m_env.reset();
        drop();
    }

    void rights_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("logged");

        const QString full = QString(19, QLatin1Char('a'));
        QTest::newRow("action a") << kShort << "action" << QVariant("open_shift") << true << "";
        QTest::newRow("action a by position") << kShort << "action" << QVariant(1) << true << "";
        QTest::newRow("action i is offered") << kShort << "action" << QVariant("open_personal_shift") << true << "";
        QTest::newRow("view d") << kShort << "view" << QVariant("view_stats_shifts") << false << "";
        QTest::newRow("view d by position") << kShort << "view" << QVariant(3) << false << "";
        QTest::newRow("action past the end") << kShort << "action" << QVariant("remove_db") << false << "";
        QTest::newRow("view past the end") << kShort << "view" << QVariant("view_transaction") << false << "";
        QTest::newRow("view a") << full << "view" << QVariant("view_transaction") << true << "";
        QTest::newRow("last action") << full << "action" << QVariant("change_stop_list") << true << "";
        QTest::newRow("view i is no view") << "aaaaaiaaa" << "view" << QVariant("view_other_receipt") << false << "";
        QTest::newRow("action x is offered") << "axa" << "action" << QVariant("close_shift") << true << "";
        QTest::newRow("empty access, action") << "" << "action" << QVariant("open_shift") << false << "";
        QTest::newRow("empty access, view") << "" << "view" << QVariant(3) << false << "";
        QTest::newRow("a view position is no action")
            << full << "action" << QVariant(3) << false << "unknown action 3";
        QTest::newRow("an action position is no view") << full << "view" << QVariant(8) << false << "unknown view: 8";
        QTest::newRow("a view name is no action")
            << full << "action" << QVariant("view_transaction") << false << "unknown action view_transaction";
        QTest::newRow("unknown view name") << full << "view" << QVariant("open_shift") << false
                                           << "unknown view: open_shift";
    }

    void rights()
    {
        QFETCH(QString, access);
        QFETCH(QString, kind);
        QFETCH(QVariant, key);
        QFETCH(bool, allowed);
        QFETCH(QString, logged);
        signIn(access);
        TestSupport::LogCapture log;

        const bool byPosition = key.typeId() == QMetaType::Int;
        bool answer = false;
        if (kind == QStringLiteral("view"))
            answer = byPosition ? m_access->viewTo(key.toInt()) : m_access->viewTo(key.toString());
        else
            answer = byPosition ? m_access->accessTo(key.toInt()) : m_access->accessTo(key.toString());
        QCOMPARE(answer, allowed);
        QCOMPARE(log.lines(Logger::Critical).isEmpty(), logged.isEmpty());
        if (!logged.isEmpty())
            QVERIFY(loggedAt(log, Logger::Critical, logged));
    }

    void question_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("name");
        // granted, pin, denied or failed
        QTest::addColumn<QString>("outcome");
        // What the QML form calls back with; undefined when it is not called.
        QTest::addColumn<QJSValue>("callback");
        QTest::addColumn<QString>("logged");

        QTest::newRow("a grants") << kShort << "close_shift" << "granted" << QJSValue(false) << "";
        QTest::newRow("i asks for a PIN") << kShort << "open_personal_shift" << "pin" << QJSValue() << "";
        QTest::newRow("d denies") << "aaaaaaaaaaaaaaad" << "order_dangerous_operation" << "denied" << QJSValue()
                                  << "";
        QTest::newRow("past the end denies") << kShort << "create_order" << "denied" << QJSValue() << "";
        QTest::newRow("a view name") << kShort << "view_transaction" << "failed" << QJSValue(true)
                                     << "unknown action view_transaction";
        QTest::newRow("empty access") << "" << "open_shift" << "failed" << QJSValue("Доступ не определен")
                                      << "unknown access open_shift";
    }

    void question()
    {
        QFETCH(QString, access);
        QFETCH(QString, name);
        QFETCH(QString, outcome);
        QFETCH(QJSValue, callback);
        QFETCH(QString, logged);
        signIn(access);
        TestSupport::LogCapture log;
        QSignalSpy asked(m_access.get(), &UserAccessService::requestAccess);

        bool continued = false;
        QFuture<void> future = m_access->can(name);
        future.then([&continued] { continued = true; });
        QCOMPARE(asked.size(), outcome == QStringLiteral("pin") ? 1 : 0);
        QCOMPARE(future.isFinished(), outcome == QStringLiteral("granted") || outcome == QStringLiteral("failed"));
        QCOMPARE(continued, outcome == QStringLiteral("granted"));
        if (outcome == QStringLiteral("failed")) {
            bool raised = false;
            try {
                future.waitForFinished();
            } catch (const TextException &e) {
                raised = e.message().isEmpty() && e.description().isEmpty();
            }
            QVERIFY(raised);
        }
        QCOMPARE(loggedAt(log, Logger::Critical, logged), !logged.isEmpty());

        // The same question from QML, error first.
        QJSEngine js;
        js.globalObject().setProperty("answers", js.newArray());
        m_access->can(name, js.evaluate(QStringLiteral("(function(v) { answers.push(v); })")));
        const QJSValue answers = js.globalObject().property("answers");
        // The new question replaced the first, which a waiter sees cancelled.
        if (outcome == QStringLiteral("pin") || outcome == QStringLiteral("denied")) {
            QVERIFY(future.isFinished());
            QVERIFY(future.isCanceled());
            QVERIFY(!continued);
        }
        QCOMPARE(asked.size(), outcome == QStringLiteral("pin") ? 2 : 0);
        if (callback.isUndefined()) {
            QCOMPARE(answers.property("length").toInt(), 0);
        } else if (outcome == QStringLiteral("granted")) {
            QCOMPARE(answers.property("length").toInt(), 1);
            // A grant carries no error: no text, nothing truthy.
            QVERIFY(!answers.property(0).toBool());
            QVERIFY(!answers.property(0).isString());
        } else {
            QCOMPARE(answers.property("length").toInt(), 1);
            QVERIFY(answers.property(0).strictlyEquals(callback));
        }
    }

    void pinImpersonation_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("impersonated");

        QTest::newRow("a user with a") << "2222" << true << "Анна Смирнова";
        QTest::newRow("a user with i") << "3333" << false << "Олег Сидоров";
        QTest::newRow("a user past the end") << "4444" << false << "Ушёл Рано";
        QTest::newRow("nobody's PIN") << "9999" << false << "";
        QTest::newRow("no PIN") << "" << false << "";
    }

    void pinImpersonation()
    {
        QFETCH(QString, pin);
        QFETCH(bool, granted);
        QFETCH(QString, impersonated);
        signIn(kShort);
        TestSupport::LogCapture log;
        QSignalSpy asked(m_access.get(), &UserAccessService::requestAccess);

        bool continued = false;
        QFuture<void> future = m_access->can(QStringLiteral("open_personal_shift"));
        future.then([&continued] { continued = true; });
        QCOMPARE(asked.size(), 1);
        QVERIFY(!future.isFinished());

        QCOMPARE(m_access->pinCodeAccess(pin), granted);
        QCOMPARE(future.isFinished(), granted);
        QCOMPARE(continued, granted);
        QVERIFY(!future.isCanceled());
        QCOMPARE(loggedAt(log, Logger::Debug, QStringLiteral("impersonate by: ") + impersonated),
                 !impersonated.isEmpty());
        QCOMPARE(loggedAt(log, Logger::Debug, QStringLiteral("grant open_personal_shift")), granted);
        QCOMPARE(loggedAt(log, Logger::Debug, QStringLiteral("deny open_personal_shift")), !granted);
        // The signed-in user stays, and the PIN itself is never written down.
        QCOMPARE(m_env->user.value().id, 1);
        for (const int level : {Logger::Debug, Logger::Info, Logger::Warning, Logger::Critical}) {
            if (!pin.isEmpty())
                QVERIFY(!loggedAt(log, level, pin));
        }

        if (granted) {
            // Approved once: a second PIN has nothing left to approve.
            QVERIFY(!m_access->pinCodeAccess(QStringLiteral("2222")));
        } else {
            // Still pending: the dialog takes another PIN.
            QVERIFY(m_access->pinCodeAccess(QStringLiteral("2222")));
            QVERIFY(continued);
        }
    }

    // An approval its operation never used (the payment page's opening) answers the next
    // operation's question without a second PIN; a used, expired or unheld one does not.
    void anUnusedApprovalAnswersTheNextOperation_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("taken");
        QTest::newRow("left unused") << "unused" << true;
        QTest::newRow("used by its operation") << "used" << false;
        QTest::newRow("past its time") << "expired" << false;
        QTest::newRow("asked by no operation") << "unheld question" << false;
    }

    void anUnusedApprovalAnswersTheNextOperation()
    {
        QFETCH(QString, before);
        QFETCH(bool, taken);
        const QString right = QStringLiteral("open_personal_shift");
        signIn(kShort);
        auto now = std::make_shared<QDateTime>(QDateTime::currentDateTimeUtc());
        m_access->setClock([now]() { return *now; });
        QSignalSpy asked(m_access.get(), &UserAccessService::requestAccess);
        QObject first;
        QObject next;
        QFuture<void> approved = m_access->canFor(right, QString(), &first);
        QVERIFY(m_access->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(approved.isFinished() && !approved.isCanceled());
        if (before == QStringLiteral("used")) {
            UserAccessService::Holding holding(&first);
            QVERIFY(m_access->authorize({right}, QString()));
        }
        m_access->release(&first);
        if (before == QStringLiteral("expired"))
            *now = now->addSecs(UserAccessService::approvalSeconds + 1);

        const QObject *asker = before == QStringLiteral("unheld question") ? nullptr : &next;
        QFuture<void> question = m_access->canFor(right, QString(), asker);
        QCOMPARE(question.isFinished(), taken);
        QCOMPARE(asked.size(), taken ? 1 : 2);
        if (!taken)
            return;
        // The next operation holds it: it runs once, and then nothing is left.
        {
            UserAccessService::Holding holding(&next);
            QVERIFY(m_access->authorize({right}, QString()));
        }
        m_access->release(&next);
        QVERIFY(!m_access->authorize({right}, QString()));
        QVERIFY(!m_access->canFor(right, QString(), &first).isFinished());
        QCOMPARE(asked.size(), 2);
    }

    // An approval answers for two minutes after its PIN, whether its action holds it,
    // has used it already or never ran: after that the flow is refused and the action asks again.
    void anApprovalEndsTwoMinutesAfterItsPin_data()
    {
        QTest::addColumn<QString>("holding");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("served");
        for (const char *holding : {"used by its running action", "held unused", "unheld"}) {
            QTest::addRow("%s, within", holding) << holding << UserAccessService::approvalSeconds - 1 << true;
            QTest::addRow("%s, past", holding) << holding << UserAccessService::approvalSeconds + 5 << false;
        }
    }
    void anApprovalEndsTwoMinutesAfterItsPin()
    {
        QFETCH(QString, holding);
        QFETCH(int, after);
        QFETCH(bool, served);
        const QString right = QStringLiteral("open_personal_shift");
        signIn(kShort);
        auto now = std::make_shared<QDateTime>(QDateTime::currentDateTimeUtc());
        m_access->setClock([now]() { return *now; });
        QObject action;
        const QObject *holder = holding == QStringLiteral("unheld") ? nullptr : &action;
        QVERIFY(!m_access->canFor(right, QString(), holder).isFinished());
        QVERIFY(m_access->pinCodeAccess(QStringLiteral("2222")));
        UserAccessService::Holding held(holder);
        if (holding == QStringLiteral("used by its running action"))
            QVERIFY(m_access->authorize({right}, QString()));
        *now = now->addSecs(after);
        QCOMPARE(m_access->authorize({right}, QString()), served);
        if (!served) {
            QSignalSpy asked(m_access.get(), &UserAccessService::requestAccess);
            QVERIFY(!m_access->canFor(right, QString(), holder).isFinished());
            QCOMPARE(asked.size(), 1);
        }
    }

    // The PIN dialog closes when its question is gone without a PIN: the
    // operation that asked it ended (a payment that went on without it), or a
    // later question took its place; a PIN or a reject close it themselves.
    void aQuestionGoneWithoutAPinClosesItsDialog_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("settled");
        QTest::newRow("its operation ended") << "release asker" << 1;
        QTest::newRow("another operation ended") << "release other" << 0;
        QTest::newRow("replaced by a granted question") << "granted" << 1;
        QTest::newRow("replaced by a question for a PIN") << "pin question" << 1;
        QTest::newRow("answered by a PIN") << "pin" << 0;
        QTest::newRow("rejected") << "reject" << 0;
    }
    void aQuestionGoneWithoutAPinClosesItsDialog()
    {
        QFETCH(QString, end);
        QFETCH(int, settled);
        signIn(kShort);
        QSignalSpy asked(m_access.get(), &UserAccessService::requestAccess);
        QSignalSpy gone(m_access.get(), &UserAccessService::accessSettled);
        QObject asker;
        QObject other;
        QFuture<void> question = m_access->canFor(QStringLiteral("open_personal_shift"), QString(), &asker);
        QCOMPARE(asked.size(), 1);
        if (end == QStringLiteral("release asker"))
            m_access->release(&asker);
        else if (end == QStringLiteral("release other"))
            m_access->release(&other);
        else if (end == QStringLiteral("granted"))
            QVERIFY(m_access->canFor(QStringLiteral("open_shift"), QString(), &other).isFinished());
        else if (end == QStringLiteral("pin question"))
            m_access->canFor(QStringLiteral("open_personal_shift"), QString(), &other);
        else if (end == QStringLiteral("pin"))
            QVERIFY(m_access->pinCodeAccess(QStringLiteral("2222")));
        else
            m_access->reject();
        QCOMPARE(gone.size(), settled);
        QCOMPARE(question.isFinished(), end != QStringLiteral("release other"));
        // A question whose operation ended is never answered later by a PIN.
        if (end == QStringLiteral("release asker"))
            QVERIFY(!m_access->pinCodeAccess(QStringLiteral("2222")));
    }

    void pinFromQml()
    {
        signIn(kShort);
        QJSEngine js;
        js.globalObject().setProperty("answers", js.newArray());
        m_access->can(QStringLiteral("open_personal_shift"),
                      js.evaluate(QStringLiteral("(function(v) { answers.push(v); })")));
        const QJSValue answers = js.globalObject().property("answers");
        QVERIFY(!m_access->pinCodeAccess(QStringLiteral("3333")));
        QCOMPARE(answers.property("length").toInt(), 0);
        QVERIFY(m_access->pinCodeAccess(QStringLiteral("2222")));
        QCOMPARE(answers.property("length").toInt(), 1);
        QVERIFY(!answers.property(0).toBool());
        QVERIFY(!m_access->pinCodeAccess(QStringLiteral("2222")));
        QCOMPARE(answers.property("length").toInt(), 1);
    }

    void reject()
    {
        signIn(kShort);
        TestSupport::LogCapture log;
        // Nothing pending: nothing happens, nothing is logged.
        m_access->reject();
        QVERIFY(!m_access->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(log.lines(Logger::Debug).isEmpty());

        bool cancelled = false;
        QFuture<void> future = m_access->can(QStringLiteral("open_personal_shift"));
        future.onCanceled([&cancelled] { cancelled = true; });
        m_access->reject();
        QVERIFY(future.isFinished());
        QVERIFY(future.isCanceled());
        QVERIFY(cancelled);

        // A QML question that waits for a PIN is given up without a call back.
        QJSEngine js;
        js.globalObject().setProperty("answers", js.newArray());
        m_access->can(QStringLiteral("open_personal_shift"),
                      js.evaluate(QStringLiteral("(function(v) { answers.push(v); })")));
        m_access->reject();
        QCOMPARE(js.globalObject().property("answers").property("length").toInt(), 0);

        // A denied question ends only when rejected or replaced.
        QFuture<void> denied = m_access->can(QStringLiteral("create_order"));
        QVERIFY(!denied.isFinished());
        m_access->reject();
        QVERIFY(denied.isCanceled());
    }

    // An action's continuation may ask the next question at once.
    void questionsAskedFromContinuations()
    {
        signIn(kShort);
        UserAccessService *access = m_access.get();
        QFuture<void> next;
        m_access->can(QStringLiteral("open_shift")).then([&] {
            next = access->can(QStringLiteral("open_personal_shift"));
        });
        QVERIFY(next.isValid());
        QVERIFY(!next.isFinished());
        // The question asked inside the grant is the pending one.
        QVERIFY(m_access->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(next.isFinished());
        QVERIFY(!next.isCanceled());

        QFuture<void> afterReject;
        m_access->can(QStringLiteral("open_personal_shift")).onCanceled([&] {
            afterReject = access->can(QStringLiteral("open_personal_shift"));
        });
        m_access->reject();
        QVERIFY(afterReject.isValid());
        QVERIFY(!afterReject.isFinished());
        // The rejected question gave way to the one asked while it ended.
        m_access->reject();
        QVERIFY(afterReject.isCanceled());
    }

    void rightsFollowTheCurrentUser()
    {
        signIn(QStringLiteral("d"));
        QVERIFY(!m_access->accessTo(QStringLiteral("open_shift")));
        QFuture<void> first = m_access->can(QStringLiteral("open_shift"));
        QVERIFY(!first.isFinished());
        signIn(QStringLiteral("a"));
        QVERIFY(m_access->accessTo(QStringLiteral("open_shift")));
        QFuture<void> second = m_access->can(QStringLiteral("open_shift"));
        QVERIFY(first.isCanceled());
        QVERIFY(second.isFinished());
        QVERIFY(!second.isCanceled());
    }

    // Wrong PINs within the hour close the tries for a while that doubles with each further five.
    void pinTries_data()
    {
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("seconds");
        QTest::newRow("five") << 1 << 30;
        QTest::newRow("ten") << 2 << 60;
        QTest::newRow("twenty") << 4 << 240;
        QTest::newRow("capped") << 7 << 900;
    }
    void pinTries()
    {
        QFETCH(int, rounds);
        QFETCH(int, seconds);
        const QDateTime start = QDateTime::currentDateTimeUtc();
        auto now = std::make_shared<QDateTime>(start);
        m_access->setClock([now]() { return *now; });
        signIn(kShort);
        QFuture<void> asked = m_access->can(QStringLiteral("open_personal_shift"));
        TestSupport::LogCapture log;
        for (int round = 0; round < rounds; ++round) {
            // Each round as soon as the last one's wait is over.
            *now = now->addSecs(m_access->pinAttempts().secondsLeft());
            for (int i = 0; i < PinAttempts::attemptsPerLock; ++i)
                QVERIFY(!m_access->pinCodeAccess(QStringLiteral("9999")));
        }
        const QString refusal = QStringLiteral("Слишком много попыток. Повторите через %1 с").arg(seconds);
        QCOMPARE(m_access->pinRefusal(), refusal);
        // A right PIN is not even looked at while tries are closed.
        QVERIFY(!m_access->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(!asked.isFinished());
        for (const auto &line : log.lines(Logger::Warning))
            QVERIFY(!line.text.contains(QStringLiteral("9999")));
        QVERIFY(loggedAt(log, Logger::Warning, QStringLiteral("wrong PIN")));

        // Kept in the settings: a new service (a restart) still refuses.
        m_access = std::make_unique<UserAccessService>(m_env.get());
        m_access->setClock([now]() { return *now; });
        asked = m_access->can(QStringLiteral("open_personal_shift"));
        QVERIFY(!m_access->pinCodeAccess(QStringLiteral("2222")));
        QCOMPARE(m_access->pinRefusal(), refusal);

        *now = now->addSecs(seconds);
        QVERIFY(m_access->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(asked.isFinished());
        QVERIFY(m_access->pinRefusal().isEmpty());
        // The right PIN erased nothing: the next five wrong ones close the tries again.
        asked = m_access->can(QStringLiteral("open_personal_shift"));
        for (int i = 0; i < PinAttempts::attemptsPerLock - 1; ++i)
            QVERIFY(!m_access->pinCodeAccess(QStringLiteral("9999")));
        QVERIFY(m_access->pinRefusal().isEmpty());
        QVERIFY(!m_access->pinCodeAccess(QStringLiteral("9999")));
        QVERIFY(!m_access->pinRefusal().isEmpty());
    }

    // A wall clock moved while tries are closed (a wrong clock corrected) neither keeps
    // them closed past the wait's own length nor ends the wait early; a restart after
    // the move reads the stored end as no further ahead than that length.
    void aClockMovedKeepsTheWaitItsLength_data()
    {
        QTest::addColumn<int>("moved"); // seconds the wall clock moves, once the tries are closed
        QTest::addColumn<bool>("restart");
        const int day = 24 * 60 * 60;
        QTest::newRow("set back a day") << -day << false;
        QTest::newRow("set back a day, then restarted") << -day << true;
        QTest::newRow("set forward a day") << day << false;
    }
    void aClockMovedKeepsTheWaitItsLength()
    {
        QFETCH(int, moved);
        QFETCH(bool, restart);
        auto wall = std::make_shared<QDateTime>(QDateTime::currentDateTimeUtc());
        auto elapsed = std::make_shared<qint64>(1000);
        const auto handIn = [&] {
            m_access->setClock([wall]() { return *wall; }, [elapsed]() { return *elapsed; });
        };
        handIn();
        signIn(kShort);
        QFuture<void> asked = m_access->can(QStringLiteral("open_personal_shift"));
        for (int i = 0; i < PinAttempts::attemptsPerLock; ++i)
            QVERIFY(!m_access->pinCodeAccess(QStringLiteral("9999")));
        QCOMPARE(m_access->pinAttempts().secondsLeft(), PinAttempts::firstLockSeconds);

        *wall = wall->addSecs(moved);
        *elapsed += 10 * 1000;
        if (restart) {
            m_access = std::make_unique<UserAccessService>(m_env.get());
            *elapsed = 0;
            handIn();
            asked = m_access->can(QStringLiteral("open_personal_shift"));
        }
        const int left = m_access->pinAttempts().secondsLeft();
        QVERIFY2(left > 0 && left <= PinAttempts::firstLockSeconds - (restart ? 0 : 10), qPrintable(QString::number(left)));
        QVERIFY(!m_access->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(!asked.isFinished());

        *elapsed += qint64(left) * 1000;
        QCOMPARE(m_access->pinAttempts().secondsLeft(), 0);
        QVERIFY(m_access->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(asked.isFinished());
        QVERIFY(m_access->pinRefusal().isEmpty());
    }

    // An approval's two minutes are elapsed ones: a clock set back does not stretch them.
    void anApprovalEndsByElapsedTime()
    {
        const QString right = QStringLiteral("open_personal_shift");
        auto wall = std::make_shared<QDateTime>(QDateTime::currentDateTimeUtc());
        auto elapsed = std::make_shared<qint64>(0);
        m_access->setClock([wall]() { return *wall; }, [elapsed]() { return *elapsed; });
        signIn(kShort);
        QVERIFY(!m_access->canFor(right, QString(), nullptr).isFinished());
        QVERIFY(m_access->pinCodeAccess(QStringLiteral("2222")));
        *wall = wall->addDays(-1);
        *elapsed += (UserAccessService::approvalSeconds + 1) * 1000;
        QVERIFY(!m_access->authorize({right}, QString()));
    }

    // Guesses with a known PIN typed between them, over and over: a PIN of a user who
    // lacks the right is a failed approval, and a right PIN (the PIN page's sign-in)
    // reopens nothing, so the fifth wrong one within the hour closes the tries.
    void knownPinsBetweenGuesses_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("approval dialog, the waiter's own PIN") << "approval dialog";
        QTest::newRow("PIN page, a right PIN") << "PIN page";
    }
    void knownPinsBetweenGuesses()
    {
        QFETCH(QString, where);
        auto now = std::make_shared<QDateTime>(QDateTime::currentDateTimeUtc());
        m_access->setClock([now]() { return *now; });
        signIn(kShort);
        QFuture<void> asked = m_access->can(QStringLiteral("open_personal_shift"));
        TestSupport::LogCapture log;
        int guesses = 0;
        // As the PIN page's flow counts them.
        auto pinPage = [this](bool known) {
            if (!m_access->takePinTry())
                return false;
            m_access->notePinResult(known, QStringLiteral("PIN page"));
            return true;
        };
        for (int cycle = 0; cycle < 40 && m_access->pinRefusal().isEmpty(); ++cycle) {
            for (int i = 0; i < 4 && m_access->pinRefusal().isEmpty(); ++i, ++guesses) {
                if (where == QStringLiteral("approval dialog"))
                    QVERIFY(!m_access->pinCodeAccess(QStringLiteral("9999")));
                else
                    QVERIFY(pinPage(false));
            }
            if (where == QStringLiteral("approval dialog"))
                QVERIFY(!m_access->pinCodeAccess(QStringLiteral("3333")));
            else
                pinPage(true);
            *now = now->addSecs(10);
        }
        QVERIFY2(guesses <= PinAttempts::attemptsPerLock, qPrintable(QString::number(guesses)));
        QVERIFY(!m_access->pinRefusal().isEmpty());
        QVERIFY(!asked.isFinished());
        // The waiter's PIN is answered as before: her right does not reach.
        if (where == QStringLiteral("approval dialog"))
            QVERIFY(loggedAt(log, Logger::Debug, QStringLiteral("deny open_personal_shift")));
        // Aged out after the hour: tries are taken again.
        *now = now->addSecs(PinAttempts::windowSeconds);
        QVERIFY(m_access->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(asked.isFinished());
    }

    // Where the count cannot be written the tries stay closed, with a message and a
    // log line, also for a new service (a restart); once it can, they reopen and the
    // wrong PIN counted meanwhile is kept.
    void uncountableTriesFailClosed()
    {
        signIn(kShort);
        QFuture<void> asked = m_access->can(QStringLiteral("open_personal_shift"));
        QVERIFY(m_access->pinRefusal().isEmpty());
        // A folder where the settings file should be: no write reaches it, as root neither.
        const QString file = QSettings().fileName();
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file));
        TestSupport::LogCapture log;
        QVERIFY(!m_access->pinCodeAccess(QStringLiteral("9999")));
        const QString closed =
            QStringLiteral("Не удаётся сохранить счёт попыток ввода ПИН-кода: вход по ПИН-коду закрыт");
        QCOMPARE(m_access->pinRefusal(), closed);
        QVERIFY(!m_access->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(!asked.isFinished());
        QVERIFY(loggedAt(log, Logger::Critical, QStringLiteral("cannot be stored")));
        // The PIN page's try is refused the same way.
        QVERIFY(!m_access->takePinTry());

        m_access = std::make_unique<UserAccessService>(m_env.get());
        QVERIFY(!m_access->takePinTry());
        QCOMPARE(m_access->pinRefusal(), closed);

        QVERIFY(QDir(file).removeRecursively());
        asked = m_access->can(QStringLiteral("open_personal_shift"));
        QVERIFY(m_access->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(asked.isFinished());
        QVERIFY(m_access->pinRefusal().isEmpty());
    }
};

QTEST_MAIN(TestUserAccessService)
#include "tst_useraccessservice.moc"
