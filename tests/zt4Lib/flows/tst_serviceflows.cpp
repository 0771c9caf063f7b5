#include "support/QueuedTurns.h"
#include "BackofficeStandin.h"
#include "EscPosDecoder.h"
#include "flows/FlowFactory.h"
#include "flows/PrintXReportFlow.h"
#include "PrinterStandin.h"
#include "migrations/PointMigrations.h"
#include "services/kkt/base/CustomTask.h"
#include "services/logs/LogService.h"
#include "services/printing/PrintService.h"
#include "services/printing/devices/pos/SPosPrinter.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/FlowTestCase.h"
#include "support/KktServiceFixtures.h"
#include "support/RecordingPrintService.h"

#include <QSignalSpy>

namespace {

const QString kOldShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000002");
const QString kRegister = QStringLiteral("kkt-0001");
const QString kTask = QStringLiteral("7a5c0000-0000-4000-8000-000000000001");
const QString kClient = QStringLiteral("c1000000-0000-4000-8000-000000000001");

} // namespace

// The X report, client, register-repeat, service-menu and database-removal
// flows, dispatched by name through the core on a migrated database, with the
// ESC/POS printer stand-in, a scripted register and the back-office stand-in.
class TestServiceFlows : public QObject, public FlowTestCase
{
    Q_OBJECT
private:
    QVariantMap clientRow(const QString &uuid) const
    {
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT * FROM client WHERE uuid = ?"));
        query.addBindValue(uuid);
        QVariantMap row;
        if (query.exec() && query.next()) {
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), record.value(i));
        }
        return row;
    }

    QString onlyClientUuid() const { return scalar(QStringLiteral("SELECT uuid FROM client")).toString(); }

    void addClient(const QString &uuid, const QVariantMap &more)
    {
        QVariantMap row{{"uuid", uuid}, {"is_active", 1}, {"is_male", 0}, {"created_at", 500}, {"updated_at", 500}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        QVERIFY(insert(QStringLiteral("client"), row));
    }

    void addJournalRow(const QString &uuid, const QString &kktUuid, const QString &body, bool completed)
    {
        QVERIFY(insert(QStringLiteral("kkt_task"), {{"uuid", uuid},
                                                    {"kkt_uuid", kktUuid},
                                                    {"kkt_name", "ККТ-1"},
                                                    {"name", "CashIn"},
                                                    {"body", body},
                                                    {"answer", "{\"old\":true}"},
                                                    {"error_code", 7},
                                                    {"error_message", "Нет бумаги"},
                                                    {"is_completed", completed},
                                                    {"completed_at", 900},
                                                    {"created_at", 800},
                                                    {"updated_at", 900}}));
        QVERIFY(TestSupport::waitFor(env().kktTaskModel.update()));
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    // Through the core's own print service to the ESC/POS stand-in (text
    // mode, decoded), or through a recording print service that keeps the
    // document's lines, where the chosen shift's number shows.
    void xReport_data()
    {
        QTest::addColumn<QString>("shiftArgument");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QString>("printed");
        const QStringList corrupt{"Невозможно создать документ, данные повреждены", "Проверьте базу данных"};
        QTest::newRow("current shift on the stand-in") << "<none>" << true << "standin" << QStringList() << "X-ОТЧЕТ";
        QTest::newRow("current shift, no argument") << "<none>" << true << "recorder" << QStringList()
                                                    << "| Смена №1 |";
        QTest::newRow("current shift, empty argument") << "" << true << "recorder" << QStringList() << "| Смена №1 |";
        QTest::newRow("an earlier shift") << kOldShift << true << "recorder" << QStringList() << "| Смена №4 |";
        QTest::newRow("no printer") << "" << true << "none" << QStringList{"Настройки принтера не найдены", ""} << "";
        QTest::newRow("no shift held") << "<none>" << false << "recorder" << corrupt << "";
        QTest::newRow("unknown shift") << "5e1f0000-0000-4000-8000-0000000000ff" << true << "recorder" << corrupt
                                       << "";
    }
    void xReport()
    {
        QFETCH(QString, shiftArgument);
        QFETCH(bool, current);
        QFETCH(QString, printer);
        QFETCH(QStringList, answer);
        QFETCH(QString, printed);
        if (current)
            QVERIFY(openShift());
        QVERIFY(insert(QStringLiteral("shift"), {{"uuid", kOldShift},
                                                 {"type", Shift::GENERAL_TYPE},
                                                 {"number", 4},
                                                 {"created_at", 1000},
                                                 {"closed_at", 2000}}));
        auto *registerDevice = new TestSupport::RecordingKktDevice(kRegister, QStringLiteral("ККТ-1"), 1);
        core().kktService()->factory()->adopt(registerDevice);
        PrinterStandin standin;
        QVERIFY(standin.listen());
        RecordingPrintService recorder;
        recorder.setOutcome(0, RecordingPrintService::Outcome::Printed);
        Printing::IPrintService *route = printer == QLatin1String("recorder") ? &recorder : nullptr;
        FlowFactory::add(QStringLiteral("print_x_report"),
                         [route](AppEnv *env, const AppServices &services, const QJsonObject &args) -> IFlow * {
                             AppServices routed = services;
                             if (route)
                                 routed.printService = route;
                             return new PrintXReportFlow(env, routed, args);
                         });
        if (printer == QLatin1String("standin")) {
            auto *service = static_cast<Printing::PrintService *>(core().services().printService);
            QJsonObject settings =
                Printing::PrintService::demoPrinterSettings(QStringLiteral("127.0.0.1:%1").arg(standin.port()), {});
            settings.insert(QStringLiteral("type_print"), QStringLiteral("text"));
            service->factory()->adopt(new Printing::SPosPrinter(settings));
        }
        QJsonObject args;
        if (shiftArgument != QLatin1String("<none>"))
            args.insert(QStringLiteral("shift_uuid"), shiftArgument);

        QCOMPARE(answerTexts(dispatch(QStringLiteral("print_x_report"), args)), answer);
        if (printer == QLatin1String("standin")) {
            QTRY_COMPARE(standin.finishedCount(), 1);
            const QStringList lines = decodeEscPos(standin.connections().first()).lines;
            QVERIFY2(lines.contains(printed), qPrintable(lines.join('\n')));
        } else {
            QVERIFY(TestSupport::settleTurns());
            QCOMPARE(standin.connectionCount(), 0);
            const QList<RecordingPrintService::Print> prints = recorder.prints();
            QCOMPARE(prints.size(), printed.isEmpty() ? 0 : 1);
            if (!printed.isEmpty()) {
                QVERIFY2(prints.first().lines.join('\n').contains(printed), qPrintable(prints.first().lines.join('\n')));
            }
        }
        // The report is no register task and writes nothing.
        QVERIFY(registerDevice->taskNames().isEmpty());
        QCOMPARE(queuedCount(), 0);
    }

    void clientNames_data()
    {
        QTest::addColumn<QString>("fullname");
        QTest::addColumn<QString>("lastname");
        QTest::addColumn<QString>("firstname");
        QTest::addColumn<QString>("patronymic");
        QTest::newRow("four words") << "Иванова Анна Петровна Лишнее" << "Иванова" << "Анна" << "Петровна";
        QTest::newRow("two words, extra blanks") << "  Иванова \t  Анна  " << "Иванова" << "Анна" << "";
        QTest::newRow("one word kept as received") << "  Иванова " << "  Иванова " << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
    }
    void clientNames()
    {
        QFETCH(QString, fullname);
        QFETCH(QString, lastname);
        QFETCH(QString, firstname);
        QFETCH(QString, patronymic);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_client"), {{"fullname", fullname},
                                                                  {"phone", "+79990000001"},
                                                                  {"bornDate", "1990-05-01"},
                                                                  {"isMale", false},
                                                                  {"email", "a@example.org"},
                                                                  {"cardNumber", "C-1"},
                                                                  {"comment", "постоянный"},
                                                                  {"discountId", 3}})),
                 QStringList());
        const QString uuid = onlyClientUuid();
        QVERIFY(!QUuid::fromString(uuid).isNull());
        QVERIFY(!uuid.startsWith(QLatin1Char('{')));
        const QVariantMap row = clientRow(uuid);
        // Empty texts are stored as NULL.
        QCOMPARE(row.value("lastname").toString(), lastname);
        QCOMPARE(row.value("firstname").toString(), firstname);
        QCOMPARE(row.value("patronymic").toString(), patronymic);
        QCOMPARE(row.value("phone_number").toString(), QStringLiteral("+79990000001"));
        QCOMPARE(row.value("date_birth").toString(), QStringLiteral("1990-05-01"));
        QCOMPARE(row.value("is_male").toInt(), 0);
        QCOMPARE(row.value("discount_id").toInt(), 3);
        QCOMPARE(row.value("is_active").toInt(), 1);
        QVERIFY(row.value("created_at").toLongLong() >= before);
        QCOMPARE(row.value("updated_at"), row.value("created_at"));

        const QList<QJsonObject> bodies = queued(QStringLiteral("client"));
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(bodies.first().value("uuid").toString(), uuid);
        QCOMPARE(bodies.first().value("card_number").toString(), QStringLiteral("C-1"));
        QCOMPARE(env().clientModel.rowCount(), 1);
    }

    // Another client's phone, e-mail, card or name and birth date refuse the
    // save with the guard's lines; empty e-mails and cards never collide.
    void clientDuplicates_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("answer");
        const QJsonObject base{{"fullname", "Петров Пётр"}, {"phone", "+7111"}, {"email", ""}, {"cardNumber", ""},
                               {"bornDate", "1980-01-01"}};
        const auto with = [&base](const QJsonObject &more) {
            QJsonObject args = base;
            for (auto it = more.begin(); it != more.end(); ++it)
                args.insert(it.key(), it.value());
            return args;
        };
        QTest::newRow("no conflict, empty e-mail and card") << base << QStringList();
        QTest::newRow("same phone") << with({{"phone", "+7000"}})
                                    << QStringList{"Невозможно создать!", "Данный номер телефона занят.\n"};
        QTest::newRow("phone and e-mail, phone first")
            << with({{"phone", "+7000"}, {"email", "x@example.org"}})
            << QStringList{"Невозможно создать!", "Данный номер телефона занят.\nДанный email занят.\n"};
        QTest::newRow("same card") << with({{"cardNumber", "CARD-9"}})
                                   << QStringList{"Невозможно создать!", "Данный номер карты занят.\n"};
        QTest::newRow("same person") << with({{"fullname", "Иванова Анна"}, {"bornDate", "1990-05-01"}})
                                     << QStringList{"Невозможно создать!", "Данный клиент зарегистрирован.\n"};
        QTest::newRow("saving the same client again") << with({{"uuid", kClient}, {"phone", "+7000"}})
                                                      << QStringList();
    }
    void clientDuplicates()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, answer);
        addClient(kClient, {{"firstname", "Анна"},
                            {"lastname", "Иванова"},
                            {"date_birth", "1990-05-01"},
                            {"phone_number", "+7000"},
                            {"email", "x@example.org"},
                            {"card_number", "CARD-9"}});
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_client"), args)), answer);
        const int expectedRows = answer.isEmpty() && !args.contains("uuid") ? 2 : 1;
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM client")).toInt(), expectedRows);
        QCOMPARE(queued(QStringLiteral("client")).size(), answer.isEmpty() ? 1 : 0);
    }

    // An edit keeps the back office's id, the balance, the spend, the activity,
    // the creation and the uuid; a two-word name clears the patronymic.
    void clientEdit()
    {
        addClient(kClient, {{"id", 55},
                            {"firstname", "Анна"},
                            {"lastname", "Иванова"},
                            {"patronymic", "Петровна"},
                            {"bonus_balance", 1200},
                            {"total_spent", 90000},
                            {"is_active", 0},
                            {"discount_id", 4}});
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_client"),
                                {{"uuid", kClient}, {"fullname", "Сидорова Анна"}, {"phone", "+7222"}})),
                 QStringList());
        const QVariantMap row = clientRow(kClient);
        QCOMPARE(row.value("id").toInt(), 55);
        QCOMPARE(row.value("lastname").toString(), QStringLiteral("Сидорова"));
        QVERIFY(row.value("patronymic").toString().isEmpty());
        QCOMPARE(row.value("bonus_balance").toInt(), 1200);
        QCOMPARE(row.value("total_spent").toInt(), 90000);
        QCOMPARE(row.value("is_active").toInt(), 0);
        QCOMPARE(row.value("created_at").toLongLong(), 500);
        QVERIFY(row.value("updated_at").toLongLong() > 500);
        // Absent discountId: no programme any more.
        QVERIFY(row.value("discount_id").toInt() == 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM client")).toInt(), 1);
        QCOMPARE(queued(QStringLiteral("client")).size(), 1);

        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_client"),
                                {{"uuid", "c1000000-0000-4000-8000-0000000000ff"}, {"fullname", "Нет Такого"}})),
                 (QStringList{"Невозможно создать!", "Клиент не найден"}));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM client")).toInt(), 1);
    }

    // The stored body goes once more as a custom task to the register it went
    // to; its answer replaces the stored one only when the register takes it.
    void repeatKktTask_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QJsonObject>("sent");
        const QJsonObject cashIn{{"type", "cashIn"}, {"sum", 100}};
        QTest::newRow("repeated") << R"({"type":"cashIn","sum":100})" << false << false << QStringList{"false"}
                                  << cashIn;
        QTest::newRow("body that is no object") << "[1,2]" << false << false << QStringList{"false"}
                                                << QJsonObject();
        QTest::newRow("register refuses") << R"({"type":"cashIn","sum":100})" << true << false
                                          << QStringList{"Не удалось повторить задачу"} << cashIn;
    }
    void repeatKktTask()
    {
        QFETCH(QString, body);
        QFETCH(bool, refuse);
        QFETCH(bool, completed);
        QFETCH(QStringList, answer);
        QFETCH(QJsonObject, sent);
        auto *device = new TestSupport::RecordingKktDevice(kRegister, QStringLiteral("ККТ-1"), 1);
        device->answers.insert(QStringLiteral("Custom"),
                               refuse ? TestSupport::RecordingKktDevice::Answer{{}, 12, QStringLiteral("Нет бумаги")}
                                      : TestSupport::RecordingKktDevice::Answer{{{"fiscal", "ok"}}, 0, QString()});
        core().kktService()->factory()->adopt(device);
        addJournalRow(kTask, kRegister, body, completed);

        QCOMPARE(answerTexts(dispatch(QStringLiteral("repeat_kkt_task"), {{"uuid", kTask}})), answer);
        QCOMPARE(device->askedTasks().size(), 1);
        auto custom = device->askedTasks().first().dynamicCast<Kkt::CustomTask>();
        QVERIFY(custom);
        QCOMPARE(custom->body.toObject(), sent);
        // No second journal row.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM kkt_task")).toInt(), 1);
        const QString stored = scalar(QStringLiteral("SELECT answer FROM kkt_task")).toString();
        const int isCompleted = scalar(QStringLiteral("SELECT is_completed FROM kkt_task")).toInt();
        if (refuse) {
            QCOMPARE(stored, QStringLiteral("{\"old\":true}"));
            QCOMPARE(isCompleted, completed ? 1 : 0);
        } else {
            QCOMPARE(QJsonDocument::fromJson(stored.toUtf8()).object().value("fiscal").toString(), QStringLiteral("ok"));
            QCOMPARE(isCompleted, 1);
            QCOMPARE(scalar(QStringLiteral("SELECT error_code FROM kkt_task")).toInt(), 7);
            QCOMPARE(scalar(QStringLiteral("SELECT updated_at FROM kkt_task")).toLongLong(), 900);
            // The journal list shows the new answer after its reload.
            QTRY_COMPARE(env().kktTaskModel.byUuid(kTask).is_completed, true);
        }
    }

    void repeatKktTaskNotSent_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("kktUuid");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QStringList>("answer");
        QTest::newRow("no uuid") << QJsonObject() << kRegister << false << QStringList{"Задача не найдена"};
        QTest::newRow("unknown uuid") << QJsonObject{{"uuid", "nope"}} << kRegister << false
                                      << QStringList{"Задача не найдена"};
        QTest::newRow("register gone") << QJsonObject{{"uuid", kTask}} << QStringLiteral("kkt-gone") << false
                                       << QStringList{"Не удалось повторить задачу"};
        // Carried out already: a second refund or shift opening must not follow.
        QTest::newRow("completed") << QJsonObject{{"uuid", kTask}} << kRegister << true
                                   << QStringList{"Задача уже выполнена"};
    }
    void repeatKktTaskNotSent()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, kktUuid);
        QFETCH(bool, completed);
        QFETCH(QStringList, answer);
        auto *device = new TestSupport::RecordingKktDevice(kRegister, QStringLiteral("ККТ-1"), 1);
        core().kktService()->factory()->adopt(device);
        addJournalRow(kTask, kktUuid, QStringLiteral("{}"), completed);
        QCOMPARE(answerTexts(dispatch(QStringLiteral("repeat_kkt_task"), args)), answer);
        QVERIFY(TestSupport::settleTurns());
        QVERIFY(TestSupport::queueRunsDry(device));
        QCOMPARE(device->taskNames(), QStringList{QStringLiteral("After")});
    }

    // Only the keys given change anything, and a value equal to the held one announces nothing.
    void secretMenu_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<int>("pushLevel");
        QTest::addColumn<QList<int>>("announced"); // log level, fullscreen, keyboard, mock
        QTest::addColumn<bool>("https");
        QTest::addColumn<int>("ignoresSsl"); // -1: left as it was
        QTest::newRow("empty") << QJsonObject() << 2 << QList<int>{0, 0, 0, 0} << true << -1;
        QTest::newRow("same log level") << QJsonObject{{"lvlPushLog", 2}} << 2 << QList<int>{0, 0, 0, 0} << true << -1;
        QTest::newRow("new log level") << QJsonObject{{"lvlPushLog", 4}} << 4 << QList<int>{1, 0, 0, 0} << true << -1;
        QTest::newRow("wrong type reads as 0") << QJsonObject{{"lvlPushLog", "3"}} << 0 << QList<int>{1, 0, 0, 0}
                                               << true << -1;
        QTest::newRow("flags") << QJsonObject{{"isFullscreen", true}, {"useVirtualKeyboard", false}, {"useMockMode", 1}}
                               << 2 << QList<int>{0, 1, 0, 0} << true << -1;
        QTest::newRow("plain http") << QJsonObject{{"useHttps", false}, {"ignoreSslErros", true}} << 2
                                    << QList<int>{0, 0, 0, 0} << false << 1;
        // The settings panel's own key for the switch.
        QTest::newRow("panel's ssl key on") << QJsonObject{{"ignoreSslError", true}} << 2 << QList<int>{0, 0, 0, 0}
                                            << true << 1;
        QTest::newRow("panel's ssl key off") << QJsonObject{{"ignoreSslError", false}} << 2 << QList<int>{0, 0, 0, 0}
                                             << true << 0;
    }
    void secretMenu()
    {
        QFETCH(QJsonObject, args);
        QFETCH(int, pushLevel);
        QFETCH(QList<int>, announced);
        QFETCH(bool, https);
        QFETCH(int, ignoresSsl);
        env().domain.set(QStringLiteral("acme"));
        QSignalSpy log(&env().logConfig, &PrivateEnvVariable::changed);
        QSignalSpy fullscreen(&env().isFullscreen, &PrivateEnvVariable::changed);
        QSignalSpy keyboard(&env().useVirtualKeyboard, &PrivateEnvVariable::changed);
        QSignalSpy mock(&env().useMock, &PrivateEnvVariable::changed);
        const bool ignoreBefore = core().api()->ignoresSslErrors();
        TestSupport::LogCapture lines;

        QCOMPARE(answerTexts(dispatch(QStringLiteral("secret_menu"), args)), QStringList());
        QCOMPARE(env().logConfig.value().push_lvl, pushLevel);
        QCOMPARE((QList<int>{int(log.count()), int(fullscreen.count()), int(keyboard.count()), int(mock.count())}),
                 announced);
        QCOMPARE(core().api()->buildUrl(QStringLiteral("/x")).scheme(), https ? QStringLiteral("https") : "http");
        QCOMPARE(core().api()->ignoresSslErrors(), ignoresSsl < 0 ? ignoreBefore : ignoresSsl == 1);
        // The environment holds the same, for the service menu to show when it opens again.
        QCOMPARE(env().useHttps.value(), https);
        QCOMPARE(env().ignoreSslError.value(), core().api()->ignoresSslErrors());
        // Turning the check of certificates off is worth a line in the log, under either key.
        bool warned = false;
        for (const auto &line : lines.lines(Logger::Warning))
            warned = warned || line.text.contains(QStringLiteral("TLS certificate errors"));
        QCOMPARE(warned, ignoresSsl == 1 && !ignoreBefore);
    }

    // Back to a first start: an empty schema with every migration recorded,
    // the login state cleared, the back office told once, the stopped login
    // service logged out.
    void removeDb()
    {
        BackofficeStandin backoffice;
        QVERIFY(backoffice.listen());
        backoffice.answer(200, QJsonObject(), false);
        env().useHttps.set(false);
        env().host.set(backoffice.hostAndPort());
        QVERIFY(openShift());
        logIn();
        env().domain.set(QStringLiteral("acme"));
        env().isOnline.set(false);
        // Offline ends the first exchange: the second wave's loads land before the removal.
        QVERIFY(TestSupport::settlePoolWork());
        addClient(kClient, {{"lastname", "Иванова"}});
        QVERIFY(insert(QStringLiteral("config"), {{"key", "domain"}, {"value", "acme"}, {"updated_at", 1}}));
        const int migrations = int(pointMigrations().size());
        const qsizetype exchangedBefore = backoffice.requestsTo(BackofficeStandin::syncDbPath).size();

        QCOMPARE(answerTexts(dispatch(QStringLiteral("remove_db"), {{"ignored", true}})), QStringList{"false"});
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM migrations")).toInt(), migrations);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM client")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM shift")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM config")).toInt(), 0);
        QVERIFY(env().generalShift.value().uuid.isEmpty());
        QVERIFY(env().domain.value().isEmpty());
        QVERIFY(env().isOnline.value());
        QVERIFY(!core().services().apiService->isLogged());
        QTRY_COMPARE(backoffice.requestsTo(BackofficeStandin::syncOffPath).size(), 1);
        QVERIFY(TestSupport::settleTurns());
        QCOMPARE(backoffice.requestsTo(BackofficeStandin::syncOffPath).size(), 1);
        // The exchange stays stopped until the next domain login: back online (the reset) or asked
        // for by a catch-up, it sends nothing into the emptied database.
        HttpSyncDBService *exchange = core().services().syncDBService;
        QVERIFY(!exchange->isTimerActive());
        exchange->catchUp();
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(TestSupport::settleTurns());
        QVERIFY(!exchange->isTimerActive());
        QCOMPARE(backoffice.requestsTo(BackofficeStandin::syncDbPath).size(), exchangedBefore);
    }

    // A drop that cannot be done completely (a table no migration knows stays)
    // is answered, not reported as done: the data stays and the back office is not told.
    void removeDbFailedDrop()
    {
        BackofficeStandin backoffice;
        QVERIFY(backoffice.listen());
        backoffice.answer(200, QJsonObject(), false);
        env().useHttps.set(false);
        env().host.set(backoffice.hostAndPort());
        addClient(kClient, {{"lastname", "Иванова"}});
        QVERIFY(exec(QStringLiteral("CREATE TABLE stray_notes (note TEXT)")));

        QCOMPARE(answerTexts(dispatch(QStringLiteral("remove_db"))),
                 (QStringList{"Не удалось удалить базу данных", "Таблицы базы данных остались на месте"}));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM client")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM migrations")).toInt(), int(pointMigrations().size()));
        QVERIFY(TestSupport::settleTurns());
        QCOMPARE(backoffice.requestsTo(BackofficeStandin::syncOffPath).size(), 0);
    }
};

QTEST_MAIN(TestServiceFlows)
#include "tst_serviceflows.moc"
