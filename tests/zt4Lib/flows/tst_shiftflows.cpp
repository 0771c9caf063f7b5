#include "support/DroppedFuture.h"
#include "support/QueuedTurns.h"
#include "support/PointKeys.h"
#include "support/ShiftFlowTestCase.h"

#include "EscPosDecoder.h"
#include "core/exceptions/TextException.h"
#include "services/kkt/base/CustomTask.h"
#include "services/businessaccess/BusinessAccessService.h"
#include "services/kkt/base/OpenShiftTask.h"
#include "flows/ShiftCloseFollower.h"
#include "flows/ShiftRegisterFanOut.h"
#include "services/kkt/AbstractService.h"
#include "services/syncDB/HttpSyncDBService.h"

#include <QJsonArray>

using Reply = ScriptedKktDevice::Reply;

namespace {

constexpr qint64 kOpenDate = 1765900000;
const QString kPersonal = QStringLiteral("5e1f0000-0000-4000-8000-0000000000a1");
const QString kOtherPersonal = QStringLiteral("5e1f0000-0000-4000-8000-0000000000a2");

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The answer of a dispatch made through the actions' entry: the result list,
// or [message, description] of its failure.
QStringList outcome(QFuture<FlowResult> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000))
        return {QStringLiteral("unfinished")};
    try {
        QStringList list;
        for (const QJSValue &value : future.result())
            list << value.toString();
        return list;
    } catch (const AppException &e) {
        return {e.message(), e.description()};
    }
}

// Registers whose every answer is dropped unanswered, as a register stopped under its task leaves it.
class DroppingRegisters : public Kkt::AbstractService
{
public:
    bool askedShift = false;

    Kkt::IFactory *getKktFactory() override { return nullptr; }
    int kktCount() const override { return 2; }
    Kkt::IDevice *kktByLegalEntity(int) const override { return nullptr; }
    QString kktNameByLegalEntity(int legalEntityId) const override { return QStringLiteral("ККТ %1").arg(legalEntityId); }
    void run() override {}
    void stop() override {}
    QFuture<QJsonObject> exec(int, QSharedPointer<Kkt::ITask>) override { return TestSupport::droppedFuture<QJsonObject>(); }
    QFuture<QString> shiftState(int) override
    {
        askedShift = true;
        return TestSupport::droppedFuture<QString>();
    }
    QFuture<QList<QFuture<Kkt::IDevice::PromiseAnswer>>> execByAllKkts(QSharedPointer<Kkt::ITask>) override
    {
        return TestSupport::droppedFuture<QList<QFuture<Kkt::IDevice::PromiseAnswer>>>();
    }
    VoidFuture repeatTask(QString, QString, KktTask *) override { return TestSupport::droppedFuture(); }
};

} // namespace

// The general and personal shift flows through the core's dispatch, on a
// migrated point database with two legal entities and scripted registers.
class TestShiftFlows : public QObject, public ShiftFlowTestCase
{
    Q_OBJECT
private:
    bool addShift(const QString &uuid, const QString &type, int number, qint64 createdAt, qint64 closedAt = 0,
                  const QVariantMap &more = {})
    {
        QVariantMap row = more;
        row.insert("uuid", uuid);
        row.insert("type", type);
        row.insert("number", number);
        row.insert("created_at", createdAt);
        row.insert("updated_at", createdAt);
        if (closedAt)
            row.insert("closed_at", closedAt);
        return insert("shift", row);
    }

    // A stored open general shift that the environment holds.
    bool holdGeneral(qint64 createdAt = kOpenDate)
    {
        if (!addShift(kShift, Shift::GENERAL_TYPE, 5, createdAt, 0, {{"user_id", kUserId}}))
            return false;
        Shift shift;
        shift.uuid = kShift;
        shift.type = Shift::GENERAL_TYPE;
        shift.number = 5;
        shift.created_at = createdAt;
        shift.updated_at = createdAt;
        env().generalShift.set(shift);
        return true;
    }

    // A stored open personal shift of the general shift, held by the environment when asked.
    bool addPersonal(const QString &uuid, int userId, bool held, qint64 createdAt = kOpenDate + 10)
    {
        if (!addShift(uuid, Shift::PERSONAL_TYPE, 1, createdAt, 0, {{"parent_uuid", kShift}, {"user_id", userId}}))
            return false;
        if (held) {
            Shift shift;
            shift.uuid = uuid;
            shift.type = Shift::PERSONAL_TYPE;
            shift.parent_uuid = kShift;
            shift.user_id = userId;
            shift.created_at = createdAt;
            shift.updated_at = createdAt;
            env().personalShift.set(shift);
        }
        return true;
    }

    // A register that keeps its shift as a real one does: it refuses to open
    // an open shift and to close a closed one, and tells its shift when asked.
    // Tasks named in unreachable fail as a register that cannot be reached.
    class ShiftKeepingRegister : public LoggedRegister
    {
    public:
        ShiftKeepingRegister(int legalEntityId, std::shared_ptr<QStringList> shared, bool open)
            : LoggedRegister(legalEntityId, std::move(shared)),
              open(open)
        {
        }

        bool open;
        QStringList unreachable;

    protected:
        void taskExecute(const QSharedPointer<Kkt::ITask> &task) override
        {
            const QString name = task->getNameTask();
            const Answer done{QJsonObject{{"ok", true}}, 0, QString()};
            if (unreachable.contains(name)) {
                answers.insert(name, {{}, -3, "ККТ не подключен"});
            } else if (name == "OpenShift") {
                answers.insert(name, open ? Answer{{}, 60, "Смена открыта"} : done);
                open = true;
            } else if (name == "CloseShift") {
                answers.insert(name, open ? done : Answer{{}, 61, "Смена не открыта"});
                open = false;
            } else if (name == "ShiftState") {
                answers.insert(name, {{{"shift", open ? "opened" : "closed"}}, 0, QString()});
            }
            LoggedRegister::taskExecute(task);
        }
        QSharedPointer<Kkt::ITask> shiftStateTask() const override
        {
            return QSharedPointer<Kkt::ITask>(new Kkt::CustomTask("ShiftState", QJsonObject{}));
        }
        QString shiftStateOf(const QJsonDocument &answer) const override
        {
            return answer.object().value("shift").toString();
        }
    };

    ShiftKeepingRegister *addShiftKeepingRegister(int legalEntityId, bool open)
    {
        auto *device = new ShiftKeepingRegister(legalEntityId, m_registerLog, open);
        kkt()->factory()->adopt(device);
        return device;
    }

    void setMaster(bool master)
    {
        TermianlConfig config = env().terminalConfig.value();
        config.is_master = master;
        env().terminalConfig.set(config);
    }

    // Changes queued for the shift tables (the register journal queues its own).
    qsizetype shiftChanges() const { return queued("shift").size() + queued("shift_amount").size(); }

    QVariant column(const QString &table, const QString &name, const QString &uuid) const
    {
        return scalar(QStringLiteral("SELECT `%1` FROM `%2` WHERE uuid = ?").arg(name, table), {uuid});
    }

private Q_SLOTS:
    void init() { QVERIFY(setUpShiftCore()); }
    void cleanup() { drop(); }

    // Refusals and the registers' part of an opening: what the user sees,
    // what the registers were asked, and that a refusal writes nothing.
    void openShift_data()
    {
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<int>("registers");
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("alreadyOpen");
        QTest::addColumn<int>("userId");
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<QStringList>("asked");

        const QStringList both{"kkt-1 OpenShift", "kkt-1 SyncDataTime", "kkt-2 OpenShift", "kkt-2 SyncDataTime"};
        QTest::newRow("non-fiscal leaves the registers alone")
            << false << 3 << true << false << kUserId << QStringList() << QStringList();
        QTest::newRow("fiscal on both registers") << true << 3 << true << false << kUserId << QStringList() << both;
        QTest::newRow("fiscal without any register")
            << true << 0 << true << false << kUserId << QStringList{"Не удалось открыть смену", "Ккт не найдены"}
            << QStringList();
        QTest::newRow("fiscal, second legal entity without register")
            << true << 1 << true << false << kUserId
            << QStringList{"Не удалось синхронизировать время", "ИП Петров: ККТ не выбран\n"}
            << QStringList{"kkt-1 SyncDataTime"};
        QTest::newRow("unknown user") << true << 3 << true << false << 99
                                      << QStringList{"Пользователь не найден!", ""} << QStringList();
        QTest::newRow("shift already open") << false << 0 << true << true << kUserId
                                            << QStringList{"Невозможно открыть смену!", "Общая смена уже открыта"}
                                            << QStringList();
        QTest::newRow("not the master terminal")
            << false << 0 << false << false << kUserId
            << QStringList{"Невозможно открыть смену!", "Открывать смену можно только на главном терминале"}
            << QStringList();
    }

    void openShift()
    {
        QFETCH(bool, fiscal);
        QFETCH(int, registers);
        QFETCH(bool, master);
        QFETCH(bool, alreadyOpen);
        QFETCH(int, userId);
        QFETCH(QStringList, result);
        QFETCH(QStringList, asked);

        setMaster(master);
        if (alreadyOpen)
            QVERIFY(holdGeneral());
        if (registers & 1)
            addRegister(kFirstEntity);
        if (registers & 2)
            addRegister(kSecondEntity);
        const Shift before = env().generalShift.value();
        const qlonglong shiftsBefore = count("shift");

        const QVariantList answer = dispatch("open_shift", {{"is_fiscal", fiscal},
                                                            {"open_date", kOpenDate},
                                                            {"user_id", userId},
                                                            {"cash_balance_json", QJsonArray{QJsonObject{
                                                                {"legalEntityId", 1}, {"amount", 10000}}}}});
        QCOMPARE(sorted(registerLog()), asked);
        if (result.isEmpty()) {
            QCOMPARE(texts(answer), (QStringList{"false", QString::number(kOpenDate)}));
            QCOMPARE(count("shift"), shiftsBefore + 1);
            QCOMPARE(env().generalShift.value().is_fiscal, fiscal);
            return;
        }
        QCOMPARE(texts(answer), result);
        QCOMPARE(count("shift"), shiftsBefore);
        QCOMPARE(count("shift_amount"), 0);
        QCOMPARE(shiftChanges(), 0);
        QCOMPARE(env().generalShift.value().uuid, before.uuid);
    }

    // A successful opening: the shift row, its opening cash rounded to the
    // kopeck, the queued bodies (only the shift fields set), the numbering
    // continued and the environment's shifts.
    void openShiftRecords()
    {
        QVERIFY(addShift("old-general", Shift::GENERAL_TYPE, 41, kOpenDate - 90000, kOpenDate - 3600));
        QVERIFY(addShift("old-personal", Shift::PERSONAL_TYPE, 3, kOpenDate - 80000, 0, {{"parent_uuid", "old-general"}}));
        Shift personal;
        personal.uuid = "old-personal";
        personal.created_at = kOpenDate - 80000;
        env().personalShift.set(personal);

        const QJsonArray cash{QJsonObject{{"legalEntityId", 1}, {"amount", 1998.9999}, {"legalEntityName", "ООО"}},
                              5, QJsonValue(), QJsonObject{{"legalEntityId", 2}}};
        const QVariantList answer = dispatch("open_shift", {{"open_date", kOpenDate},
                                                            {"comment", "Размен 1999"},
                                                            {"cash_balance_json", cash}});
        QCOMPARE(texts(answer), (QStringList{"false", QString::number(kOpenDate)}));

        const Shift general = env().generalShift.value();
        QVERIFY(!general.uuid.isEmpty());
        QCOMPARE(general.number, 42);
        QVERIFY(general.isOpened());
        QCOMPARE(env().personalShift.value().uuid, QString());
        QCOMPARE(rows("SELECT type, number, user_id, created_by, created_amount, created_comment, is_fiscal, "
                      "closed_at IS NULL, created_at, updated_at FROM shift WHERE uuid = '"
                      + general.uuid + "'"),
                 (QStringList{QStringLiteral("general|42|7|7|1999|Размен 1999|0|1|%1|%1").arg(kOpenDate)}));
        QCOMPARE(rows("SELECT legal_entity_id, type, amount, shift_uuid = '" + general.uuid
                      + "' FROM shift_amount ORDER BY rowid"),
                 (QStringList{"1|created|1999|1", "2|created|0|1"}));

        const QList<QJsonObject> shiftBodies = queued("shift");
        QCOMPARE(shiftBodies.size(), 1);
        QCOMPARE(keysOf(shiftBodies.first()),
                 (QStringList{"closed_at", "created_amount", "created_at", "created_by", "created_comment",
                              "is_fiscal", "number", "parent_uuid", "type", "updated_at", "user_id", "uuid"}));
        QCOMPARE(shiftBodies.first().value("created_amount").toInt(), 1999);
        const QList<QJsonObject> amountBodies = queued("shift_amount");
        QCOMPARE(amountBodies.size(), 2);
        QVERIFY(amountBodies.first().contains("deleted_at"));
        QCOMPARE(amountBodies.first().value("amount").toInt(), 1999);
    }

    // One general shift per point: a shift another terminal opened, heard from
    // the back office or a peer (its row stored here, the environment not yet
    // holding it), is joined, with this terminal's registers opened, and no
    // second shift is written or queued. A closed one, or one opened more
    // than a day ago, takes no orders any more: a new shift is opened.
    void openingJoinsTheOpenShiftOfThePoint_data()
    {
        QTest::addColumn<qint64>("openedAgo");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<bool>("joined");

        QTest::newRow("open at the point, fiscal") << qint64(3600) << false << true << true;
        QTest::newRow("open at the point, non-fiscal") << qint64(3600) << false << false << true;
        QTest::newRow("closed at the point") << qint64(3600) << true << false << false;
        QTest::newRow("open for more than a day") << qint64(90000) << false << false << false;
    }

    void openingJoinsTheOpenShiftOfThePoint()
    {
        QFETCH(qint64, openedAgo);
        QFETCH(bool, closed);
        QFETCH(bool, fiscal);
        QFETCH(bool, joined);
        const qint64 heardAt = kOpenDate - openedAgo;
        QVERIFY(addShift("heard-general", Shift::GENERAL_TYPE, 1, heardAt, closed ? heardAt + 60 : 0, {{"user_id", kUserId}}));
        addRegister(kFirstEntity);
        addRegister(kSecondEntity);

        const QStringList answer = texts(dispatch("open_shift", {{"is_fiscal", fiscal}, {"open_date", kOpenDate}}));
        QCOMPARE(answer, (QStringList{"false", QString::number(joined ? heardAt : kOpenDate)}));
        QCOMPARE(env().generalShift.value().uuid == QStringLiteral("heard-general"), joined);
        QVERIFY(env().generalShift.value().isOpened());
        QCOMPARE(count("shift"), joined ? 1 : 2);
        QCOMPARE(shiftChanges(), joined ? 0 : 1);
        const QStringList both{"kkt-1 OpenShift", "kkt-1 SyncDataTime", "kkt-2 OpenShift", "kkt-2 SyncDataTime"};
        QCOMPARE(sorted(registerLog()), fiscal ? both : QStringList());
    }

    // Two terminals that opened a shift each while apart: the terminal in the
    // later shift takes no new orders and names both; the earlier goes on. A
    // shift opened more than a day before is no longer counted.
    void theLaterOfTwoOpenShiftsTakesNoOrders_data()
    {
        QTest::addColumn<qint64>("otherOpenedAt");
        QTest::addColumn<QString>("refusal");
        const auto refused = [](qint64 earlier) {
            return QStringLiteral("На точке открыты две общие смены: №3 от %1 и №5 от %2. Закройте общую смену №5 от %2, "
                                  "заказы ведите в смене №3 от %1")
                .arg(QDateTime::fromSecsSinceEpoch(earlier).toString("dd.MM.yyyy hh:mm:ss"),
                     QDateTime::fromSecsSinceEpoch(kOpenDate).toString("dd.MM.yyyy hh:mm:ss"));
        };
        QTest::newRow("the other opened earlier") << kOpenDate - 600 << refused(kOpenDate - 600);
        // Opened in the same minute: the seconds tell the two apart.
        QTest::newRow("the other opened seconds earlier") << kOpenDate - 20 << refused(kOpenDate - 20);
        QTest::newRow("the other opened later") << kOpenDate + 600 << QString();
        QTest::newRow("the other opened two days before") << kOpenDate - 2 * 86400 << QString();
    }

    void theLaterOfTwoOpenShiftsTakesNoOrders()
    {
        QFETCH(qint64, otherOpenedAt);
        QFETCH(QString, refusal);
        QVERIFY(holdGeneral());
        QVERIFY(addShift("other-general", Shift::GENERAL_TYPE, 3, otherOpenedAt));
        const AccessResult access = core().services().businessAccessService->can(BusinessAccessService::CreateOrder, QVariant());
        QCOMPARE(access.allowed, refusal.isEmpty());
        QCOMPARE(access.message, refusal);
    }

    // The number and the other arguments by the argument rule: a given
    // number is taken unchanged, a null value reads as 0, false or empty.
    void openShiftArguments_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("row");

        QTest::newRow("next number") << QJsonObject{{"comment", "утро"}} << "42|утро|0";
        QTest::newRow("number given") << QJsonObject{{"number", 7}} << "7||0";
        QTest::newRow("null values") << QJsonObject{{"number", QJsonValue()}, {"comment", QJsonValue()},
                                                    {"is_fiscal", QJsonValue()}}
                                     << "0||0";
    }

    void openShiftArguments()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, row);
        QVERIFY(addShift("old-general", Shift::GENERAL_TYPE, 41, kOpenDate - 90000, kOpenDate - 3600));
        args.insert("uuid", "new-general");
        QCOMPARE(texts(dispatch("open_shift", args)).value(0), QStringLiteral("false"));
        QCOMPARE(rows("SELECT number, COALESCE(created_comment, ''), is_fiscal FROM shift WHERE uuid = 'new-general'"),
                 QStringList{row});
    }

    // Two registers that answer only when told: both clocks are asked at
    // once, no shift opens before both have answered, then both open at once.
    void registersOverlap()
    {
        auto *first = addRegister(kFirstEntity, Reply::Held);
        auto *second = addRegister(kSecondEntity, Reply::Held);
        QFuture<FlowResult> answer = core().dispatch("open_shift", {{"is_fiscal", true}, {"open_date", kOpenDate}});

        QTRY_VERIFY(first->running.size() == 1 && second->running.size() == 1);
        QCOMPARE(sorted(registerLog()), (QStringList{"kkt-1 SyncDataTime", "kkt-2 SyncDataTime"}));
        first->answerRunning({});
        // While the flow waits for the second answer the pool is not idle: only this thread's
        // turns pass. An opening queued on the first answer would have reached its register.
        for (int turn = 0; turn < 4; ++turn)
            QVERIFY(TestSupport::queuedTurn());
        QCOMPARE(registerLog().size(), 2);
        QVERIFY(!answer.isFinished());
        second->answerRunning({});

        QTRY_VERIFY(first->running.size() == 1 && second->running.size() == 1);
        QCOMPARE(sorted(registerLog().mid(2)), (QStringList{"kkt-1 OpenShift", "kkt-2 OpenShift"}));
        // The cashier on the register is the opening user.
        const auto *open = dynamic_cast<const Kkt::OpenShiftTask *>(first->running.first().data());
        QVERIFY(open);
        QCOMPARE(open->operatorName, QStringLiteral("Смирнова"));
        QCOMPARE(open->operatorInn, QStringLiteral("770000000001"));
        QCOMPARE(count("shift"), 0);
        second->answerRunning({});
        first->answerRunning({});
        QCOMPARE(outcome(answer), (QStringList{"false", QString::number(kOpenDate)}));
        QCOMPARE(count("shift"), 1);
    }

    // Failures of several registers are reported together, one line each
    // naming its register, in the order they arrived; nothing is written and
    // no register is compensated. The close shares the fan-out.
    void registerFailures_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("message");

        QTest::newRow("clocks") << "open_shift" << "SyncDataTime" << "Не удалось синхронизировать время";
        QTest::newRow("opening") << "open_shift" << "OpenShift" << "Не удалось открыть смену";
        QTest::newRow("closing") << "close_shift" << "CloseShift" << "Не удалось закрыть смену";
    }

    void registerFailures()
    {
        QFETCH(QString, flow);
        QFETCH(QString, task);
        QFETCH(QString, message);
        if (flow == "close_shift") {
            QVERIFY(holdGeneral());
            QVERIFY(addPersonal(kPersonal, kCashier, true));
        }
        auto *first = addRegister(kFirstEntity, Reply::Held);
        auto *second = addRegister(kSecondEntity, Reply::Held);
        const qlonglong shiftsBefore = count("shift");
        QFuture<FlowResult> answer =
            core().dispatch(flow, {{"is_fiscal", true},
                                   {"cash_balance_json", QJsonArray{QJsonObject{{"legalEntityId", 1}, {"amount", 5}}}}});

        // Earlier tasks succeed until both registers hold the task that fails.
        auto holds = [&](TestSupport::RecordingKktDevice *device) {
            if (device->running.size() == 1 && device->running.first()->getNameTask() != task)
                device->answerRunning({});
            return device->running.size() == 1 && device->running.first()->getNameTask() == task;
        };
        QVERIFY(QTest::qWaitFor([&] { return holds(first) & holds(second); }, 30000));
        second->answerRunning({{}, 31, "Смена открыта"});
        first->answerRunning({{}, 7, "Нет бумаги"});
        const QStringList result = outcome(answer);
        QCOMPARE(result.value(0), message);
        QCOMPARE(result.value(1), QStringLiteral("ККТ 2: ККТ не смог выполнить задание \n Код ошибки: 31 \nСмена открыта\n"
                                                 "ККТ 1: ККТ не смог выполнить задание \n Код ошибки: 7 \nНет бумаги\n"));
        QCOMPARE(count("shift"), shiftsBefore);
        QCOMPARE(count("shift_amount"), 0);
        QCOMPARE(shiftChanges(), 0);
        QCOMPARE(count("shift WHERE closed_at IS NOT NULL"), 0);
    }

    // An opening or a close that one register stopped halfway can be run
    // again to the end: the register that already has the shift wanted
    // refuses the task but counts as done, and the failure names the register.
    void retriedToTheEnd_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("message");

        QTest::newRow("opening") << "open_shift" << "OpenShift" << "Не удалось открыть смену";
        QTest::newRow("closing") << "close_shift" << "CloseShift" << "Не удалось закрыть смену";
    }

    void retriedToTheEnd()
    {
        QFETCH(QString, flow);
        QFETCH(QString, task);
        QFETCH(QString, message);
        const bool closing = flow == "close_shift";
        if (closing)
            QVERIFY(holdGeneral());
        auto *atol = addShiftKeepingRegister(kFirstEntity, closing);
        auto *bar = addShiftKeepingRegister(kSecondEntity, closing);
        bar->unreachable = QStringList{task};
        const QJsonObject args{{"is_fiscal", true}, {"open_date", kOpenDate}, {"close_date", kOpenDate + 100}};

        // The bar cannot be reached: the first register has done its part.
        QCOMPARE(texts(dispatch(flow, args)),
                 (QStringList{message, "ККТ 2: ККТ не смог выполнить задание \n Код ошибки: -3 \nККТ не подключен\n"}));
        QCOMPARE(atol->open, !closing);
        QCOMPARE(bar->open, closing);
        QCOMPARE(rows("SELECT COALESCE(closed_at, 0) FROM shift"), closing ? QStringList{"0"} : QStringList());
        QCOMPARE(shiftChanges(), 0);

        // With the bar back, the same request goes through: the first register
        // refuses, reports the shift wanted and counts as done.
        bar->unreachable.clear();
        m_registerLog->clear();
        const QStringList answer = texts(dispatch(flow, args));
        QCOMPARE(answer.value(0), QStringLiteral("false"));
        QCOMPARE(atol->open, !closing);
        QCOMPARE(bar->open, !closing);
        QVERIFY(registerLog().contains("kkt-1 " + task));
        QVERIFY(registerLog().contains("kkt-1 ShiftState"));
        QVERIFY(registerLog().contains("kkt-2 " + task));
        QVERIFY(!registerLog().contains("kkt-2 ShiftState"));
        if (closing) {
            QCOMPARE(rows("SELECT closed_at, is_fiscal FROM shift WHERE uuid = '" + kShift + "'"),
                     QStringList{QString::number(kOpenDate + 100) + "|1"});
            QVERIFY(!env().generalShift.value().isOpened());
        } else {
            QCOMPARE(rows("SELECT is_fiscal, COALESCE(closed_at, 0) FROM shift"), QStringList{"1|0"});
            QVERIFY(env().generalShift.value().isOpened());
        }
    }

    // A register whose task or shift question is dropped unanswered fails as not
    // connected, named: it is never counted as done, nor read as an answer it never gave.
    void droppedAnswersFailAsNotConnected_data()
    {
        QTest::addColumn<bool>("askFirst");
        QTest::newRow("the task") << false;
        QTest::newRow("the shift asked first") << true;
    }

    void droppedAnswersFailAsNotConnected()
    {
        QFETCH(bool, askFirst);
        DroppingRegisters registers;
        const QSharedPointer<Kkt::ITask> task(new Kkt::CustomTask(QStringLiteral("CloseShift"), QJsonObject{}));
        QString failure;
        try {
            ShiftRegisterFanOut::exec(&env(), &registers, task, QStringLiteral("Не удалось закрыть смену"),
                                      QStringLiteral("closed"), false, askFirst);
        } catch (const AppException &e) {
            failure = e.message() + QLatin1Char('|') + e.description();
        }
        QCOMPARE(failure, QStringLiteral("Не удалось закрыть смену|ККТ 1: ККТ не подключенПроверьте ККТ\n"
                                         "ККТ 2: ККТ не подключенПроверьте ККТ\n"));
        QCOMPARE(registers.askedShift, askFirst);
    }

    // Personal shifts number per user across general shifts and never restart.
    void personalNumbers()
    {
        QVERIFY(holdGeneral());
        QVERIFY(addShift("earlier", Shift::PERSONAL_TYPE, 4, kOpenDate - 50000, kOpenDate - 40000,
                         {{"user_id", kUserId}, {"parent_uuid", "old"}}));
        QCOMPARE(texts(dispatch("open_personal_shift", {{"open_date", kOpenDate + 60}})),
                 (QStringList{"false", QString::number(kOpenDate + 60)}));
        const Shift mine = env().personalShift.value();
        QCOMPARE(mine.number, 5);
        QCOMPARE(mine.parent_uuid, kShift);
        QCOMPARE(mine.user_id, kUserId);
        QCOMPARE(texts(dispatch("close_personal_shift", {{"close_date", kOpenDate + 120}})),
                 (QStringList{"false", QString::number(kOpenDate + 120)}));
        QCOMPARE(texts(dispatch("open_personal_shift", {{"user_id", kCashier}, {"open_date", kOpenDate + 180}})).value(0),
                 QStringLiteral("false"));
        QCOMPARE(env().personalShift.value().number, 1);
        QCOMPARE(texts(dispatch("close_personal_shift")).value(0), QStringLiteral("false"));
        QCOMPARE(texts(dispatch("open_personal_shift", {{"number", 77}})).value(0), QStringLiteral("false"));
        QCOMPARE(env().personalShift.value().number, 77);

        QCOMPARE(rows("SELECT user_id, number, type, parent_uuid, created_by FROM shift WHERE type = 'personal' AND "
                      "parent_uuid = '" + kShift + "' ORDER BY created_at, number"),
                 (QStringList{"7|5|personal|" + kShift + "|7", "8|1|personal|" + kShift + "|8",
                              "7|77|personal|" + kShift + "|7"}));
        const QList<QJsonObject> bodies = queued("shift");
        QCOMPARE(bodies.size(), 5);
        QCOMPARE(keysOf(bodies.at(0)), (QStringList{"closed_at", "created_at", "created_by", "number", "parent_uuid",
                                                    "type", "updated_at", "user_id", "uuid"}));
        // The close carries the close time alone.
        QCOMPARE(keysOf(bodies.at(1)), (QStringList{"closed_at", "created_at", "updated_at", "uuid"}));
        QCOMPARE(bodies.at(1).value("closed_at").toInteger(), kOpenDate + 120);
        QCOMPARE(env().generalShift.value().uuid, kShift);
    }

    // The guard's refusals of the personal shift flows, which write nothing.
    void personalRefusals_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<bool>("general");
        QTest::addColumn<bool>("personalHeld");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("result");

        QTest::newRow("open without a general shift")
            << "open_personal_shift" << false << false << QJsonObject()
            << QStringList{"Невозможно открыть личную смену!", "Общая смена еще не открыта"};
        QTest::newRow("open twice") << "open_personal_shift" << true << true << QJsonObject()
                                    << QStringList{"Невозможно открыть личную смену!", "Личная смена уже открыта"};
        QTest::newRow("close when none is held, another one named")
            << "close_personal_shift" << true << false << QJsonObject{{"uuid", kOtherPersonal}}
            << QStringList{"Невозможно закрыть личную смену!", "Личная смена еще не открыта"};
        QTest::newRow("close an unknown shift")
            << "close_personal_shift" << true << true << QJsonObject{{"uuid", "no-such-shift"}}
            << QStringList{"Невозможно закрыть личную смену!", "Личная смена не найдена"};
    }

    void personalRefusals()
    {
        QFETCH(QString, flow);
        QFETCH(bool, general);
        QFETCH(bool, personalHeld);
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, result);
        if (general)
            QVERIFY(holdGeneral());
        QVERIFY(addPersonal(kPersonal, kUserId, personalHeld));
        QVERIFY(addPersonal(kOtherPersonal, kCashier, false));
        const qlonglong shiftsBefore = count("shift");
        QCOMPARE(texts(dispatch(flow, args)), result);
        QCOMPARE(count("shift"), shiftsBefore);
        QCOMPARE(queuedCount(), 0);
        QCOMPARE(count("shift WHERE closed_at IS NOT NULL"), 0);
    }

    // Another cashier's shift named by uuid is closed and becomes the
    // environment's; a close in the second of its last update still leaves
    // the environment holding the closed record.
    void closePersonalByUuid()
    {
        QVERIFY(holdGeneral());
        QVERIFY(addPersonal(kPersonal, kUserId, true));
        QVERIFY(addPersonal(kOtherPersonal, kCashier, false, kOpenDate + 30));
        QSignalSpy changed(&env().personalShift, &PrivateEnvVariable::changed);
        QCOMPARE(texts(dispatch("close_personal_shift", {{"uuid", kOtherPersonal}, {"close_date", kOpenDate + 30}})),
                 (QStringList{"false", QString::number(kOpenDate + 30)}));
        const Shift held = env().personalShift.value();
        QCOMPARE(held.uuid, kOtherPersonal);
        QCOMPARE(held.closed_at, kOpenDate + 30);
        QVERIFY(!held.isOpened());
        QCOMPARE(changed.size(), 1);
        QVERIFY(column("shift", "closed_at", kPersonal).isNull());
        QCOMPARE(column("shift", "closed_at", kOtherPersonal).toLongLong(), kOpenDate + 30);
    }

    // The close writes the open personal shifts first (close time only),
    // then the general shift with the counted cash; the "closed" amounts are
    // stored and queued; the environment holds both shifts closed, even when
    // the close comes in the second of the general shift's last update.
    void closeShiftRecords()
    {
        QVERIFY(holdGeneral());
        QVERIFY(addPersonal(kPersonal, kUserId, true));
        QVERIFY(addPersonal(kOtherPersonal, kCashier, false));
        QVERIFY(addShift("closed-personal", Shift::PERSONAL_TYPE, 2, kOpenDate + 5, kOpenDate + 6,
                         {{"parent_uuid", kShift}, {"user_id", 9}}));
        QSignalSpy generalChanged(&env().generalShift, &PrivateEnvVariable::changed);

        const QJsonArray cash{QJsonObject{{"legalEntityId", 1}, {"amount", 50000}, {"textFieldType", "x"}},
                              QJsonObject{{"legalEntityId", 2}, {"amount", 300.00000001}}, "строка", QJsonValue(),
                              QJsonObject{{"legalEntityId", 2}}};
        QCOMPARE(texts(dispatch("close_shift", {{"close_date", kOpenDate}, {"comment", "Сдал"},
                                                {"cash_balance_json", cash}})),
                 (QStringList{"false", QString::number(kOpenDate)}));

        const QList<QJsonObject> bodies = queued("shift");
        QCOMPARE(bodies.size(), 3);
        QCOMPARE(sorted({bodies.at(0).value("uuid").toString(), bodies.at(1).value("uuid").toString()}),
                 (QStringList{kPersonal, kOtherPersonal}));
        QCOMPARE(keysOf(bodies.at(0)), (QStringList{"closed_at", "created_at", "updated_at", "uuid"}));
        QCOMPARE(bodies.at(0).value("updated_at").toInteger(), kOpenDate + 10);
        QCOMPARE(bodies.at(2).value("uuid").toString(), kShift);
        QCOMPARE(keysOf(bodies.at(2)), (QStringList{"closed_amount", "closed_at", "closed_comment", "created_at",
                                                    "is_fiscal", "updated_at", "uuid"}));
        QCOMPARE(bodies.at(2).value("closed_amount").toInt(), 50300);

        QCOMPARE(rows("SELECT uuid, closed_at FROM shift ORDER BY uuid"),
                 (QStringList{kShift + "|" + QString::number(kOpenDate), kPersonal + "|" + QString::number(kOpenDate),
                              kOtherPersonal + "|" + QString::number(kOpenDate),
                              "closed-personal|" + QString::number(kOpenDate + 6)}));
        QCOMPARE(rows("SELECT closed_amount, closed_comment, is_fiscal FROM shift WHERE uuid = '" + kShift + "'"),
                 QStringList{"50300|Сдал|0"});
        QCOMPARE(rows("SELECT legal_entity_id, type, amount, shift_uuid FROM shift_amount ORDER BY rowid"),
                 (QStringList{"1|closed|50000|" + kShift, "2|closed|300|" + kShift, "2|closed|0|" + kShift}));
        QCOMPARE(queued("shift_amount").size(), 3);

        const Shift general = env().generalShift.value();
        QCOMPARE(general.closed_at, kOpenDate);
        QVERIFY(!general.isOpened());
        QVERIFY(!generalChanged.isEmpty());
        QCOMPARE(env().personalShift.value().uuid, kPersonal);
        QCOMPARE(env().personalShift.value().closed_at, kOpenDate);
    }

    // Refusals of the close before anything is read or written.
    void closeShiftRefusals_data()
    {
        QTest::addColumn<bool>("general");
        QTest::addColumn<bool>("master");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("result");

        QTest::newRow("no general shift") << false << true << QJsonObject()
                                          << QStringList{"Невозможно закрыть смену", "Общая смена не найдена"};
        QTest::newRow("not the master terminal")
            << true << false << QJsonObject()
            << QStringList{"Невозможно закрыть смену", "Закрывать смену можно только на главном терминале"};
        QTest::newRow("unknown user, non-fiscal") << true << true << QJsonObject{{"user_id", 99}}
                                                  << QStringList{"Пользователь не найден", ""};
        QTest::newRow("fiscal without any register") << true << true << QJsonObject{{"is_fiscal", true}}
                                                     << QStringList{"Не удалось закрыть смену", "Ккт не найдены"};
    }

    void closeShiftRefusals()
    {
        QFETCH(bool, general);
        QFETCH(bool, master);
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, result);
        if (general)
            QVERIFY(holdGeneral());
        setMaster(master);
        auto *terminal = addTerminal(3);
        QVERIFY(terminal);
        QCOMPARE(texts(dispatch("close_shift", args)), result);
        QCOMPARE(shiftChanges(), 0);
        QCOMPARE(count("shift WHERE closed_at IS NOT NULL"), 0);
        QVERIFY(TestSupport::settleTurns());
        QVERIFY(!terminal->calls.contains("compare"));
    }

    // A fiscal close on both registers with three card terminals: each
    // terminal reconciles, and only the slip with text reaches the printer.
    void closeShiftReconciles()
    {
        QVERIFY(holdGeneral());
        addRegister(kFirstEntity, Reply::FromPool);
        addRegister(kSecondEntity, Reply::FromPool);
        PrinterStandin printer;
        QVERIFY(printer.listen());
        addSlipPrinter(printer);
        auto *withSlip = addTerminal(3);
        auto *emptySlip = addTerminal(4);
        auto *failing = addTerminal(5);
        QVERIFY(withSlip && emptySlip && failing);

        QCOMPARE(texts(dispatch("close_shift", {{"is_fiscal", true}, {"close_date", kOpenDate + 100}})),
                 (QStringList{"false", QString::number(kOpenDate + 100)}));
        QCOMPARE(sorted(registerLog()), (QStringList{"kkt-1 CloseShift", "kkt-2 CloseShift"}));
        QCOMPARE(rows("SELECT is_fiscal FROM shift WHERE uuid = '" + kShift + "'"), QStringList{"1"});

        QTRY_VERIFY(withSlip->waiting() == 1 && emptySlip->waiting() == 1 && failing->waiting() == 1);
        QCOMPARE(withSlip->calls.count("compare"), 1);
        QVERIFY(failing->fail(TerminalNotConnected));
        QVERIFY(emptySlip->answer({{"result", true}, {"print_lines", ""}}));
        // A refused reconciliation still prints what the terminal sent.
        QVERIFY(withSlip->answer({{"result", false}, {"print_lines", "СВЕРКА ИТОГОВ\r\nТЕРМИНАЛ 0042"}}));
        QTRY_COMPARE(printer.finishedCount(), 1);
        // The other two answered first: a slip of theirs would have gone before this one.
        QVERIFY(TestSupport::settleTurns());
        QCOMPARE(printer.connectionCount(), 1);
        const EscPosJob job = decodeEscPos(printer.connections().first());
        QStringList lines;
        for (const QString &line : job.lines)
            lines << line.trimmed();
        QVERIFY2(lines.contains("СВЕРКА ИТОГОВ") && lines.contains("ТЕРМИНАЛ 0042"), qPrintable(lines.join('|')));
    }

    // A general shift closed already is not closed again: the registers get
    // no second close and the stored close time stays.
    void closeShiftTwice()
    {
        QVERIFY(holdGeneral());
        addRegister(kFirstEntity, Reply::FromPool);
        addRegister(kSecondEntity, Reply::FromPool);
        QCOMPARE(texts(dispatch("close_shift", {{"is_fiscal", true}, {"close_date", kOpenDate + 100}})),
                 (QStringList{"false", QString::number(kOpenDate + 100)}));
        const int changes = shiftChanges();

        QCOMPARE(texts(dispatch("close_shift", {{"is_fiscal", true}, {"close_date", kOpenDate + 200}})),
                 (QStringList{"Невозможно закрыть смену", "Общая смена уже закрыта"}));
        QCOMPARE(sorted(registerLog()), (QStringList{"kkt-1 CloseShift", "kkt-2 CloseShift"}));
        QCOMPARE(rows("SELECT closed_at FROM shift WHERE uuid = '" + kShift + "'"),
                 QStringList{QString::number(kOpenDate + 100)});
        QCOMPARE(shiftChanges(), changes);
        QCOMPARE(env().generalShift.value().closed_at, kOpenDate + 100);
    }

    // The point's other terminal closed the general shift (its Z ran on its
    // own registers). A peer's row alone runs no Z here: the cashier is asked,
    // naming the registers still open, and the Z runs on their word or once
    // the back office carries the close; declined, the registers are named
    // for a Z by hand. Carried by the back office, the registers close at
    // once; a register that cannot is named. A shift closed without the
    // registers (not fiscal) leaves them open.
    void aCloseHeardElsewhereClosesTheRegistersOnlyWhenConfirmed_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("fiscal");
        QTest::addColumn<bool>("secondUnreachable");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("closes");
        QTest::addColumn<QStringList>("told");
        const QString closed = "Общая смена №5 закрыта на другом терминале: смены касс этого терминала закрыты";
        const QString byHand = "Общая смена №5 закрыта на другом терминале. Снимите Z-отчёт на кассе: ";
        const QStringList both{"kkt-1 CloseShift", "kkt-2 CloseShift"};
        QTest::newRow("the main terminal's close, the cashier closes") << "peer,yes" << true << false << true << both << QStringList{closed};
        QTest::newRow("the main terminal's close, the cashier declines")
            << "peer,no" << true << false << true << QStringList() << QStringList{byHand + "ККТ 1, ККТ 2"};
        QTest::newRow("the main terminal's close, then the back office's")
            << "peer,office" << true << false << true << both << QStringList{closed};
        QTest::newRow("the back office's close") << "office" << true << false << false << both << QStringList{closed};
        QTest::newRow("the back office's close, the second register cannot be reached")
            << "office" << true << true << false << both
            << QStringList{byHand + "ККТ 2: ККТ не смог выполнить задание \n Код ошибки: -3 \nККТ не подключен"};
        QTest::newRow("the main terminal's close without the registers") << "peer" << false << false << false << QStringList() << QStringList();
        QTest::newRow("the back office's close without the registers")
            << "office" << false << false << false << QStringList() << QStringList();
    }

    void aCloseHeardElsewhereClosesTheRegistersOnlyWhenConfirmed()
    {
        QFETCH(QString, road);
        QFETCH(bool, fiscal);
        QFETCH(bool, secondUnreachable);
        QFETCH(bool, asked);
        QFETCH(QStringList, told);
        QVERIFY(holdGeneral());
        ShiftKeepingRegister *first = addShiftKeepingRegister(kFirstEntity, true);
        ShiftKeepingRegister *second = addShiftKeepingRegister(kSecondEntity, true);
        if (secondUnreachable)
            second->unreachable << "CloseShift";
        QStringList pushes;
        connect(&core(), &AppCore::push, this, [&pushes](int, const QString &text) { pushes << text; });
        QStringList questions;
        std::function<void(bool)> answer;
        connect(&core(), &AppCore::request, this,
                [&](const QString &, const QString &text, const std::function<void(bool)> &callback) {
                    questions << text;
                    answer = callback;
                });

        const QJsonObject close{{"uuid", kShift},
                                {"type", Shift::GENERAL_TYPE},
                                {"number", 5},
                                {"created_at", kOpenDate},
                                {"updated_at", kOpenDate + 3600},
                                {"closed_at", kOpenDate + 3600},
                                {"is_fiscal", fiscal}};
        const QStringList steps = road.split(',');
        // As the back office's exchange hands it over: the row written, then announced.
        const auto carried = [&] {
            QVERIFY(exec("UPDATE shift SET closed_at = ?, updated_at = ?, is_fiscal = ? WHERE uuid = ?",
                         {kOpenDate + 3600, kOpenDate + 3600, fiscal, kShift}));
            Shift shift;
            shift.fromJson(close);
            Q_EMIT core().syncDBService()->generalShiftCloseCarried(shift);
        };
        if (steps.first() == "peer") {
            // The point's main terminal: no other terminal's word closes the general shift.
            QVERIFY(TestSupport::waitFor(core().mqttSyncDBService()->updater()->update(
                PointKeys::proven(QStringLiteral("bbbb"), {{"shift", QJsonArray{close}}}), true), 30000));
            QTRY_VERIFY(!env().generalShift.value().isOpened());
        } else {
            carried();
        }
        if (asked) {
            QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 1, 30000);
            QCOMPARE(questions.first(), QStringLiteral("Общая смена №5 закрыта на другом терминале, а смена кассы не "
                                                       "закрыта: ККТ 1, ККТ 2. Снять Z-отчёт?"));
            QVERIFY(!registerLog().join(' ').contains("CloseShift"));
            if (steps.value(1) == "office")
                carried();
            else
                answer(steps.value(1) == "yes");
        }
        if (told.isEmpty()) {
            TestSupport::settlePoolWork();
            QCoreApplication::processEvents();
            QCOMPARE(pushes, QStringList());
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(pushes == told, qPrintable(pushes.join(QLatin1Char('|'))), 30000);
        }
        QStringList closes;
        for (const QString &task : registerLog()) {
            if (task.endsWith("CloseShift"))
                closes << task;
        }
        QTEST(sorted(closes), "closes");
        const bool ran = !closes.isEmpty();
        QCOMPARE(first->open, !ran);
        QCOMPARE(second->open, !ran || secondUnreachable);
        QCOMPARE(questions.size(), asked ? 1 : 0);
        // Followed to its end only when every register closed.
        const bool done = ran && !secondUnreachable;
        QCOMPARE(scalar("SELECT value FROM config WHERE key = ?", {ShiftCloseFollower::kMarkKey}).toString().contains("\"done\":true"),
                 done);
    }

    // A register another terminal drives too, closed by that terminal's Z already, gets no second
    // close when the back office carries the close; the one still open gets its Z.
    void aCloseCarriedClosesOnlyTheRegistersStillOpen()
    {
        QVERIFY(holdGeneral());
        ShiftKeepingRegister *own = addShiftKeepingRegister(kFirstEntity, true);
        ShiftKeepingRegister *shared = addShiftKeepingRegister(kSecondEntity, false);
        QStringList pushes;
        connect(&core(), &AppCore::push, this, [&pushes](int, const QString &text) { pushes << text; });
        QVERIFY(exec("UPDATE shift SET closed_at = ?, updated_at = ?, is_fiscal = 1 WHERE uuid = ?",
                     {kOpenDate + 3600, kOpenDate + 3600, kShift}));
        Shift closed;
        closed.uuid = kShift;
        closed.type = Shift::GENERAL_TYPE;
        closed.number = 5;
        closed.created_at = kOpenDate;
        closed.updated_at = closed.closed_at = kOpenDate + 3600;
        closed.is_fiscal = true;
        Q_EMIT core().syncDBService()->generalShiftCloseCarried(closed);
        QTRY_COMPARE_WITH_TIMEOUT(
            pushes, QStringList{"Общая смена №5 закрыта на другом терминале: смены касс этого терминала закрыты"}, 30000);
        QStringList closes;
        for (const QString &task : registerLog()) {
            if (task.endsWith("CloseShift"))
                closes << task;
        }
        QCOMPARE(closes, QStringList{"kkt-1 CloseShift"});
        QVERIFY(!own->open);
        QVERIFY(!shared->open);
    }

    // A terminal killed while it followed a close, or switched off over it,
    // takes it up at its next start: with the latest general shift closed and
    // its registers' shift open, the cashier is asked (a peer's close), the
    // registers close at once (a close the back office or the cashier
    // confirmed before the stop), and a close followed to its end is left.
    void aCloseLeftUnfollowedIsTakenUpAtStart_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("never followed") << QString() << true << false;
        QTest::newRow("asked, unanswered") << R"({"uuid":"%1","confirmed":false,"done":false})" << true << false;
        QTest::newRow("confirmed, killed closing") << R"({"uuid":"%1","confirmed":true,"done":false})" << false << true;
        QTest::newRow("followed to its end") << R"({"uuid":"%1","confirmed":true,"done":true})" << false << false;
        QTest::newRow("another shift's mark") << R"({"uuid":"older","confirmed":true,"done":false})" << true << false;
    }

    void aCloseLeftUnfollowedIsTakenUpAtStart()
    {
        QFETCH(QString, mark);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QVERIFY(addShift(kShift, Shift::GENERAL_TYPE, 5, kOpenDate, kOpenDate + 3600, {{"is_fiscal", true}}));
        if (!mark.isEmpty())
            QVERIFY(exec("INSERT INTO config (key, value, updated_at) VALUES (?, ?, 0)",
                         {ShiftCloseFollower::kMarkKey, mark.arg(kShift)}));
        ShiftKeepingRegister *first = addShiftKeepingRegister(kFirstEntity, true);
        ShiftKeepingRegister *second = addShiftKeepingRegister(kSecondEntity, false);
        QStringList pushes;
        connect(&core(), &AppCore::push, this, [&pushes](int, const QString &text) { pushes << text; });
        QStringList questions;
        connect(&core(), &AppCore::request, this,
                [&](const QString &, const QString &text, const std::function<void(bool)> &) { questions << text; });

        core().shiftCloseFollower()->resume();
        if (asked) {
            QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 1, 30000);
            // Only the register that still holds its shift is named.
            QCOMPARE(questions.first(), QStringLiteral("Общая смена №5 закрыта на другом терминале, а смена кассы не "
                                                       "закрыта: ККТ 1. Снять Z-отчёт?"));
        } else if (closed) {
            QTRY_COMPARE_WITH_TIMEOUT(
                pushes, QStringList{"Общая смена №5 закрыта на другом терминале: смены касс этого терминала закрыты"}, 30000);
        } else {
            TestSupport::settlePoolWork();
            QCoreApplication::processEvents();
            QCOMPARE(questions, QStringList());
            QCOMPARE(pushes, QStringList());
        }
        QCOMPARE(first->open, !closed);
        QVERIFY(!second->open);
        QCOMPARE(registerLog().join(' ').contains("CloseShift"), closed);
    }

    // A register whose shift question is dropped unanswered counts as open when a close heard
    // elsewhere is followed: it is named to the cashier, never read as an answer it never gave.
    void aDroppedShiftQuestionCountsAsOpen()
    {
        QVERIFY(addShift(kShift, Shift::GENERAL_TYPE, 5, kOpenDate, kOpenDate + 3600, {{"is_fiscal", true}}));
        ShiftKeepingRegister held(kFirstEntity, m_registerLog, true);
        struct : DroppingRegisters
        {
            Kkt::IDevice *device = nullptr;
            Kkt::IDevice *kktByLegalEntity(int) const override { return device; }
        } registers;
        registers.device = &held;
        ShiftCloseFollower follower(&env(), &registers);
        QStringList questions;
        connect(&follower, &IService::request, this,
                [&](const QString &, const QString &text, const std::function<void(bool)> &) { questions << text; });
        follower.resume();
        QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 1, 30000);
        QCOMPARE(questions.first(), QStringLiteral("Общая смена №5 закрыта на другом терминале, а смена кассы не "
                                                   "закрыта: ККТ 1, ККТ 2. Снять Z-отчёт?"));
        QVERIFY(registers.askedShift);
    }

    // Only the point's latest general shift is followed: an old close the
    // back office carries again (a new terminal's first exchange) while a
    // later shift is open never closes the registers of the open one.
    void anOlderCloseCarriedClosesNothing()
    {
        QVERIFY(holdGeneral());
        QVERIFY(addShift("older-general", Shift::GENERAL_TYPE, 4, kOpenDate - 86400, kOpenDate - 80000, {{"is_fiscal", true}}));
        ShiftKeepingRegister *first = addShiftKeepingRegister(kFirstEntity, true);
        QStringList questions;
        connect(&core(), &AppCore::request, this,
                [&](const QString &, const QString &text, const std::function<void(bool)> &) { questions << text; });
        Shift older;
        older.uuid = QStringLiteral("older-general");
        older.type = Shift::GENERAL_TYPE;
        older.number = 4;
        older.created_at = kOpenDate - 86400;
        older.closed_at = kOpenDate - 80000;
        older.is_fiscal = true;
        Q_EMIT core().syncDBService()->generalShiftCloseCarried(older);
        core().shiftCloseFollower()->resume();
        QVERIFY(TestSupport::settleTurns());
        QVERIFY(TestSupport::queueRunsDry(first));
        QVERIFY(first->open);
        QCOMPARE(questions, QStringList());
        QVERIFY(!registerLog().join(' ').contains("CloseShift"));
    }

    // The terminal's own fiscal close leaves nothing to follow at its next start.
    void anOwnCloseIsNotFollowedAgain()
    {
        QVERIFY(holdGeneral());
        addRegister(kFirstEntity, Reply::FromPool);
        addRegister(kSecondEntity, Reply::FromPool);
        QCOMPARE(texts(dispatch("close_shift", {{"is_fiscal", true}, {"close_date", kOpenDate + 100}})).value(0), "false");
        QVERIFY(scalar("SELECT value FROM config WHERE key = ?", {ShiftCloseFollower::kMarkKey}).toString()
                    .contains(QStringLiteral("\"done\":true")));
    }

    // A register refusal of the close stores nothing and reconciles nothing.
    void closeShiftRefusedByRegister()
    {
        QVERIFY(holdGeneral());
        QVERIFY(addPersonal(kPersonal, kUserId, true));
        addRegister(kFirstEntity);
        auto *terminal = addTerminal(3);
        QVERIFY(terminal);
        QCOMPARE(texts(dispatch("close_shift", {{"is_fiscal", true}})),
                 (QStringList{"Не удалось закрыть смену", "ИП Петров: ККТ не выбран\n"}));
        QCOMPARE(registerLog(), QStringList{"kkt-1 CloseShift"});
        QCOMPARE(shiftChanges(), 0);
        QCOMPARE(count("shift WHERE closed_at IS NOT NULL"), 0);
        QVERIFY(env().generalShift.value().isOpened());
        QVERIFY(env().personalShift.value().isOpened());
        QVERIFY(TestSupport::settleTurns());
        QVERIFY(!terminal->calls.contains("compare"));
    }
};

QTEST_MAIN(TestShiftFlows)
#include "tst_shiftflows.moc"
