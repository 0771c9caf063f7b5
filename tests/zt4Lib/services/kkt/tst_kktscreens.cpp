#include "support/TestSupport.h"
#include "models/LegalEntityModel.h"
#include "services/kkt/base/OpenShiftTask.h"
#include "services/kkt/kassatka/KassatkaKktDevice.h"
#include "services/kkt/mock/MockKktDevice.h"
#include "support/KktServiceFixtures.h"

#include <QSignalSpy>
#include <QTest>

using TestSupport::JsCallback;
using TestSupport::KktServiceFixture;
using TestSupport::RecordingKktDevice;

namespace {


} // namespace

// The register section of the settings page: the service's slots answer
// a script callback, on the GUI thread, with the values the page shows.
class TestKktScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<KktServiceFixture> f;

    // The one call's values; an empty list with a warning when there was none.
    static QVariantList onlyCall(const JsCallback &cb)
    {
        if (!cb.waitForCall())
            return {QStringLiteral("no call")};
        // A second call already on its way (posted, or on the pool) lands here.
        if (!TestSupport::settlePoolWork())
            return {QStringLiteral("work still running")};
        const QVariantList calls = cb.calls();
        if (calls.size() != 1)
            return {QStringLiteral("%1 calls").arg(calls.size())};
        return calls.first().toList();
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<KktServiceFixture>();
        QVERIFY(f->db->isValid());
        User user;
        user.id = 3;
        user.lastname = QStringLiteral("Петров");
        user.inn = QStringLiteral("770011");
        // The cashier holds every right: the screens are tested, not the rights.
        user.access = QString(20, QLatin1Char('a'));
        f->env->user.set(user);
    }
    void cleanup() { f.reset(); }

    // --- Register shift and X report ---------------------------------------

    void shiftSlots_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("open") << "openKKtShift" << "r1" << 0 << "" << QVariantList{false, "Смена открыта"} << true;
        QTest::newRow("close, success with an error text")
            << "closeKktShift" << "r1" << 0 << "лишнее" << QVariantList{false, "Смена закрыта"} << true;
        QTest::newRow("x report") << "xReport" << "r1" << 0 << "" << QVariantList{false} << false;
        QTest::newRow("open fails") << "openKKtShift" << "r1" << -3 << "Невозможно установить соединение с ККТ Бар"
                                    << QVariantList{"Невозможно установить соединение с ККТ Бар", "Код ошибки: -3"}
                                    << false;
        QTest::newRow("x report fails without text")
            << "xReport" << "r1" << 68 << "" << QVariantList{"", "Код ошибки: 68"} << false;
        QTest::newRow("open, no register") << "openKKtShift" << "gone" << 0 << ""
                                           << QVariantList{"Не удалось открыть смену", "ККТ не найден"} << false;
        QTest::newRow("close, empty uuid") << "closeKktShift" << "" << 0 << ""
                                           << QVariantList{"Не удалось закрыть смену", "ККТ не найден"} << false;
        QTest::newRow("x report, no register") << "xReport" << "gone" << 0 << ""
                                               << QVariantList{"Не удалось напечатать X-отчет", "ККТ не найден"} << false;
    }
    void shiftSlots()
    {
        QFETCH(QString, slot);
        QFETCH(QString, uuid);
        QFETCH(int, errorCode);
        QFETCH(QString, errorText);
        QFETCH(QVariantList, values);
        QFETCH(bool, reloaded);
        RecordingKktDevice *device = f->addDevice("r1", "Бар", 1);
        const QString task = slot == "openKKtShift" ? "OpenShift" : slot == "closeKktShift" ? "CloseShift" : "XReport";
        device->answers.insert(task, {{}, errorCode, errorText});
        const auto log = device->log;
        JsCallback cb;
        QVERIFY(QMetaObject::invokeMethod(f->service.get(), slot.toLatin1(), Q_ARG(QString, uuid),
                                          Q_ARG(QJSValue, cb.function())));
        QCOMPARE(onlyCall(cb), values);
        QList<QSharedPointer<Kkt::ITask>> sentTasks;
        for (const auto &t : *log) {
            if (t->getNameTask() != "Status")
                sentTasks << t;
        }
        QCOMPARE(sentTasks.size(), uuid == "r1" ? 1 : 0);
        if (!sentTasks.isEmpty()) {
            QCOMPARE(sentTasks.first()->getNameTask(), task);
            // The three tasks share one layout: operator name and tax number.
            const auto *sent = static_cast<const Kkt::OpenShiftTask *>(sentTasks.first().data());
            QVERIFY(sent->isJournal);
            QCOMPARE(sent->operatorName, QStringLiteral("Петров"));
            QCOMPARE(sent->operatorInn, QStringLiteral("770011"));
        }
        // The registry reloads from its (empty) table after a shift changed.
        if (reloaded)
            QTRY_COMPARE(f->service->kktCount(), 0);
        else
            QCOMPARE(f->service->kktCount(), 1);
    }

    // --- Clock and OFD ---------------------------------------------------------

    void syncDateTimeScreen_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("synchronised") << "r1" << 0 << "" << QVariantList{false, "Время на ККТ 'Бар' синхронизировано"};
        QTest::newRow("refused") << "r1" << 5 << "Смена открыта"
                                 << QVariantList{"Время на ККТ 'Бар' не синхронизировано", "Смена открыта"};
        QTest::newRow("refused without text")
            << "r1" << 5 << "" << QVariantList{"Время на ККТ 'Бар' не синхронизировано", ""};
        QTest::newRow("no register") << "gone" << 0 << ""
                                     << QVariantList{"Не удалось синхронизировать время. Проверьте ККТ.", "ККТ не найден"};
    }
    void syncDateTimeScreen()
    {
        QFETCH(QString, uuid);
        QFETCH(int, errorCode);
        QFETCH(QString, errorText);
        QFETCH(QVariantList, values);
        RecordingKktDevice *device = f->addDevice("r1", "Бар", 1);
        device->answers.insert("SyncDataTime", {{}, errorCode, errorText});
        JsCallback cb;
        f->service->syncDateTime(uuid, cb.function());
        QCOMPARE(onlyCall(cb), values);
        QCOMPARE(device->taskNames(), uuid == "r1" ? QStringList{"SyncDataTime"} : QStringList{});
    }

    // Setting the register's clock works the device: the devices right, as its settings do.
    void syncDateTimeNeedsDevicesRight()
    {
        RecordingKktDevice *device = f->addDevice("r1", "Бар", 1);
        User user = f->env->user.value();
        user.access[12] = QLatin1Char('d');
        ++user.updated_at;
        f->env->user.set(user);
        JsCallback cb;
        f->service->syncDateTime("r1", cb.function());
        QCOMPARE(onlyCall(cb), (QVariantList{"Недостаточно прав", "Действие недоступно этому пользователю"}));
        QCOMPARE(device->taskNames(), QStringList{});
    }

    // A wrong clock: with the shift open only a dialog; otherwise a question
    // whose yes syncs the clock and reports through a notification or a dialog.
    void wrongClock_data()
    {
        QTest::addColumn<bool>("needCloseShift");
        QTest::addColumn<QString>("answerUuid");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("pushes");
        QTest::addColumn<QStringList>("ran");
        const QString title = QStringLiteral("Время на ККТ 'Бар' неправильное");
        QTest::newRow("shift open") << true << "r1" << true << 0
                                    << QStringList{title + "|Закройте смену на ККТ и синхронизируйте время"}
                                    << QStringList{} << QStringList{};
        QTest::newRow("yes") << false << "r1" << true << 0 << QStringList{}
                             << QStringList{"0|Время на ККТ 'Бар' синхронизировано|0"} << QStringList{"SyncDataTime"};
        QTest::newRow("no") << false << "r1" << false << 0 << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("yes, refused") << false << "r1" << true << 9
                                      << QStringList{"Время на ККТ 'Бар' не синхронизировано|Нельзя"} << QStringList{}
                                      << QStringList{"SyncDataTime"};
    }
    void wrongClock()
    {
        QFETCH(bool, needCloseShift);
        QFETCH(bool, yes);
        QFETCH(int, errorCode);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, pushes);
        QFETCH(QStringList, ran);
        RecordingKktDevice *device = f->addDevice("r1", "Бар", 1);
        device->answers.insert("SyncDataTime", {{}, errorCode, errorCode ? QStringLiteral("Нельзя") : QString()});
        QSignalSpy errorSpy(f->service.get(), &IService::error);
        QSignalSpy pushSpy(f->service.get(), &IService::push);
        QSignalSpy requestSpy(f->service.get(), &IService::request);
        Q_EMIT f->service->factory()->dateTimeIsError(device, QDateTime::currentDateTime().addDays(-1), needCloseShift);
        QCOMPARE(requestSpy.size(), needCloseShift ? 0 : 1);
        if (!needCloseShift) {
            QCOMPARE(requestSpy.first().at(0).toString(), QStringLiteral("Время на ККТ 'Бар' неправильное"));
            QCOMPARE(requestSpy.first().at(1).toString(), QStringLiteral("Синхронизировать время?"));
            requestSpy.first().at(2).value<std::function<void(bool)>>()(yes);
        }
        const auto seenErrorsOf = [&errorSpy] {
            QStringList seen;
            for (const auto &e : errorSpy)
                seen << e.at(0).toString() + '|' + e.at(1).toString();
            return seen;
        };
        const auto seenPushesOf = [&pushSpy] {
            QStringList seen;
            for (const auto &p : pushSpy)
                seen << QString::number(int(p.at(0).value<PushType>())) + '|' + p.at(1).toString() + '|'
                            + QString::number(p.at(2).toBool());
            return seen;
        };
        QTRY_VERIFY(seenErrorsOf() == errors && seenPushesOf() == pushes && device->taskNames() == ran);
        // Nothing more was on its way.
        QVERIFY(TestSupport::settlePoolWork());
        const QStringList seenErrors = seenErrorsOf();
        const QStringList seenPushes = seenPushesOf();
        QCOMPARE(seenErrors, errors);
        QCOMPARE(seenPushes, pushes);
        QCOMPARE(device->taskNames(), ran);
    }

    // A report about a register the registry has dropped meanwhile is ignored.
    void wrongClockOfDroppedRegister()
    {
        RecordingKktDevice *device = f->addDevice("r1", "Бар", 1);
        QSignalSpy requestSpy(f->service.get(), &IService::request);
        QVERIFY(KktServiceFixture::finish(f->service->factory()->update()));
        QCOMPARE(f->service->kktCount(), 0);
        QMetaObject::invokeMethod(f->service.get(), "dateTimeIsError", Q_ARG(Kkt::IDevice *, device),
                                  Q_ARG(QDateTime, QDateTime()), Q_ARG(bool, false));
        QCOMPARE(requestSpy.size(), 0);
    }

    void syncDateTimeOfNoRegister()
    {
        QSignalSpy pushSpy(f->service.get(), &IService::push);
        QVERIFY(QMetaObject::invokeMethod(f->service.get(), "syncDateTime", Q_ARG(QString, "gone")));
        QCOMPARE(pushSpy.size(), 1);
        QCOMPARE(pushSpy.first().at(0).value<PushType>(), PushType::Error);
        QCOMPARE(pushSpy.first().at(1).toString(), QStringLiteral("Не удалось синхронизировать время. ККТ не найдена."));
    }

    void ofdDiagnostics_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("simulated register") << "r1" << QVariantList{false, "{}"};
        QTest::newRow("no register") << "gone"
                                     << QVariantList{"Не удалось выполнить диагностику ОФД", "ККТ не найден"};
    }
    void ofdDiagnostics()
    {
        QFETCH(QString, uuid);
        QFETCH(QVariantList, values);
        f->addDevice("r1", "Бар", 1);
        JsCallback cb;
        f->service->ofdDiagnostics(uuid, cb.function());
        QCOMPARE(onlyCall(cb), values);
    }

    // --- Register management ---------------------------------------------------

    void editAndRemove_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("count");
        QTest::newRow("edit") << "edit" << "r1" << QVariantList{} << 1;
        QTest::newRow("edit, no register") << "edit" << "gone" << QVariantList{"Устройство не найдено"} << 1;
        QTest::newRow("remove") << "remove" << "r1" << QVariantList{false} << 0;
        QTest::newRow("remove, no register") << "remove" << "gone" << QVariantList{"Устройство не найдено", ""} << 1;
    }
    void editAndRemove()
    {
        QFETCH(QString, slot);
        QFETCH(QString, uuid);
        QFETCH(QVariantList, values);
        QFETCH(int, count);
        TestSupport::LogCapture log;
        f->addDevice("r1", "Бар", 1);
        JsCallback cb;
        QVERIFY(QMetaObject::invokeMethod(f->service.get(), slot.toLatin1(), Q_ARG(QString, uuid),
                                          Q_ARG(QJSValue, cb.function())));
        QCOMPARE(onlyCall(cb), values);
        QCOMPARE(f->service->kktCount(), count);
        if (slot == "edit" && uuid == "r1")
            QCOMPARE(f->service->settings()->toJson().value("name").toString(), QStringLiteral("Бар"));
        const bool warned = slot == "remove" && uuid == "gone";
        QCOMPARE(log.lines(Logger::Warning).size(), warned ? 1 : 0);
    }

    void save_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("mock");
        QTest::addColumn<bool>("needCheck");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("row");
        QTest::newRow("mock mode") << "Касса" << "atol" << true << false << 1 << QStringList{}
                                   << "Касса|atol|true|Mock";
        QTest::newRow("mock mode, checked") << "Касса" << "atol" << true << true << 1 << QStringList{}
                                            << "Касса|atol|true|Mock";
        // A register that cannot connect: the registry's own dialog, relayed, and the failed check print's.
        const QString noScan = QStringLiteral("Не удалось установить соединение с ККТ Касса и прочитать настройки|"
                                              "Проверьте соединение");
        QTest::newRow("real register") << "Касса" << "atol" << false << false << 1 << QStringList{noScan}
                                       << "Касса|atol|false|Atol";
        QTest::newRow("checked, unreachable")
            << "Касса" << "kassatka" << false << true << 1
            << QStringList{"Ошибка|Не удалось напечатать документ", noScan} << "Касса|kassatka|false|Kassatka";
        QTest::newRow("name taken") << "Бар" << "atol" << false << false << 0 << QStringList{} << "";
        QTest::newRow("empty name") << "" << "atol" << false << false << 0 << QStringList{} << "";
    }
    void save()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, mock);
        QFETCH(bool, needCheck);
        QFETCH(int, calls);
        QFETCH(QStringList, errors);
        QFETCH(QString, row);
        QVERIFY(f->db->exec("INSERT INTO legal_entity (id, uuid, name, created_at, updated_at) VALUES (5, 'a', 'A', 1, 1)"));
        QVERIFY(f->db->exec("INSERT INTO legal_entity (id, uuid, name, created_at, updated_at) VALUES (7, 'b', 'B', 1, 1)"));
        QVERIFY(KktServiceFixture::finish(f->env->legalEntityModel.update()));
        f->addDevice("r1", "Бар", 5);
        f->env->useMock.set(mock);
        QSignalSpy errorSpy(f->service.get(), &IService::error);

        Kkt::Settings *form = f->service->settings();
        f->service->add();
        form->setValueByName("name", name);
        form->setValueByName("legal_entity_id", 7);
        form->setValueByName("type", type);
        if (type == "kassatka")
            form->setValueByName("address", QStringLiteral("http://127.0.0.1:9"));
        JsCallback cb;
        f->service->save(needCheck, cb.function());
        // A refused form answers nothing and starts nothing; a save answers once it is done.
        if (calls)
            QVERIFY(cb.waitForCall());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(cb.calls().size(), calls);
        if (calls)
            QCOMPARE(cb.calls().first().toList(), QVariantList{});
        QTRY_COMPARE(errorSpy.size(), errors.size());
        QStringList seenErrors;
        for (const auto &e : errorSpy)
            seenErrors << e.at(0).toString() + '|' + e.at(1).toString();
        seenErrors.sort();
        errors.sort();
        QCOMPARE(seenErrors, errors);
        if (row.isEmpty()) {
            QCOMPARE(f->service->kktCount(), 1);
            return;
        }
        QCOMPARE(f->service->kktCount(), 2);
        Kkt::IDevice *saved = f->service->kktByLegalEntity(7);
        QVERIFY(saved);
        QString kind = qobject_cast<Mock::KktDevice *>(saved)          ? "Mock"
                       : qobject_cast<Kassatka::KktDevice *>(saved) ? "Kassatka"
                                                                       : "Atol";
        const QStringList stored = f->db->rows("SELECT name, type, json_extract(data, '$.is_mock') FROM kkt");
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first() + '|' + kind,
                 row.replace("|true|", "|1|").replace("|false|", "|0|"));
    }
};

QTEST_MAIN(TestKktScreens)
#include "tst_kktscreens.moc"
