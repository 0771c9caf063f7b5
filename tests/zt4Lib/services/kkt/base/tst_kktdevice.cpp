#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/OpenShiftTask.h"
#include "services/kkt/base/XReportTask.h"
#include "support/ScriptedKktDevice.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

using Kkt::IDevice;
using TaskPtr = QSharedPointer<Kkt::ITask>;
using Answer = IDevice::PromiseAnswer;

namespace {

TaskPtr journalled(const QString &cashier = QStringLiteral("Иванова"))
{
    return TaskPtr(new Kkt::XReportTask(cashier, QStringLiteral("7701")));
}

TaskPtr custom(const QString &name)
{
    return TaskPtr(new Kkt::CustomTask(name, QJsonObject{}));
}

} // namespace

// The queue half of a register: connecting with doubling waits, one task at
// a time, the throttled status query, the settings scan, and no future left
// waiting when the register goes.
class TestKktDevice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A register that keeps its connection connects when a task arrives:
    // five attempts with doubling waits, the task queued only once connected.
    void connectRetries_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QStringList>("executed");
        QTest::newRow("first attempt") << 0 << QList<int>{} << 0 << QStringList{"XReport"};
        QTest::newRow("third attempt") << 2 << QList<int>{250, 500} << 0 << QStringList{"XReport"};
        QTest::newRow("fifth attempt") << 4 << QList<int>{250, 500, 1000, 2000} << 0 << QStringList{"XReport"};
        QTest::newRow("never") << 5 << QList<int>{250, 500, 1000, 2000} << -3 << QStringList{};
    }
    void connectRetries()
    {
        QFETCH(int, failures);
        QFETCH(QList<int>, waits);
        QFETCH(int, errorCode);
        QFETCH(QStringList, executed);

        ScriptedKktDevice device(QStringLiteral("Бар"));
        device.failConnects = failures;
        QSignalSpy started(&device, &IDevice::taskStartExecute);
        QFuture<Answer> future = device.addTask(journalled());
        QTRY_VERIFY(future.isFinished());

        const Answer answer = future.result();
        QCOMPARE(answer.kktName, QStringLiteral("Бар"));
        QCOMPARE(answer.errorCode, errorCode);
        QCOMPARE(answer.error, errorCode ? QStringLiteral("Невозможно установить соединение с ККТ Бар") : QString());
        QCOMPARE(device.waits, waits);
        QCOMPARE(device.connectCalls, qMin(failures + 1, 5));
        QCOMPARE(device.executed, executed);
        // Journalled only when it reached the register.
        QCOMPARE(started.size(), executed.size());
        QCOMPARE(device.taskQueueCount(), 0);
    }

    // The status query rides behind a task when more than 30 s passed since
    // the last one (20 s after construction the first time) and is not counted.
    void statusQueryThrottle()
    {
        ScriptedKktDevice device;
        device.setConnected(true);
        device.reply = ScriptedKktDevice::Reply::Held;
        const auto add = [&device](const QString &name, qint64 afterMs) {
            device.advanceClock(afterMs);
            return device.addTask(custom(name));
        };
        const auto answerAll = [&device](int count) {
            for (int i = 0; i < count; ++i) {
                QTRY_COMPARE(device.running.size(), 1);
                device.answerRunning({});
            }
        };

        QFuture<Answer> a = add(QStringLiteral("A"), 19000);
        QCOMPARE(device.taskQueueCount(), 1);
        answerAll(1);
        QFuture<Answer> b = add(QStringLiteral("B"), 2000);
        QCOMPARE(device.taskQueueCount(), 1);
        answerAll(2);
        QFuture<Answer> c = add(QStringLiteral("C"), 29000);
        answerAll(1);
        QFuture<Answer> d = add(QStringLiteral("D"), 1001);
        answerAll(2);
        QTRY_VERIFY(a.isFinished() && b.isFinished() && c.isFinished() && d.isFinished());
        QCOMPARE(device.executed, (QStringList{"A", "B", "Status", "C", "D", "Status"}));
        QTRY_COMPARE(device.taskQueueCount(), 0);
    }

    // Answers may come from a pool thread and tasks may be added from one:
    // each future gets its own answer, in queue order, one task at a time;
    // a failed task is answered once and not run again.
    void answersFromPoolInOrder()
    {
        ScriptedKktDevice device;
        device.setConnected(true);
        device.reply = ScriptedKktDevice::Reply::FromPool;
        device.answers.insert(QStringLiteral("T2"), {QJsonObject{{"error", true}}, 3905, QStringLiteral("Нет бумаги")});
        QSignalSpy ended(&device, &IDevice::taskEndExecute);

        QList<QFuture<Answer>> futures = QtConcurrent::run([&device] {
                                             QList<QFuture<Answer>> added;
                                             for (int i = 1; i <= 3; ++i)
                                                 added << device.addTask(custom(QStringLiteral("T%1").arg(i)));
                                             return added;
                                         }).result();
        futures << device.addTask(journalled());
        for (QFuture<Answer> &f : futures)
            QTRY_VERIFY(f.isFinished());

        QCOMPARE(futures.at(0).result().errorCode, 0);
        QCOMPARE(futures.at(1).result().errorCode, 3905);
        QCOMPARE(futures.at(1).result().error, QStringLiteral("Нет бумаги"));
        QCOMPARE(futures.at(1).result().answer.object().value("error").toBool(), true);
        QCOMPARE(futures.at(2).result().errorCode, 0);
        QCOMPARE(device.executed, (QStringList{"T1", "T2", "T3", "XReport"}));
        // Only the journalled task is reported to the journal.
        QCOMPARE(ended.size(), 1);
        QThreadPool::globalInstance()->waitForDone();
    }

    // An idle register starts a task once the events posted to it are handled, without
    // waiting for a tick of its queue's timer, and never inside the call that added it;
    // the task queued behind it waits for the tick, one task at a time.
    void idleRegisterStartsAtOnce_data()
    {
        QTest::addColumn<bool>("fromPool");
        QTest::newRow("added on its thread") << false;
        QTest::newRow("added from a pool thread") << true;
    }
    void idleRegisterStartsAtOnce()
    {
        QFETCH(bool, fromPool);

        ScriptedKktDevice device;
        device.setConnected(true);
        device.reply = ScriptedKktDevice::Reply::Held;
        const auto add = [&device](const QString &name) { return device.addTask(custom(name)); };
        QFuture<Answer> first = fromPool ? QtConcurrent::run(add, QStringLiteral("A")).result() : add(QStringLiteral("A"));
        QFuture<Answer> second = add(QStringLiteral("B"));
        QVERIFY(device.executed.isEmpty());
        QCOMPARE(device.taskQueueCount(), 2);
        // Posted events only, no timer: each pass hands over what the one before posted.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents(&device);
        QCOMPARE(device.executed, QStringList{QStringLiteral("A")});
        QCOMPARE(device.taskQueueCount(), 1);

        device.answerRunning({});
        QVERIFY(first.isFinished());
        QCOMPARE(first.result().errorCode, 0);
        QTRY_COMPARE(device.executed, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        device.answerRunning({});
        QVERIFY(second.isFinished());
        QCOMPARE(device.taskQueueCount(), 0);
    }

    // A register that connects per batch: a failed batch connect answers
    // every waiting task -3 and drops its own tasks; either way the batch
    // ends with one disconnect once the queue runs empty.
    void perBatchRegister_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("errorCode");
        QTest::newRow("connects") << 0 << 0;
        QTest::newRow("cannot connect") << 1000 << -3;
    }
    void perBatchRegister()
    {
        QFETCH(int, failures);
        QFETCH(int, errorCode);

        ScriptedKktDevice device(QStringLiteral("ККТ-1"), {}, 2);
        device.setConstConnectionFlag(false);
        device.failConnects = failures;
        QFuture<bool> scan = device.scanKktSettings();
        QList<QFuture<Answer>> futures;
        for (int i = 1; i <= 3; ++i)
            futures << device.addTask(custom(QStringLiteral("T%1").arg(i)));
        for (QFuture<Answer> &f : futures) {
            QTRY_VERIFY(f.isFinished());
            QCOMPARE(f.result().errorCode, errorCode);
        }
        QTRY_VERIFY(scan.isFinished());
        QCOMPARE(scan.result(), failures == 0);
        QTRY_COMPARE(device.disconnectCalls, 1);
        if (failures)
            QVERIFY(device.executed.isEmpty());
    }

    // The settings scan: one at a time, true with one save request when every
    // info task succeeds, false without it when one fails or no connection.
    void settingsScan_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("failingTask");
        QTest::addColumn<bool>("result");
        QTest::newRow("all succeed") << true << QString() << true;
        QTest::newRow("third fails") << true << QStringLiteral("Info3") << false;
        QTest::newRow("connects first") << false << QString() << true;
    }
    void settingsScan()
    {
        QFETCH(bool, connected);
        QFETCH(QString, failingTask);
        QFETCH(bool, result);

        ScriptedKktDevice device(QStringLiteral("ККТ-1"), {}, 5);
        if (connected)
            device.setConnected(true);
        if (!failingTask.isEmpty())
            device.answers.insert(failingTask, {QJsonObject{}, 1, QStringLiteral("ошибка")});
        QSignalSpy changed(&device, &IDevice::changed);

        QFuture<bool> first = device.scanKktSettings();
        QFuture<bool> second = device.scanKktSettings();
        QVERIFY(second.isFinished());
        QCOMPARE(second.result(), false);
        QTRY_VERIFY(first.isFinished());
        QCOMPARE(first.result(), result);
        QCOMPARE(changed.size(), result ? 1 : 0);
        if (result)
            QCOMPARE(changed.first().first().toBool(), true);
        // The rest of the scan's tasks still run.
        QTRY_COMPARE(device.executed.size(), 5);
    }

    void scanWithoutConnection()
    {
        ScriptedKktDevice device;
        device.failConnects = 5;
        QFuture<bool> scan = device.scanKktSettings();
        QTRY_VERIFY(scan.isFinished());
        QCOMPARE(scan.result(), false);
        QVERIFY(device.executed.isEmpty());
    }

    // A register dropped by the registry answers its queued tasks -3 at once;
    // its running task is answered by the register and then it goes. One
    // deleted outright answers everything it held.
    void droppedRegisterStrandsNoTask_data()
    {
        QTest::addColumn<bool>("retire");
        QTest::newRow("retired") << true;
        QTest::newRow("deleted") << false;
    }
    void droppedRegisterStrandsNoTask()
    {
        QFETCH(bool, retire);

        auto *device = new ScriptedKktDevice(QStringLiteral("Зал"));
        QPointer<ScriptedKktDevice> alive(device);
        device->reply = ScriptedKktDevice::Reply::Held;
        QFuture<Answer> running = device->addTask(custom(QStringLiteral("A")));
        QTRY_COMPARE(device->running.size(), 1);
        QFuture<Answer> queued = device->addTask(custom(QStringLiteral("B")));
        device->failConnects = 5;
        device->setConnected(false);
        QFuture<Answer> connecting = device->addTask(custom(QStringLiteral("C")));

        if (retire) {
            device->retire();
            QVERIFY(queued.isFinished() && connecting.isFinished());
            QCOMPARE(queued.result().errorCode, -3);
            QCOMPARE(queued.result().error, QStringLiteral("Невозможно установить соединение с ККТ Зал"));
            QCOMPARE(connecting.result().errorCode, -3);
            QVERIFY(!running.isFinished());
            // A deletion the retirement asked for would be carried out here.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(alive);
            device->answerRunning({QJsonObject{{"ok", true}}, 0, QString()});
            QVERIFY(running.isFinished());
            QCOMPARE(running.result().errorCode, 0);
            QTRY_VERIFY(!alive);
        } else {
            delete device;
            for (QFuture<Answer> *f : {&running, &queued, &connecting}) {
                QVERIFY(f->isFinished());
                QCOMPARE(f->result().errorCode, -3);
            }
        }
    }

    // A new register knows nothing yet; the record keeps its absent values
    // apart from its real zeros.
    void recordForms()
    {
        ScriptedKktDevice device;
        QVERIFY(!device.isValid());
        QCOMPARE(device.modelCode(), -1);
        QCOMPARE(device.fnNumberOfRegistrations(), -1);
        QCOMPARE(device.fnRegistrationsRemaining(), -1);
        QCOMPARE(device.receiptLineLength(), 0);
        QCOMPARE(device.receiptLineLengthPix(), 0);

        device.uuid = QStringLiteral("u1");
        device.data = QJsonObject{{"const_connection", true}};
        const QStringList columns = device.columns();
        QCOMPARE(columns.size(), 28);
        const QVariantList row = device.toRow();
        const auto rowValue = [&](const char *column) { return row.at(columns.indexOf(QLatin1String(column))); };
        QVERIFY(rowValue("legal_entity_id").isNull());
        QVERIFY(rowValue("serial_number").isNull());
        QVERIFY(rowValue("deleted_at").isNull());
        QCOMPARE(rowValue("not_sent_count").toLongLong(), 0);
        QCOMPARE(QJsonDocument::fromJson(rowValue("data").toString().toUtf8()).object(), device.data);

        const QJsonObject json = device.toJson();
        QCOMPARE(json.value("legal_entity_id"), QJsonValue(0));
        QVERIFY(json.value("serial_number").isNull());
        QVERIFY(json.value("deleted_at").isNull());
        QCOMPARE(json.value("not_sent_count"), QJsonValue(0));
        // The JSON form carries data as text; reading it back takes objects only.
        ScriptedKktDevice copy;
        copy.fromJson(json);
        QCOMPARE(copy.uuid, QStringLiteral("u1"));
        QVERIFY(copy.data.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestKktDevice)
#include "tst_kktdevice.moc"
