#include "support/TestSupport.h"
#include "services/kkt/KktKmCheck.h"
#include "services/kkt/base/AcceptKmListTask.h"
#include "services/kkt/base/CheckKmTask.h"
#include "services/kkt/base/KktException.h"
#include "support/KktServiceFixtures.h"

#include <QTest>

using TestSupport::KktServiceFixture;
using TestSupport::RecordingKktDevice;

// The marking check's requests to the registers, through the register service.
class TestKktKmCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<KktServiceFixture> f;
    std::unique_ptr<KktKmCheck> m_check;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<KktServiceFixture>();
        QVERIFY(f->db->isValid());
        m_check = std::make_unique<KktKmCheck>(f->service.get());
    }
    void cleanup()
    {
        m_check.reset();
        f.reset();
    }

    void check_data()
    {
        QTest::addColumn<int>("legalEntity");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("valid");
        // The register answers a driver error object with code 0: still a response.
        QTest::newRow("verdict") << 5 << 0 << "" << true;
        QTest::newRow("driver error inside a success") << 5 << 0 << "" << false;
        QTest::newRow("register error") << 5 << -3 << "ККТ не смог выполнить задание" << false;
        QTest::newRow("no register") << 6 << 0 << "ККТ не выбран" << false;
    }
    void check()
    {
        QFETCH(int, legalEntity);
        QFETCH(int, errorCode);
        QFETCH(QString, failure);
        QFETCH(bool, valid);
        RecordingKktDevice *device = f->addDevice("r1", "Бар", 5);
        const QJsonObject answer = valid ? QJsonObject{{"driverError", QJsonObject{{"code", 0}}}, {"tag2106", 15}}
                                         : QJsonObject{{"driverError", QJsonObject{{"code", 402}}}};
        device->answers.insert("CheckKm", {answer, errorCode, QStringLiteral("Нет связи")});
        // Group separators travel as they are.
        const QByteArray code = QByteArray("0104601234567890215abc") + char(0x1D) + "93dGVz";

        QFuture<IOISMResponse *> future = m_check->check(legalEntity, code);
        const QString failed = KktServiceFixture::failureOf(future);
        QVERIFY2(failure.isEmpty() ? failed.isEmpty() : failed.startsWith(failure), qPrintable(failed));
        const auto tasks = device->askedTasks();
        QCOMPARE(tasks.size(), legalEntity == 5 ? 1 : 0);
        if (!tasks.isEmpty()) {
            const auto *task = static_cast<const Kkt::CheckKmTask *>(tasks.first().data());
            QCOMPARE(task->type, int(Kkt::ITask::CheckKm));
            QVERIFY(task->isJournal);
            QCOMPARE(task->code, code);
            QCOMPARE(task->status, Kkt::ITask::PieceSold);
        }
        if (failure.isEmpty()) {
            std::unique_ptr<IOISMResponse> response(future.result());
            QVERIFY(response);
            QCOMPARE(response->isError(), !valid);
        }
    }

    void acceptList_data()
    {
        QTest::addColumn<QList<QByteArray>>("codes");
        QTest::newRow("two codes") << QList<QByteArray>{"010460123", QByteArray("0104") + char(0x1D) + "91"};
        QTest::newRow("empty list") << QList<QByteArray>{};
    }
    void acceptList()
    {
        QFETCH(QList<QByteArray>, codes);
        RecordingKktDevice *device = f->addDevice("r1", "Бар", 5);
        QVERIFY(KktServiceFixture::failureOf(m_check->acceptList(5, codes)).isEmpty());
        const auto tasks = device->askedTasks();
        QCOMPARE(tasks.size(), 1);
        const auto *task = static_cast<const Kkt::AcceptKmListTask *>(tasks.first().data());
        QCOMPARE(task->type, int(Kkt::ITask::AcceptKmList));
        QCOMPARE(task->codes, codes);
        QCOMPARE(task->status, Kkt::ITask::PieceSold);
        QVERIFY(KktServiceFixture::failureOf(m_check->acceptList(7, codes)).startsWith("ККТ не выбран"));
    }

    void clearWithoutRegisters()
    {
        QFuture<void> cleared = m_check->clear();
        QVERIFY(cleared.isFinished());
        QVERIFY(KktServiceFixture::failureOf(cleared).isEmpty());
    }

    // A register that cannot connect answers the clear -3 and still gets the
    // cancel; the cancel goes out only after both have finished the clear.
    void clearTwoRegisters()
    {
        RecordingKktDevice *up = f->addDevice("r1", "Бар", 5);
        RecordingKktDevice *down = f->addDevice("r2", "Зал", 6);
        down->failConnects = 1000;
        up->reply = ScriptedKktDevice::Reply::Held;
        QFuture<void> cleared = m_check->clear();
        QVERIFY(QTest::qWaitFor([&] { return !up->running.isEmpty(); }, 30000));
        QVERIFY(QTest::qWaitFor([&] { return down->connectCalls >= Kkt::IDevice::connectAttempts; }, 30000));
        // What the second register's failed clear set going has run.
        QVERIFY(TestSupport::settlePoolWork());
        // The clear still runs on the first register: nobody has the cancel yet.
        QVERIFY(!cleared.isFinished());
        QCOMPARE(down->askedTasks().size(), 0);
        up->reply = ScriptedKktDevice::Reply::AtOnce;
        up->answerRunning({{}, 0, QString()});
        QVERIFY(KktServiceFixture::failureOf(cleared).isEmpty());
        QStringList upNames;
        for (const auto &task : up->askedTasks())
            upNames << task->getNameTask();
        QCOMPARE(upNames, QStringList({"ClearKmBuffer", "CancelCheckKm"}));
        // The disconnected register tried to connect once more for the cancel.
        QCOMPARE(down->connectCalls, 2 * Kkt::IDevice::connectAttempts);
    }
};

QTEST_MAIN(TestKktKmCheck)
#include "tst_kktkmcheck.moc"
