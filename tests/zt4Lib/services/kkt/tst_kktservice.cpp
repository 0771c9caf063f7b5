#include "support/TestSupport.h"
#include "core/exceptions/DBException.h"
#include "core/exceptions/NetworkException.h"
#include "services/kkt/Repeater.h"
#include "services/kkt/base/KktException.h"
#include "services/kkt/base/OpenShiftTask.h"
#include "services/kkt/mock/MockKktDevice.h"
#include "support/KktServiceFixtures.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QTest>

using Kkt::IDevice;
using TestSupport::JsCallback;
using TestSupport::KktServiceFixture;
using TestSupport::RecordingKktDevice;

namespace {

using Answers = QList<QFuture<IDevice::PromiseAnswer>>;

QSharedPointer<Kkt::ITask> openShift()
{
    return QSharedPointer<Kkt::ITask>(new Kkt::OpenShiftTask(QStringLiteral("Петров"), QStringLiteral("7700")));
}


} // namespace

// The register service: routing, the journal from the registers' notices,
// repeats, the start with its retries, and the register screens' slots.
class TestKktService : public QObject
{
    Q_OBJECT

    std::unique_ptr<KktServiceFixture> f;

    QStringList journalRows() const
    {
        return f->db->rows(QStringLiteral(
            "SELECT uuid, kkt_uuid, kkt_name, name, answer, error_code, error_message, is_completed, "
            "completed_at = updated_at, created_at <= updated_at FROM kkt_task ORDER BY uuid"));
    }
    QList<QJsonObject> synced() const
    {
        QList<QJsonObject> bodies;
        for (const QString &row : f->db->rows(QStringLiteral("SELECT body FROM sync WHERE name = 'kkt_task' ORDER BY rowid")))
            bodies << QJsonDocument::fromJson(row.toUtf8()).object();
        return bodies;
    }
    // Until the journal's pool writes and the notices they hand back have all run.
    static bool settle() { return TestSupport::settlePoolWork(); }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<KktServiceFixture>();
        QVERIFY(f->db->isValid());
    }
    void cleanup() { f.reset(); }

    // --- Routing ------------------------------------------------------------

    void exec_data()
    {
        QTest::addColumn<int>("legalEntity");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QJsonObject>("result");
        QTest::addColumn<QList<int>>("ran");
        // Registers: "a" and "b" both on legal entity 5 (the first wins), "c" on 6.
        const QJsonObject ok{{"fiscalDocumentNumber", 12}};
        QTest::newRow("no register") << 9 << 0 << ok << "ККТ не выбран|" << QJsonObject() << QList<int>{0, 0, 0};
        QTest::newRow("first of two on one entity") << 5 << 0 << ok << "" << ok << QList<int>{1, 0, 0};
        QTest::newRow("other entity") << 6 << 0 << ok << "" << ok << QList<int>{0, 0, 1};
        QTest::newRow("empty answer") << 5 << 0 << QJsonObject() << "" << QJsonObject() << QList<int>{1, 0, 0};
        QTest::newRow("register error")
            << 5 << 5 << ok << "ККТ не смог выполнить задание \n Код ошибки: 5 \nНет бумаги|" << QJsonObject()
            << QList<int>{1, 0, 0};
    }
    void exec()
    {
        QFETCH(int, legalEntity);
        QFETCH(int, errorCode);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, failure);
        QFETCH(QJsonObject, result);
        QFETCH(QList<int>, ran);
        QList<RecordingKktDevice *> devices{f->addDevice("a", "А", 5), f->addDevice("b", "Б", 5),
                                             f->addDevice("c", "В", 6)};
        for (RecordingKktDevice *device : devices)
            device->answers.insert("OpenShift", {answer, errorCode, errorCode ? QStringLiteral("Нет бумаги") : QString()});

        QFuture<QJsonObject> future = f->service->exec(legalEntity, openShift());
        const QString failed = KktServiceFixture::failureOf(future);
        QVERIFY2(failure.isEmpty() ? failed.isEmpty() : failed.startsWith(failure), qPrintable(failed));
        if (failure.isEmpty())
            QCOMPARE(future.result(), result);
        if (errorCode) {
            try {
                future.waitForFinished();
            } catch (const KktException &e) {
                QCOMPARE(e.code(), int(KktException::Failed));
                QCOMPARE(e.errorCode(), errorCode);
            }
        }
        QVERIFY(settle());
        for (int i = 0; i < devices.size(); ++i)
            QCOMPARE(devices.at(i)->taskNames().size(), ran.at(i));
    }

    void execByAllKkts()
    {
        QFuture<Answers> none = f->service->execByAllKkts(openShift());
        QVERIFY(none.isFinished());
        QVERIFY(none.result().isEmpty());

        QList<RecordingKktDevice *> devices{f->addDevice("a", "А", 1), f->addDevice("b", "Б", 2),
                                             f->addDevice("c", "В", 3)};
        devices.at(1)->answers.insert("OpenShift", {{}, 7, QStringLiteral("Смена уже открыта")});
        const QSharedPointer<Kkt::ITask> task = openShift();
        QFuture<Answers> all = f->service->execByAllKkts(task);
        QVERIFY(KktServiceFixture::finish(all));
        const Answers answers = all.result();
        QCOMPARE(answers.size(), 3);
        QStringList seen;
        for (const auto &answer : answers)
            seen << answer.result().kktName + QLatin1Char(':') + QString::number(answer.result().errorCode);
        QCOMPARE(seen, QStringList({"А:0", "Б:7", "В:0"}));
        for (RecordingKktDevice *device : devices) {
            QCOMPARE(device->taskNames(), QStringList{"OpenShift"});
            QVERIFY(device->tasks.contains(task));
        }
    }

    // --- Journal ------------------------------------------------------------

    void journal_data()
    {
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("changes");
        // Notices: "start:<run>" and "end:<run>:<code>", sent by register "r1" ("Бар").
        // The record writes a zero number and an empty text as NULL.
        QTest::newRow("start and end")
            << QStringList{"start:t1", "end:t1:0"}
            << QStringList{"t1|r1|Бар|OpenShift|{\"fiscal\":1}|NULL|NULL|1|1|1"} << 1;
        QTest::newRow("end with an error")
            << QStringList{"start:t1", "end:t1:-3"}
            << QStringList{"t1|r1|Бар|OpenShift|{\"fiscal\":1}|-3|Нет связи|0|1|1"} << 1;
        QTest::newRow("start alone") << QStringList{"start:t1"} << QStringList{"t1|r1|Бар|OpenShift|NULL|NULL|NULL|0|NULL|1"} << 0;
        QTest::newRow("end without a start") << QStringList{"end:t1:0"} << QStringList{} << 0;
        QTest::newRow("start twice, one end")
            << QStringList{"start:t1", "start:t1", "end:t1:0"}
            << QStringList{"t1|r1|Бар|OpenShift|{\"fiscal\":1}|NULL|NULL|1|1|1"} << 1;
    }
    void journal()
    {
        QFETCH(QStringList, notices);
        QFETCH(QStringList, rows);
        QFETCH(int, changes);
        f->addDevice("r1", "Бар", 1);
        User user;
        user.id = 42;
        f->env->user.set(user);
        Kkt::Factory *factory = f->service->factory();
        for (const QString &notice : notices) {
            const QStringList parts = notice.split(QLatin1Char(':'));
            if (parts.first() == "start") {
                Q_EMIT factory->deviceStartExecute("r1", parts.at(1), "OpenShift",
                                                   QJsonDocument(QJsonObject{{"type", "openShift"}}));
            } else {
                const int code = parts.at(2).toInt();
                Q_EMIT factory->deviceEndExecute("r1", parts.at(1), QJsonDocument(QJsonObject{{"fiscal", 1}}), code,
                                                 code ? QStringLiteral("Нет связи") : QString());
            }
            QVERIFY(settle());
        }
        QCOMPARE(journalRows(), rows);
        QCOMPARE(f->service->pendingTaskCount(), notices.last().startsWith("start") ? 1 : 0);
        const QList<QJsonObject> bodies = synced();
        QCOMPARE(bodies.size(), changes);
        if (changes) {
            // One change carries the start's fields and the end's.
            const QJsonObject body = bodies.first();
            for (const char *key : {"kkt_uuid", "kkt_name", "name", "body", "created_by", "answer", "is_completed",
                                    "completed_at", "created_at", "updated_at"})
                QVERIFY2(body.contains(QLatin1String(key)), key);
            QCOMPARE(body.value("created_by").toInt(), 42);
            QCOMPARE(body.value("body").toString(), QStringLiteral("{\"type\":\"openShift\"}"));
        }
    }

    // A journalled task through exec leaves its row; the register's own
    // notices reach the journal one at a time, in order, from a pool thread too.
    void journalFromRegister()
    {
        RecordingKktDevice *device = f->addDevice("r1", "Бар", 1);
        device->reply = ScriptedKktDevice::Reply::FromPool;
        QVERIFY(KktServiceFixture::failureOf(f->service->exec(1, openShift())).isEmpty());
        QVERIFY(settle());
        QCOMPARE(f->db->rows("SELECT kkt_uuid, kkt_name, name, is_completed FROM kkt_task"),
                 QStringList{"r1|Бар|OpenShift|1"});
        QCOMPARE(synced().size(), 1);
        QCOMPARE(f->service->pendingTaskCount(), 0);
    }

    // --- Repeat -------------------------------------------------------------

    void repeatTask_data()
    {
        QTest::addColumn<QString>("kktUuid");
        QTest::addColumn<QString>("kktName");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("ran");
        // Registers "r1" ("Бар") and "r2" ("Зал"); the row was "OpenShift" on r1, failed with -3.
        const QString unchanged = QStringLiteral("{}|-3|Нет связи|0|100|100");
        const QString repeated = QStringLiteral("{\"ok\":true}|-3|Нет связи|1|100|100");
        QTest::newRow("by register uuid") << "r2" << "Бар" << 0 << "" << repeated << QStringList{"", "Custom"};
        QTest::newRow("by name without uuid") << "" << "Бар" << 0 << "" << repeated << QStringList{"Custom", ""};
        QTest::newRow("register error")
            << "r1" << "Бар" << 8 << "ККТ не смог выполнить задание" << unchanged << QStringList{"Custom", ""};
        QTest::newRow("unknown register") << "gone" << "Бар" << 0 << "Устройство не найдено" << unchanged
                                          << QStringList{"", ""};
        QTest::newRow("unknown name") << "" << "Склад" << 0 << "Устройство не найдено" << unchanged
                                      << QStringList{"", ""};
    }
    void repeatTask()
    {
        QFETCH(QString, kktUuid);
        QFETCH(QString, kktName);
        QFETCH(int, errorCode);
        QFETCH(QString, failure);
        QFETCH(QString, row);
        QFETCH(QStringList, ran);
        QList<RecordingKktDevice *> devices{f->addDevice("r1", "Бар", 1), f->addDevice("r2", "Зал", 2)};
        for (RecordingKktDevice *device : devices)
            device->answers.insert("Custom", {QJsonObject{{"ok", true}}, errorCode, QStringLiteral("Ошибка")});
        QVERIFY(f->db->exec("INSERT INTO kkt_task (uuid, kkt_uuid, kkt_name, name, body, answer, error_code, "
                            "error_message, is_completed, completed_at, created_at, updated_at) "
                            "VALUES ('t1', ?, 'Бар', 'OpenShift', ?, '{}', -3, 'Нет связи', 0, 100, 90, 100)",
                            {kktUuid, QStringLiteral("{\"type\":\"openShift\",\"operator\":{\"name\":\"Петров\"}}")}));
        auto record = std::make_unique<KktTask>();
        record->uuid = "t1";
        record->kkt_uuid = kktUuid;
        record->kkt_name = "Бар";
        record->name = "OpenShift";
        record->body = "{\"type\":\"openShift\",\"operator\":{\"name\":\"Петров\"}}";
        record->answer = "{}";
        record->error_code = -3;
        record->error_message = "Нет связи";
        record->completed_at = 100;
        record->created_at = 90;
        record->updated_at = 100;

        VoidFuture future = f->service->repeatTask(kktName, "t1", record.get());
        record.reset(); // the service works on its own copy
        const QString failed = KktServiceFixture::failureOf(future);
        QVERIFY2(failure.isEmpty() ? failed.isEmpty() : failed.startsWith(failure), qPrintable(failed));
        QVERIFY(settle());
        QCOMPARE(f->db->rows("SELECT answer, error_code, error_message, is_completed, completed_at, updated_at "
                             "FROM kkt_task"),
                 QStringList{row});
        QCOMPARE(synced().size(), 0);
        for (int i = 0; i < devices.size(); ++i) {
            QCOMPARE(devices.at(i)->taskNames().join(','), ran.at(i));
            for (const auto &task : devices.at(i)->tasks) {
                if (task == devices.at(i)->statusTask())
                    continue;
                const auto *custom = static_cast<const Kkt::CustomTask *>(task.data());
                QVERIFY(!custom->isJournal);
                QCOMPARE(custom->body.toObject().value("operator").toObject().value("name").toString(),
                         QStringLiteral("Петров"));
            }
        }
    }

    // A task the register carried out is not sent again, whoever asks.
    void repeatCompletedRefused()
    {
        RecordingKktDevice *device = f->addDevice("r1", "Бар", 1);
        KktTask record;
        record.uuid = "t1";
        record.kkt_uuid = "r1";
        record.name = "ReturnSell";
        record.body = "{\"type\":\"sellReturn\"}";
        record.is_completed = true;
        VoidFuture future = f->service->repeatTask("Бар", "t1", &record);
        QVERIFY(KktServiceFixture::failureOf(future).startsWith(QStringLiteral("Задача уже выполнена")));
        QVERIFY(settle());
        QCOMPARE(device->taskNames().join(','), QString());
    }

    void repeatWithoutRecord()
    {
        VoidFuture future = f->service->repeatTask("Бар", "t1", nullptr);
        QVERIFY(future.isFinished());
        QVERIFY(KktServiceFixture::failureOf(future).isEmpty());
    }

    // --- Start ----------------------------------------------------------------

    void repeater_data()
    {
        QTest::addColumn<int>("dbFailures");
        QTest::addColumn<bool>("network");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("failure");
        QTest::newRow("four failures, then success") << 4 << false << 5 << "";
        QTest::newRow("five failures") << 5 << false << 5 << "fail 5";
        QTest::newRow("network failure") << 0 << true << 1 << "network";
        QTest::newRow("at once") << 0 << false << 1 << "";
    }
    void repeater()
    {
        QFETCH(int, dbFailures);
        QFETCH(bool, network);
        QFETCH(int, calls);
        QFETCH(QString, failure);
        int called = 0;
        QFuture<void> result = Repeater::repeat<void, DBException>(
            [&]() -> VoidFuture {
                ++called;
                if (network)
                    return QtFuture::makeExceptionalFuture(
                        NetworkException(QNetworkReply::HostNotFoundError, 0, {{"message", "network"}}));
                if (called <= dbFailures)
                    return QtFuture::makeExceptionalFuture(
                        DBException(QSqlError(QString(), QStringLiteral("fail %1").arg(called))));
                return QtFuture::makeReadyFuture();
            },
            5, 10);
        // Never inside the call.
        QCOMPARE(called, 0);
        QVERIFY(KktServiceFixture::finish(result));
        QCOMPARE(called, calls);
        bool failed = false;
        try {
            result.waitForFinished();
        } catch (const DBException &e) {
            failed = true;
            QVERIFY2((e.message() + e.description()).contains(failure), qPrintable(e.message() + e.description()));
        } catch (const NetworkException &) {
            failed = true;
            QCOMPARE(failure, QStringLiteral("network"));
        }
        QCOMPARE(failed, !failure.isEmpty());
    }

    // run loads this terminal's registers; with the table gone it tells the user once.
    void runLoadsTheRegistry()
    {
        TermianlConfig config;
        config.user_id = 3;
        f->env->terminalConfig.set(config);
        const QString data = QStringLiteral("{\"is_mock\":true}");
        QVERIFY(f->db->exec("INSERT INTO kkt (uuid, terminal_user_id, type, name, data, legal_entity_id, created_at, "
                            "updated_at) VALUES ('own', 3, 'atol', 'Бар', ?, 4, 1, 1), "
                            "('other', 8, 'atol', 'Чужая', ?, 5, 1, 1)",
                            {data, data}));
        QSignalSpy pushes(f->service.get(), &IService::push);
        f->service->run();
        QCOMPARE(f->service->kktCount(), 0);
        QVERIFY(QTest::qWaitFor([&] { return f->service->kktCount() == 1; }, 30000));
        QVERIFY(f->service->kktByLegalEntity(4));
        QVERIFY(!f->service->kktByLegalEntity(5));
        QVERIFY(settle());
        QCOMPARE(pushes.size(), 0);
    }
    void runReportsAFailedLoad()
    {
        TestSupport::LogCapture log;
        QVERIFY(f->db->exec("DROP TABLE kkt"));
        QSignalSpy pushes(f->service.get(), &IService::push);
        f->service->run();
        QVERIFY(QTest::qWaitFor([&] { return pushes.size() > 0; }, 30000));
        QVERIFY(settle());
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Error);
        QVERIFY(pushes.first().at(1).toString().startsWith(QStringLiteral("Неудалось прочитать настройки ККТ: ")));
        QCOMPARE(pushes.first().at(2).toBool(), false);
        QCOMPARE(log.lines(Logger::Critical).size(), 1);
        QCOMPARE(f->service->kktCount(), 0);
    }

    void serialNumberChanged()
    {
        QSignalSpy errors(f->service.get(), &IService::error);
        Q_EMIT f->service->factory()->serialNumberChanged("Бар", "0001", "0002");
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Изменился заводской номер для ККТ: 'Бар'"));
        QCOMPARE(errors.first().at(1).toString(), QStringLiteral("Старый: 0001\n Новый: 0002"));
    }
};

QTEST_MAIN(TestKktService)
#include "tst_kktservice.moc"
