#include "core/exceptions/TextException.h"
#include "flows/PaymentCommand/PaymentCommandRunner.h"
#include "support/TestSupport.h"

#include <QMutex>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace {

// What happened, in order, across every command of one run.
struct Journal
{
    QMutex mutex;
    QStringList calls;
    int deleted = 0;

    void add(const QString &call)
    {
        QMutexLocker lock(&mutex);
        calls << call;
    }
};

// A command that answers what its script says. Scripts: "ok", "fail" (a
// failure list), "empty" (a list whose message is empty), "false" (a list whose
// message is not text), "throw" (up() itself raises), "future" (the future
// carries an AppException), "foreign" (the future carries another exception),
// "cancel" (the future is cancelled). A trailing "!" marks the point of no return.
class ScriptedCommand : public IPaymentCommand
{
public:
    ScriptedCommand(QString name, QString upScript, QString downScript, Journal *journal, bool afterFailure = false)
        : IPaymentCommand(nullptr, AppServices(), QJsonObject()),
          m_name(std::move(name)),
          m_up(std::move(upScript)),
          m_down(std::move(downScript)),
          m_journal(journal),
          m_afterFailure(afterFailure)
    {
        if (m_up.endsWith(QLatin1Char('!'))) {
            m_up.chop(1);
            m_noReturn = true;
        }
    }
    ~ScriptedCommand() override { ++m_journal->deleted; }

    QFuture<FlowResult> up() override
    {
        m_journal->add(QStringLiteral("up ") + m_name);
        if (m_noReturn)
            m_passed = true;
        return answer(m_up);
    }
    QFuture<FlowResult> down() override
    {
        m_journal->add(QStringLiteral("down ") + m_name);
        return answer(m_down);
    }
    QString getName() const override { return m_name; }
    bool passedPointOfNoReturn() const override { return m_passed; }
    bool runsAfterFailure() const override { return m_afterFailure; }

private:
    QFuture<FlowResult> answer(const QString &script)
    {
        if (script == QLatin1String("throw"))
            throw TextException(m_name + QStringLiteral(" thrown"), QStringLiteral("thrown detail"));
        if (script == QLatin1String("cancel")) {
            QFutureInterface<FlowResult> cancelled;
            cancelled.reportStarted();
            cancelled.reportCanceled();
            cancelled.reportFinished();
            return cancelled.future();
        }
        const QString name = m_name;
        // Each answer comes from the pool after a pause, so the runner never
        // finds a finished future and really has to chain.
        return QtConcurrent::run(QThreadPool::globalInstance(), [script, name]() -> FlowResult {
            QThread::msleep(5);
            if (script == QLatin1String("fail"))
                return {QJSValue(name + QStringLiteral(" failed")), QJSValue(QStringLiteral("detail"))};
            if (script == QLatin1String("empty"))
                return {QJSValue(QString()), QJSValue(QStringLiteral("detail"))};
            if (script == QLatin1String("false"))
                return {QJSValue(false)};
            if (script == QLatin1String("future"))
                throw TextException(name + QStringLiteral(" raised"), QStringLiteral("raised detail"));
            if (script == QLatin1String("foreign"))
                throw std::runtime_error("foreign");
            return {};
        });
    }

    QString m_name;
    QString m_up;
    QString m_down;
    Journal *m_journal;
    bool m_afterFailure;
    bool m_noReturn = false;
    bool m_passed = false;
};

QStringList texts(const FlowResult &list)
{
    QStringList out;
    for (const QJSValue &value : list)
        out << value.toString();
    return out;
}

} // namespace

class TestPaymentCommandRunner : public QObject
{
    Q_OBJECT

private:
    int m_threads = 0;

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        // Two threads: a runner that waited on the pool would starve here.
        m_threads = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(2);
    }
    void cleanupTestCase() { QThreadPool::globalInstance()->setMaxThreadCount(m_threads); }

    void answerTable_data()
    {
        QTest::addColumn<bool>("undoFailed");
        QTest::addColumn<QStringList>("ups");
        QTest::addColumn<QStringList>("downs");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("answer");

        const QStringList fiveOk{"ok", "ok", "ok", "ok", "ok"};
        QTest::newRow("all succeed") << false << fiveOk << fiveOk
                                     << QStringList{"up c1", "up c2", "up c3", "up c4", "up c5"} << QStringList{};
        QTest::newRow("first fails, nothing undone")
            << false << QStringList{"fail", "ok"} << QStringList{"ok", "ok"} << QStringList{"up c1"}
            << QStringList{"c1 failed", ""};
        QTest::newRow("first fails, undone itself")
            << true << QStringList{"fail", "ok"} << QStringList{"ok", "ok"} << QStringList{"up c1", "down c1"}
            << QStringList{"c1 failed", ""};
        QTest::newRow("third of five fails")
            << false << QStringList{"ok", "ok", "fail", "ok", "ok"} << fiveOk
            << QStringList{"up c1", "up c2", "up c3", "down c2", "down c1"} << QStringList{"c3 failed", ""};
        QTest::newRow("third of five fails, undone first")
            << true << QStringList{"ok", "ok", "fail", "ok", "ok"} << fiveOk
            << QStringList{"up c1", "up c2", "up c3", "down c3", "down c2", "down c1"}
            << QStringList{"c3 failed", ""};
        QTest::newRow("empty message is a failure")
            << false << QStringList{"ok", "empty"} << fiveOk << QStringList{"up c1", "up c2", "down c1"}
            << QStringList{PaymentCommandRunner::genericFailure(), ""};
        QTest::newRow("non-text message is a failure")
            << false << QStringList{"ok", "false"} << fiveOk << QStringList{"up c1", "up c2", "down c1"}
            << QStringList{PaymentCommandRunner::genericFailure(), ""};
        QTest::newRow("up throws: undone like a list")
            << false << QStringList{"ok", "throw", "ok"} << fiveOk << QStringList{"up c1", "up c2", "down c1"}
            << QStringList{"c2 thrown", "thrown detail"};
        QTest::newRow("up's future raises: undone like a list")
            << false << QStringList{"ok", "future", "ok"} << fiveOk << QStringList{"up c1", "up c2", "down c1"}
            << QStringList{"c2 raised", "raised detail"};
        QTest::newRow("up cancelled: undone")
            << false << QStringList{"ok", "cancel"} << fiveOk << QStringList{"up c1", "up c2", "down c1"}
            << QStringList{PaymentCommandRunner::genericFailure(), ""};
        QTest::newRow("failing down does not stop the walk")
            << false << QStringList{"ok", "ok", "ok", "fail"} << QStringList{"ok", "fail", "ok", "ok"}
            << QStringList{"up c1", "up c2", "up c3", "up c4", "down c3", "down c2", "down c1"}
            << QStringList{"c4 failed", ""};
        QTest::newRow("raising and throwing downs do not stop the walk")
            << false << QStringList{"ok", "ok", "ok", "fail"} << QStringList{"ok", "future", "throw", "ok"}
            << QStringList{"up c1", "up c2", "up c3", "up c4", "down c3", "down c2", "down c1"}
            << QStringList{"c4 failed", ""};
        QTest::newRow("past the point of no return nothing is undone")
            << false << QStringList{"ok", "ok!", "fail"} << fiveOk << QStringList{"up c1", "up c2", "up c3"}
            << QStringList{"c3 failed", ""};
        QTest::newRow("a command failing after its own point of no return undoes nothing")
            << true << QStringList{"ok", "fail!", "ok"} << fiveOk << QStringList{"up c1", "up c2"}
            << QStringList{"c2 failed", ""};
    }

    void answerTable()
    {
        QFETCH(bool, undoFailed);
        QFETCH(QStringList, ups);
        QFETCH(QStringList, downs);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, answer);

        Journal journal;
        int ended = 0;
        {
            PaymentCommandRunner runner({undoFailed, [&ended] { ++ended; }, true});
            for (int i = 0; i < ups.size(); ++i)
                runner.append(new ScriptedCommand(QStringLiteral("c%1").arg(i + 1), ups.at(i), downs.at(i), &journal));
            QFuture<FlowResult> result = runner.run();
            QVERIFY(QTest::qWaitFor([&] { return result.isFinished(); }, 30000));
            QCOMPARE(texts(result.result()), answer);
            QCOMPARE(journal.calls, calls);
            QCOMPARE(ended, 1);
        }
        // Every command is deleted once: those that ran, the failed one, and those that never ran.
        QCOMPARE(journal.deleted, int(ups.size()));
    }

    void emptyQueueAnswersAtOnce()
    {
        int ended = 0;
        PaymentCommandRunner runner({false, [&ended] { ++ended; }, false});
        QFuture<FlowResult> result = runner.run();
        QVERIFY(QTest::qWaitFor([&] { return result.isFinished(); }, 30000));
        QVERIFY(result.result().isEmpty());
        QCOMPARE(ended, 1);
    }

    void foreignExceptionUndoesThenTravels()
    {
        Journal journal;
        PaymentCommandRunner runner;
        runner.append(new ScriptedCommand(QStringLiteral("c1"), QStringLiteral("ok"), QStringLiteral("ok"), &journal));
        runner.append(
            new ScriptedCommand(QStringLiteral("c2"), QStringLiteral("foreign"), QStringLiteral("ok"), &journal));
        QFuture<FlowResult> result = runner.run();
        QVERIFY(QTest::qWaitFor([&] { return result.isFinished(); }, 30000));
        QCOMPARE(journal.calls, (QStringList{"up c1", "up c2", "down c1"}));
        bool raised = false;
        try {
            result.waitForFinished();
        } catch (...) {
            raised = true;
        }
        QVERIFY(raised);
    }

    // After the point of no return the commands that carry the outcome to the
    // back office still run; the others after the failure do not.
    void finishingCommandsRunAfterLateFailure()
    {
        Journal journal;
        PaymentCommandRunner runner;
        runner.append(new ScriptedCommand(QStringLiteral("pay"), QStringLiteral("ok"), QStringLiteral("ok"), &journal));
        runner.append(
            new ScriptedCommand(QStringLiteral("fiscal"), QStringLiteral("fail!"), QStringLiteral("ok"), &journal));
        runner.append(new ScriptedCommand(QStringLiteral("other"), QStringLiteral("ok"), QStringLiteral("ok"), &journal));
        runner.append(
            new ScriptedCommand(QStringLiteral("sync"), QStringLiteral("ok"), QStringLiteral("ok"), &journal, true));
        QFuture<FlowResult> result = runner.run();
        QVERIFY(QTest::qWaitFor([&] { return result.isFinished(); }, 30000));
        QCOMPARE(texts(result.result()), (QStringList{"fiscal failed", ""}));
        QCOMPARE(journal.calls, (QStringList{"up pay", "up fiscal", "up sync"}));
    }

    void preparationRefusalRunsNothing()
    {
        Journal journal;
        PaymentCommandRunner runner;
        runner.setPrepare([] {
            return QtFuture::makeReadyFuture(FlowResult{QJSValue(QStringLiteral("refused")), QJSValue(QStringLiteral("why"))});
        });
        runner.append(new ScriptedCommand(QStringLiteral("c1"), QStringLiteral("ok"), QStringLiteral("ok"), &journal));
        QFuture<FlowResult> result = runner.run();
        QVERIFY(QTest::qWaitFor([&] { return result.isFinished(); }, 30000));
        QCOMPARE(texts(result.result()), (QStringList{"refused", ""}));
        QVERIFY(journal.calls.isEmpty());
    }

    // Many runs at once on two threads: none may wait for a thread that never comes.
    void manyRunsOnTwoThreads()
    {
        Journal journal;
        std::vector<std::unique_ptr<PaymentCommandRunner>> runners;
        QList<QFuture<FlowResult>> results;
        for (int r = 0; r < 8; ++r) {
            auto runner = std::make_unique<PaymentCommandRunner>();
            for (int i = 0; i < 6; ++i)
                runner->append(new ScriptedCommand(QStringLiteral("r%1c%2").arg(r).arg(i),
                                                   i == 5 ? QStringLiteral("fail") : QStringLiteral("ok"),
                                                   QStringLiteral("ok"), &journal));
            results << runner->run();
            runners.push_back(std::move(runner));
        }
        QVERIFY(QTest::qWaitFor(
            [&] { return std::all_of(results.cbegin(), results.cend(), [](const auto &f) { return f.isFinished(); }); }, 30000));
        QCOMPARE(journal.calls.size(), 8 * (6 + 5));
    }
};

QTEST_GUILESS_MAIN(TestPaymentCommandRunner)
#include "tst_paymentcommandrunner.moc"
