#include "core/exceptions/DBException.h"
#include "core/exceptions/TextException.h"
#include "db/AsyncSQLQuery.h"
#include "support/DroppedFuture.h"
#include "support/TestSupport.h"

#include <QFutureInterface>
#include <QPromise>
#include <QSqlError>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <stdexcept>

namespace {

VoidFuture failedWith(const QException &e)
{
    QFutureInterface<void> promise;
    promise.reportStarted();
    promise.reportException(e);
    promise.reportFinished();
    return promise.future();
}

VoidFuture cancelled()
{
    return TestSupport::droppedFuture();
}

} // namespace

class tst_StepChain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepsRunOneAtATimeInOrder()
    {
        QList<std::shared_ptr<QPromise<void>>> promises;
        QStringList started;
        QList<AsyncSQLQuery::Step> steps;
        for (int i = 0; i < 3; ++i) {
            auto promise = std::make_shared<QPromise<void>>();
            promises << promise;
            const QString name = QStringLiteral("step%1").arg(i);
            steps << AsyncSQLQuery::Step{name, [promise, name, &started] {
                                             started << name;
                                             promise->start();
                                             return promise->future();
                                         }};
        }

        const QFuture<QList<AsyncSQLQuery::StepFailure>> chain = AsyncSQLQuery::runSteps(steps);
        // The first step is started at once, on the calling thread.
        QCOMPARE(started, QStringList{QStringLiteral("step0")});
        QVERIFY(!chain.isFinished());

        promises.at(0)->finish();
        QCOMPARE(started, (QStringList{QStringLiteral("step0"), QStringLiteral("step1")}));
        promises.at(1)->finish();
        QCOMPARE(started.size(), 3);
        QVERIFY(!chain.isFinished());
        promises.at(2)->finish();
        QVERIFY(chain.isFinished());
        QVERIFY(chain.result().isEmpty());
    }

    void stepsOnPoolThreadsWaitForEachOther()
    {
        QAtomicInt running = 0;
        QAtomicInt overlap = 0;
        QList<AsyncSQLQuery::Step> steps;
        for (int i = 0; i < 8; ++i) {
            steps << AsyncSQLQuery::Step{QString::number(i), [&] {
                                             return QtConcurrent::run([&] {
                                                 if (running.fetchAndAddOrdered(1) != 0)
                                                     overlap.ref();
                                                 QThread::msleep(2);
                                                 running.deref();
                                             });
                                         }};
        }
        const QFuture<QList<AsyncSQLQuery::StepFailure>> chain = AsyncSQLQuery::runSteps(steps);
        QVERIFY(TestSupport::waitFor(chain));
        QCOMPARE(overlap.loadRelaxed(), 0);
    }

    void aFailedStepIsNotedAndTheNextOneRuns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("appException");
        QTest::addColumn<bool>("isCancelled");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("description");

        QTest::newRow("database failure") << 0 << true << false << QStringLiteral("Синтаксическая ошибка SQL")
                                          << QStringLiteral("no such table: x");
        QTest::newRow("text failure") << 1 << true << false << QStringLiteral("Заголовок") << QStringLiteral("Текст");
        QTest::newRow("thrown by the start") << 2 << true << false << QStringLiteral("Заголовок")
                                             << QStringLiteral("Текст");
        QTest::newRow("other exception") << 3 << false << false << QString() << QString();
        QTest::newRow("cancelled") << 4 << false << true << QString() << QString();
    }

    void aFailedStepIsNotedAndTheNextOneRuns()
    {
        QFETCH(int, kind);
        QFETCH(bool, appException);
        QFETCH(bool, isCancelled);
        QFETCH(QString, message);
        QFETCH(QString, description);

        bool lastRan = false;
        const QList<AsyncSQLQuery::Step> steps = {
            {QStringLiteral("fine"), [] { return QtFuture::makeReadyFuture(); }},
            {QStringLiteral("broken"),
             [kind]() -> VoidFuture {
                 switch (kind) {
                 case 0:
                     return failedWith(DBException(QSqlError(QString(), QStringLiteral("no such table: x"),
                                                             QSqlError::StatementError)));
                 case 1:
                     return failedWith(TextException(QStringLiteral("Заголовок"), QStringLiteral("Текст")));
                 case 2:
                     throw TextException(QStringLiteral("Заголовок"), QStringLiteral("Текст"));
                 case 3:
                     return QtConcurrent::run([] { throw std::runtime_error("boom"); });
                 default:
                     return cancelled();
                 }
             }},
            {QStringLiteral("last"),
             [&lastRan] {
                 lastRan = true;
                 return QtFuture::makeReadyFuture();
             }},
        };

        const QFuture<QList<AsyncSQLQuery::StepFailure>> chain = AsyncSQLQuery::runSteps(steps);
        QVERIFY(TestSupport::waitFor(chain));
        QVERIFY(lastRan);
        const QList<AsyncSQLQuery::StepFailure> failures = chain.result();
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures.first().step, QStringLiteral("broken"));
        QCOMPARE(failures.first().appException, appException);
        QCOMPARE(failures.first().cancelled, isCancelled);
        if (appException) {
            QCOMPARE(failures.first().message, message);
            QCOMPARE(failures.first().description, description);
        }
    }

    void anEmptyChainFinishesAtOnce()
    {
        const QFuture<QList<AsyncSQLQuery::StepFailure>> chain = AsyncSQLQuery::runSteps({});
        QVERIFY(chain.isFinished());
        QVERIFY(chain.result().isEmpty());
    }
};

QTEST_MAIN(tst_StepChain)
#include "tst_stepchain.moc"
