#include "services/businessaccess/BusinessAccessService.h"

#include "core/exceptions/DBException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"
#include "support/MigratedPointDatabase.h"
#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QJSEngine>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace QueryFixtures;

namespace {

const qint64 t0 = 1700000000;
const QString general = QStringLiteral("g1");

Shift shiftOf(qint64 createdAt, qint64 closedAt)
{
    Shift shift;
    if (createdAt != 0)
        shift.uuid = general;
    shift.created_at = createdAt;
    shift.closed_at = closedAt;
    return shift;
}

struct ItemMarks
{
    QString uuid;
    QString receipt;
    QString markcode;
    QString rr;
    QString lm;
    QString oism;
    QVariant deletedAt;
};

} // namespace

Q_DECLARE_METATYPE(ItemMarks)

// The business guards over a migrated point database: each rule with the
// shifts, orders, receipts, lines and clients that allow and refuse it.
class TestBusinessAccessService : public QObject, public QueryTestCase
{
    Q_OBJECT

    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<LogicService> m_logic;
    std::unique_ptr<BusinessAccessService> m_access;

    void setShift(qint64 createdAt, qint64 closedAt) { m_env->generalShift.set(shiftOf(createdAt, closedAt)); }

    void makeCurrent(const QString &orderUuid)
    {
        m_env->order.set(answer(OrderLogic(orderUuid).order()));
    }

    bool addReceiptWith(const ReceiptRow &row, bool waitingCorrection = false, int basePercent = 0, int baseSum = 0)
    {
        return addReceipt(db(), row)
            && db().exec(QStringLiteral("UPDATE receipt SET waiting_correction = ?, discount_base_percent = ?, "
                                        "discount_base_sum = ? WHERE uuid = ?"),
                         {waitingCorrection ? 1 : 0, basePercent, baseSum, row.uuid});
    }

    bool addMarked(const ItemMarks &item)
    {
        return addItem(db(), {.uuid = item.uuid, .receipt = item.receipt, .markcode = item.markcode,
                              .deletedAt = item.deletedAt})
            && db().exec(QStringLiteral("UPDATE receipt_item SET rr_status = ?, lmchz_status = ?, oism_status = ? "
                                        "WHERE uuid = ?"),
                         {textOrNull(item.rr), textOrNull(item.lm), textOrNull(item.oism), item.uuid});
    }

    bool addClient(const QString &uuid, const QString &first, const QString &last, const QString &born,
                   const QVariant &phone, const QString &email, const QString &card, const QVariant &deletedAt = {})
    {
        return db().exec(QStringLiteral("INSERT INTO client (uuid, is_active, is_male, firstname, lastname, "
                                        "date_birth, phone_number, email, card_number, deleted_at) "
                                        "VALUES (?, 1, 1, ?, ?, ?, ?, ?, ?, ?)"),
                         {uuid, first, last, born, phone, textOrNull(email), textOrNull(card), deletedAt});
    }

    // Orders of the general shift, one per situation a rule tells apart.
    bool seedOrders()
    {
        const QList<OrderRow> orders = {
            {.uuid = "o-empty", .shift = general, .number = 1},
            {.uuid = "o-item", .shift = general, .number = 2},
            {.uuid = "o-paid", .shift = general, .number = 3, .paid = true},
            {.uuid = "o-partial", .shift = general, .number = 4},
            {.uuid = "o-printed", .shift = general, .number = 5},
            {.uuid = "o-gone", .shift = general, .number = 6},
            {.uuid = "o-returned", .shift = general, .number = 7},
            {.uuid = "o-correction", .shift = general, .number = 8},
            {.uuid = "o-corrected", .shift = general, .number = 9},
            {.uuid = "o-predcheck", .shift = general, .number = 10},
        };
        for (const OrderRow &order : orders) {
            if (!addOrder(db(), order))
                return false;
        }
        return db().exec(QStringLiteral("UPDATE `order` SET is_printed_predcheck = 1 WHERE uuid = 'o-predcheck'"))
            // A paid receipt does not hide a live line.
            && addReceiptWith({.uuid = "r-item", .order = "o-item", .shift = general, .paid = true})
            && addItem(db(), {.uuid = "i-1", .receipt = "r-item"})
            // One receipt both paid and printed: paid is asked first.
            && addReceiptWith({.uuid = "r-partial-1", .order = "o-partial", .shift = general, .paid = true,
                               .printed = true})
            && addReceiptWith({.uuid = "r-partial-2", .order = "o-partial", .shift = general})
            && addReceiptWith({.uuid = "r-printed-1", .order = "o-printed", .shift = general})
            && addReceiptWith({.uuid = "r-printed-2", .order = "o-printed", .shift = general, .printed = true})
            // Deleted lines and receipts count for nothing.
            && addReceiptWith({.uuid = "r-gone", .order = "o-gone", .shift = general, .paid = true, .deletedAt = t0},
                              true)
            && addReceiptWith({.uuid = "r-gone-2", .order = "o-gone", .shift = general})
            && addItem(db(), {.uuid = "i-gone", .receipt = "r-gone-2", .deletedAt = t0})
            // Only sale receipts and their lines count.
            && addReceiptWith({.uuid = "r-return", .order = "o-returned", .shift = general, .type = "return",
                               .paid = true, .printed = true}, true)
            && addItem(db(), {.uuid = "i-return", .receipt = "r-return"})
            && addReceiptWith({.uuid = "r-correction", .order = "o-correction", .shift = general}, true)
            && addReceiptWith({.uuid = "r-corrected", .order = "o-corrected", .shift = general, .paid = true}, true);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        m_env = std::make_unique<AppEnv>();
        m_logic = std::make_unique<LogicService>(m_env.get());
        m_access = std::make_unique<BusinessAccessService>(m_env.get(), m_logic.get());
    }

    void cleanup()
    {
        m_access.reset();
        m_logic.reset();
        m_env.reset();
        drop();
    }

    void stateRules_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QJsonObject>("terminal");
        QTest::addColumn<qint64>("generalCreated");
        QTest::addColumn<qint64>("generalClosed");
        QTest::addColumn<qint64>("personalCreated");
        QTest::addColumn<QString>("refusal");

        using BA = BusinessAccessService;
        const QJsonObject master{{"is_master", true}};
        const QJsonObject slave{{"is_master", false}};
        const auto transaction = [](qint64 at, bool fiscal) {
            return QVariant::fromValue(QJsonObject{{"processed_at", at}, {"is_fiscal", fiscal}});
        };

        QTest::newRow("open: no shift yet") << int(BA::OpenShift) << QVariant() << master << 0LL << 0LL << 0LL << "";
        QTest::newRow("open: a terminal without the key is the master")
            << int(BA::OpenShift) << QVariant() << QJsonObject() << t0 << t0 + 10 << 0LL << "";
        QTest::newRow("open: not the master")
            << int(BA::OpenShift) << QVariant() << slave << 0LL << 0LL << 0LL
            << "Открывать смену можно только на главном терминале";
        QTest::newRow("open: already open")
            << int(BA::OpenShift) << QVariant() << master << t0 << 0LL << 0LL << "Общая смена уже открыта";

        QTest::newRow("transaction: at the opening")
            << int(BA::CreateTransaction) << transaction(t0, true) << master << t0 << 0LL << 0LL << "";
        QTest::newRow("transaction: the last second of 24 hours")
            << int(BA::CreateTransaction) << transaction(t0 + 86400, true) << master << t0 << 0LL << 0LL << "";
        QTest::newRow("transaction: one second more")
            << int(BA::CreateTransaction) << transaction(t0 + 86401, true) << master << t0 << 0LL << 0LL
            << "Смена превысила 24 часа. Транзакция невозможна.";
        QTest::newRow("transaction: before the opening")
            << int(BA::CreateTransaction) << transaction(t0 - 1, false) << master << t0 << 0LL << 0LL
            << "Смена превысила 24 часа. Транзакция невозможна.";
        QTest::newRow("transaction: fiscal on a slave")
            << int(BA::CreateTransaction) << transaction(t0 + 5, true) << slave << t0 << 0LL << 0LL
            << "Проводить фискальные транзакции можно только на главном терминале";
        QTest::newRow("transaction: not fiscal on a slave")
            << int(BA::CreateTransaction) << transaction(t0 + 5, false) << slave << t0 << 0LL << 0LL << "";
        QTest::newRow("transaction: as a variant map")
            << int(BA::CreateTransaction)
            << QVariant(QVariantMap{{"processed_at", t0 + 5}, {"is_fiscal", true}}) << master << t0 << 0LL << 0LL
            << "";
        QTest::newRow("transaction: no argument lies before any shift")
            << int(BA::CreateTransaction) << QVariant() << master << t0 << 0LL << 0LL
            << "Смена превысила 24 часа. Транзакция невозможна.";
        QTest::newRow("transaction: shift closed")
            << int(BA::CreateTransaction) << transaction(t0 + 5, false) << master << t0 << t0 + 10 << 0LL
            << "Общая смена еще не открыта";

        QTest::newRow("open personal: general closed")
            << int(BA::OpenPersonalShift) << QVariant() << master << t0 << t0 + 10 << 0LL
            << "Общая смена еще не открыта";
        QTest::newRow("open personal: already open")
            << int(BA::OpenPersonalShift) << QVariant() << master << t0 << 0LL << t0 + 1 << "Личная смена уже открыта";
        QTest::newRow("open personal") << int(BA::OpenPersonalShift) << QVariant() << master << t0 << 0LL << 0LL << "";
        QTest::newRow("close personal") << int(BA::ClosePersonalShift) << QVariant() << master << t0 << 0LL << t0 + 1
                                        << "";
        QTest::newRow("close personal: none open")
            << int(BA::ClosePersonalShift) << QVariant() << master << t0 << 0LL << 0LL << "Личная смена еще не открыта";

        QTest::newRow("create order") << int(BA::CreateOrder) << QVariant() << slave << t0 << 0LL << 0LL << "";
        QTest::newRow("create order: shift closed")
            << int(BA::CreateOrder) << QVariant() << master << t0 << t0 + 10 << 0LL << "Смена закрыта";
        QTest::newRow("create order: no shift")
            << int(BA::CreateOrder) << QVariant() << master << 0LL << 0LL << 0LL << "Общая смена еще не открыта";

        QTest::newRow("unknown number") << 14 << QVariant() << master << t0 << 0LL << 0LL << "Неизвестное действие";
    }

    void stateRules()
    {
        QFETCH(int, action);
        QFETCH(QVariant, argument);
        QFETCH(QJsonObject, terminal);
        QFETCH(qint64, generalCreated);
        QFETCH(qint64, generalClosed);
        QFETCH(qint64, personalCreated);
        QFETCH(QString, refusal);

        m_env->terminalConfig.set(TermianlConfig(terminal));
        setShift(generalCreated, generalClosed);
        Shift personal;
        personal.uuid = QStringLiteral("p1");
        personal.created_at = personalCreated;
        m_env->personalShift.set(personal);

        const AccessResult result = m_access->can(BusinessAccessService::Action(action), argument);
        QCOMPARE(result.message, refusal);
        QCOMPARE(result.allowed, refusal.isEmpty());
    }

    void closeShift_data()
    {
        QTest::addColumn<QList<OrderRow>>("orders");
        QTest::addColumn<QList<ReceiptRow>>("receipts");
        QTest::addColumn<bool>("master");
        QTest::addColumn<QString>("refusal");

        const QList<OrderRow> unpaidReceipts = {
            {.uuid = "o12", .shift = general, .number = 12},
            {.uuid = "o3", .shift = general, .number = 3},
            {.uuid = "o5", .shift = general, .number = 5, .paid = true},
        };
        const QList<ReceiptRow> receipts = {
            {.uuid = "r12", .order = "o12", .shift = general},
            {.uuid = "r3", .order = "o3", .shift = general, .type = "return"},
            {.uuid = "r3b", .order = "o3", .shift = general},
            {.uuid = "r5", .order = "o5", .shift = general, .paid = true},
        };
        QTest::newRow("unpaid receipts first, ascending") << unpaidReceipts << receipts << true
                                                          << "Не оплачены чеки в заказах: 3, 12";
        QTest::newRow("an unpaid order without receipts")
            << QList<OrderRow>{{.uuid = "o7", .shift = general, .number = 7},
                               {.uuid = "o5", .shift = general, .number = 5, .paid = true}}
            << QList<ReceiptRow>{{.uuid = "r5", .order = "o5", .shift = general, .paid = true}} << true
            << "Не закрыты заказы: 7";
        // A receipt a cut-short card sale marked paid, neither printed nor fiscalised.
        QTest::newRow("a sale cut short is named")
            << QList<OrderRow>{{.uuid = "o8", .shift = general, .number = 8}, {.uuid = "o9", .shift = general, .number = 9}}
            << QList<ReceiptRow>{{.uuid = "r8", .order = "o8", .shift = general, .paid = true},
                                 {.uuid = "r9", .order = "o9", .shift = general, .paid = true, .printed = true}}
            << true << "Не закрыты заказы: 8 (оплата прервана), 9";
        QTest::newRow("everything paid")
            << QList<OrderRow>{{.uuid = "o5", .shift = general, .number = 5, .paid = true},
                               {.uuid = "o6", .shift = "g0", .number = 6}}
            << QList<ReceiptRow>{{.uuid = "r5", .order = "o5", .shift = general, .paid = true},
                                 {.uuid = "r6", .order = "o6", .shift = "g0"}}
            << true << "";
        QTest::newRow("not the master") << unpaidReceipts << receipts << false
                                        << "Закрывать смену можно только на главном терминале";
    }

    void closeShift()
    {
        QFETCH(QList<OrderRow>, orders);
        QFETCH(QList<ReceiptRow>, receipts);
        QFETCH(bool, master);
        QFETCH(QString, refusal);
        for (const OrderRow &order : orders)
            QVERIFY(addOrder(db(), order));
        for (const ReceiptRow &receipt : receipts)
            QVERIFY(addReceipt(db(), receipt));
        m_env->terminalConfig.set(TermianlConfig(QJsonObject{{"is_master", master}}));
        // Closing does not ask whether the shift is still open.
        setShift(t0, t0 + 100);

        const AccessResult result = m_access->can(BusinessAccessService::CloseShift, {});
        QCOMPARE(result.message, refusal);
        QCOMPARE(result.allowed, refusal.isEmpty());
    }

    // Once the cashier is in, each open order whose sale was cut short is named
    // in a notice of its own; a settled or an unpaid order is not.
    void announcesSalesCutShort()
    {
        QVERIFY(addOrder(db(), {.uuid = "o8", .shift = general, .number = 8}));
        QVERIFY(addOrder(db(), {.uuid = "o9", .shift = general, .number = 9}));
        QVERIFY(addOrder(db(), {.uuid = "o10", .shift = "g0", .number = 10}));
        QVERIFY(addReceipt(db(), {.uuid = "r8", .order = "o8", .shift = general, .paid = true}));
        QVERIFY(addReceipt(db(), {.uuid = "r9", .order = "o9", .shift = general, .paid = true, .printed = true}));
        QVERIFY(addReceipt(db(), {.uuid = "r10", .order = "o10", .shift = "g0"}));
        // A card charge of another shift's order sent and never answered.
        QVERIFY(db().exec(QStringLiteral("INSERT INTO card_operation (uuid, type, state, receipt_uuid, payment_type_id, "
                                         "amount, created_at) VALUES ('op', 'purchase', 'sent', 'r10', 2, 500, 1)")));
        QSignalSpy pushes(m_access.get(), &IService::push);
        m_access->announceInterruptedSales();
        // The notices of one reading go out together.
        QVERIFY(QTest::qWaitFor([&] { return !pushes.isEmpty(); }, 30000));
        QCOMPARE(pushes.size(), 2);
        QCOMPARE(pushes.at(0).at(1).toString(),
                 QStringLiteral("Оплата заказа №8 прервана. Оплатите заказ снова, чтобы её завершить"));
        QCOMPARE(pushes.at(1).at(1).toString(),
                 QStringLiteral("Оплата заказа №10 прервана. Оплатите заказ снова, чтобы её завершить"));
        QCOMPARE(pushes.at(0).at(0).value<PushType>(), PushType::Attention);
    }

    void orderRules_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("shiftClosed");
        QTest::addColumn<QString>("refusal");

        using BA = BusinessAccessService;
        const auto row = [](const char *name, BA::Action action, const char *argument, const char *current,
                            const char *refusal, bool closed = false) {
            QTest::newRow(name) << int(action) << QString::fromUtf8(argument) << QString::fromUtf8(current) << closed
                                << QString::fromUtf8(refusal);
        };

        row("remove: empty order", BA::RemoveOrder, "o-empty", "", "");
        row("remove: shift closed", BA::RemoveOrder, "o-empty", "", "Смена закрыта", true);
        row("remove: no such order", BA::RemoveOrder, "o-none", "", "Невалидный заказ");
        row("remove: no argument", BA::RemoveOrder, "", "o-empty", "Невалидный заказ");
        row("remove: paid", BA::RemoveOrder, "o-paid", "", "Заказ оплачен");
        row("remove: a line, though a receipt is paid", BA::RemoveOrder, "o-item", "",
            "Сначала удалите позиции из заказа");
        row("remove: paid before printed in one receipt", BA::RemoveOrder, "o-partial", "", "Заказ частично оплачен");
        row("remove: second receipt printed", BA::RemoveOrder, "o-printed", "", "В заказе чек ожидает подтверждения");
        row("remove: deleted lines and receipts", BA::RemoveOrder, "o-gone", "", "");
        row("remove: a return receipt and its line", BA::RemoveOrder, "o-returned", "", "");

        row("edit: empty order", BA::EditOrder, "o-empty", "", "");
        row("edit: shift closed", BA::EditOrder, "o-empty", "", "Смена закрыта", true);
        row("edit: lines do not matter", BA::EditOrder, "o-item", "", "Заказ частично оплачен");
        row("edit: paid", BA::EditOrder, "o-paid", "", "Заказ оплачен");
        row("edit: printed", BA::EditOrder, "o-printed", "", "В заказе чек ожидает подтверждения");
        row("edit: no such order goes on empty", BA::EditOrder, "o-none", "o-paid", "");
        row("edit: no argument means the current order", BA::EditOrder, "", "o-paid", "Заказ оплачен");
        row("edit: the current order itself", BA::EditOrder, "o-partial", "o-partial", "Заказ частично оплачен");
        row("edit: deleted receipts", BA::EditOrder, "o-gone", "", "");

        row("pre-bill: not printed", BA::PrintPredcheck, "o-empty", "o-predcheck", "");
        row("pre-bill: printed", BA::PrintPredcheck, "o-predcheck", "", "Предчек распечатан");
        row("pre-bill: current order", BA::PrintPredcheck, "", "o-predcheck", "Предчек распечатан");
        row("pre-bill: no such order", BA::PrintPredcheck, "o-none", "o-predcheck", "");

        row("correction: waiting", BA::EditAfterCorrection, "o-correction", "", "В заказе чек ожидает коррекции");
        row("correction: waiting but paid", BA::EditAfterCorrection, "o-corrected", "", "");
        row("correction: deleted receipt", BA::EditAfterCorrection, "o-gone", "", "");
        row("correction: return receipt", BA::EditAfterCorrection, "o-returned", "", "");
        row("correction: no shift test", BA::EditAfterCorrection, "", "o-correction",
            "В заказе чек ожидает коррекции", true);
    }

    void orderRules()
    {
        QFETCH(int, action);
        QFETCH(QString, argument);
        QFETCH(QString, current);
        QFETCH(bool, shiftClosed);
        QFETCH(QString, refusal);
        QVERIFY(seedOrders());
        setShift(t0, shiftClosed ? t0 + 100 : 0);
        makeCurrent(current);

        const auto action_ = BusinessAccessService::Action(action);
        const AccessResult onGui = m_access->can(action_, argument);
        QCOMPARE(onGui.message, refusal);
        QCOMPARE(onGui.allowed, refusal.isEmpty());
        // Flows ask from the pool, where the queries run on the asking thread.
        BusinessAccessService *access = m_access.get();
        const AccessResult onPool = QtConcurrent::run([=] { return access->can(action_, argument); }).result();
        QCOMPARE(onPool.message, refusal);
        QCOMPARE(onPool.allowed, refusal.isEmpty());
    }

    void createClient_data()
    {
        QTest::addColumn<QJsonObject>("client");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("new client")
            << QJsonObject{{"firstName", "Олег"}, {"lastName", "Сидоров"}, {"phone", "+79990000000"},
                           {"email", "oleg@example.ru"}, {"cardNumber", "999"}, {"bornDate", "1985-05-05"}}
            << "";
        QTest::newRow("same person")
            << QJsonObject{{"firstName", "Иван"}, {"lastName", "Петров"}, {"bornDate", "1990-01-01"},
                           {"phone", "+79990000000"}}
            << "Данный клиент зарегистрирован.\n";
        QTest::newRow("names differ in case")
            << QJsonObject{{"firstName", "иван"}, {"lastName", "Петров"}, {"bornDate", "1990-01-01"},
                           {"phone", "+79990000000"}}
            << "";
        QTest::newRow("phone of one, card of another: the first only")
            << QJsonObject{{"firstName", "Олег"}, {"phone", "+79001111111"}, {"cardNumber", "222"}}
            << "Данный номер телефона занят.\n";
        QTest::newRow("card of another")
            << QJsonObject{{"firstName", "Олег"}, {"phone", "+79990000000"}, {"cardNumber", "222"}}
            << "Данный номер карты занят.\n";
        QTest::newRow("every field of one client")
            << QJsonObject{{"firstName", "Иван"}, {"lastName", "Петров"}, {"bornDate", "1990-01-01"},
                           {"phone", "+79001111111"}, {"email", "ivan@example.ru"}, {"cardNumber", "111"}}
            << "Данный клиент зарегистрирован.\nДанный номер телефона занят.\nДанный email занят.\n"
               "Данный номер карты занят.\n";
        QTest::newRow("saved again under its own uuid")
            << QJsonObject{{"uuid", "c1"}, {"firstName", "Иван"}, {"lastName", "Петров"}, {"bornDate", "1990-01-01"},
                           {"phone", "+79001111111"}, {"email", "ivan@example.ru"}, {"cardNumber", "111"}}
            << "";
        QTest::newRow("empty email and card are no collision, an empty phone is")
            << QJsonObject{{"firstName", "Олег"}} << "Данный номер телефона занят.\n";
        QTest::newRow("a deleted client's phone is free")
            << QJsonObject{{"firstName", "Олег"}, {"phone", "+79003333333"}} << "";
    }

    void createClient()
    {
        QFETCH(QJsonObject, client);
        QFETCH(QString, refusal);
        QVERIFY(addClient("c1", "Иван", "Петров", "1990-01-01", "+79001111111", "ivan@example.ru", "111"));
        QVERIFY(addClient("c2", "Анна", "Смирнова", "1992-02-02", "+79002222222", "anna@example.ru", "222"));
        QVERIFY(addClient("c3", "Пётр", "Без телефона", "", QString(), "", ""));
        QVERIFY(addClient("c4", "Ушёл", "Давно", "", "+79003333333", "", "", t0));

        const AccessResult result = m_access->can(BusinessAccessService::CreateClient, QVariant::fromValue(client));
        QCOMPARE(result.message, refusal);
        QCOMPARE(result.allowed, refusal.isEmpty());
    }

    void createClientWithoutClients()
    {
        const AccessResult result =
            m_access->can(BusinessAccessService::CreateClient, QVariant::fromValue(QJsonObject{{"phone", ""}}));
        QVERIFY(result.allowed);
    }

    void undoDiscount_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("refusal");

        using BA = BusinessAccessService;
        QTest::newRow("receipt: every sale receipt discounted") << int(BA::UndoDiscountReceipt) << "o-both" << "";
        QTest::newRow("receipt: one without") << int(BA::UndoDiscountReceipt) << "o-one" << "Скидка отсутствует";
        QTest::newRow("receipt: the undiscounted one deleted") << int(BA::UndoDiscountReceipt) << "o-deleted" << "";
        QTest::newRow("receipt: no receipts") << int(BA::UndoDiscountReceipt) << "o-bare" << "";
        QTest::newRow("item: discounted") << int(BA::UndoDiscountItem) << "i-discounted" << "";
        QTest::newRow("item: deleted but discounted") << int(BA::UndoDiscountItem) << "i-deleted" << "";
        QTest::newRow("item: no discount") << int(BA::UndoDiscountItem) << "i-plain" << "Скидка отсутствует";
        QTest::newRow("item: no such line") << int(BA::UndoDiscountItem) << "i-none" << "Невалидная позиция";
        QTest::newRow("item: no argument") << int(BA::UndoDiscountItem) << "" << "Невалидная позиция";
    }

    void undoDiscount()
    {
        QFETCH(int, action);
        QFETCH(QString, argument);
        QFETCH(QString, refusal);
        for (const char *order : {"o-both", "o-one", "o-deleted", "o-bare"})
            QVERIFY(addOrder(db(), {.uuid = order, .shift = general}));
        QVERIFY(addReceiptWith({.uuid = "r-both-1", .order = "o-both", .shift = general}, false, 1250, 0));
        QVERIFY(addReceiptWith({.uuid = "r-both-2", .order = "o-both", .shift = general}, false, 0, 5000));
        QVERIFY(addReceiptWith({.uuid = "r-one-1", .order = "o-one", .shift = general}, false, 1250, 0));
        QVERIFY(addReceiptWith({.uuid = "r-one-2", .order = "o-one", .shift = general}));
        QVERIFY(addReceiptWith({.uuid = "r-deleted-1", .order = "o-deleted", .shift = general}, false, 500, 0));
        QVERIFY(addReceiptWith({.uuid = "r-deleted-2", .order = "o-deleted", .shift = general, .deletedAt = t0}));
        // A return receipt is not a sale receipt.
        QVERIFY(addReceiptWith({.uuid = "r-both-3", .order = "o-both", .shift = general, .type = "return"}));
        QVERIFY(addItem(db(), {.uuid = "i-discounted", .receipt = "r-one-1"}));
        QVERIFY(addItem(db(), {.uuid = "i-deleted", .receipt = "r-one-1", .deletedAt = t0}));
        QVERIFY(addItem(db(), {.uuid = "i-plain", .receipt = "r-one-1"}));
        QVERIFY(db().exec(QStringLiteral("UPDATE receipt_item SET discount_amount = 150 WHERE uuid IN "
                                         "('i-discounted', 'i-deleted')")));

        if (action == BusinessAccessService::UndoDiscountReceipt) {
            // The receipt rule always looks at the current order.
            makeCurrent(argument);
            argument.clear();
        }
        const AccessResult result = m_access->can(BusinessAccessService::Action(action), argument);
        QCOMPARE(result.message, refusal);
        QCOMPARE(result.allowed, refusal.isEmpty());
    }

    void markcodeAdmission_data()
    {
        QTest::addColumn<QString>("markcode");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("rr");
        QTest::addColumn<QString>("lm");
        QTest::addColumn<QString>("oism");
        QTest::addColumn<QString>("refusal");

        const QString blocked = QStringLiteral("есть заблокированные товары");
        const QString pending = QStringLiteral("есть товары ожидающие проверку");
        const QString failed = QStringLiteral("есть товары не прошедшие проверку");
        const QString unknown = QStringLiteral("неизвестный статус");
        const QString code = QStringLiteral("010460");

        for (const char *mode : {"none", "basic", "strict", "other"})
            QTest::addRow("%s: unmarked", mode) << QString() << mode << "blocked" << "pending" << "" << "";
        QTest::newRow("none: blocked passes") << code << "none" << "blocked" << "blocked" << "blocked" << "";
        for (const char *mode : {"basic", "strict", "other"}) {
            QTest::addRow("%s: online blocked before pending", mode) << code << mode << "blocked" << "pending"
                                                                     << "pending" << blocked;
            QTest::addRow("%s: online pending", mode) << code << mode << "pending" << "success" << "success" << pending;
            QTest::addRow("%s: local pending", mode) << code << mode << "success" << "pending" << "success" << pending;
            QTest::addRow("%s: register pending", mode) << code << mode << "success" << "cancel" << "pending"
                                                        << pending;
        }
        QTest::newRow("basic: local blocked alone is no block")
            << code << "basic" << "success" << "blocked" << "blocked" << "";
        QTest::newRow("basic: error, error, success") << code << "basic" << "error" << "error" << "success" << "";
        QTest::newRow("basic: error, cancel, success") << code << "basic" << "error" << "cancel" << "success" << failed;
        QTest::newRow("basic: nothing checked") << code << "basic" << "" << "" << "" << "";

        QTest::newRow("strict: online only") << code << "strict" << "success" << "cancel" << "success" << "";
        QTest::newRow("strict: local after online error") << code << "strict" << "error" << "success" << "success"
                                                          << "";
        QTest::newRow("strict: local after online cancel") << code << "strict" << "cancel" << "success" << "success"
                                                           << "";
        QTest::newRow("strict: online only, register undecided")
            << code << "strict" << "success" << "cancel" << "decision" << blocked;
        QTest::newRow("strict: local after error, register undecided")
            << code << "strict" << "error" << "success" << "decision" << blocked;
        QTest::newRow("strict: local after cancel, register undecided")
            << code << "strict" << "cancel" << "success" << "decision" << blocked;
        QTest::newRow("strict: error, cancel, success") << code << "strict" << "error" << "cancel" << "success"
                                                        << failed;
        QTest::newRow("strict: cancel, blocked") << code << "strict" << "cancel" << "blocked" << "" << failed;
        QTest::newRow("strict: cancel, error") << code << "strict" << "cancel" << "error" << "decision" << failed;
        QTest::newRow("strict: cancel, cancel") << code << "strict" << "cancel" << "cancel" << "success" << failed;
        QTest::newRow("strict: both succeeded") << code << "strict" << "success" << "success" << "success" << unknown;
        QTest::newRow("strict: online only, register error")
            << code << "strict" << "success" << "cancel" << "error" << unknown;
        QTest::newRow("strict: an empty status") << code << "strict" << "" << "success" << "success" << unknown;
        QTest::newRow("strict: local blocked alone") << code << "strict" << "success" << "blocked" << "success"
                                                     << unknown;
        QTest::newRow("other mode") << code << "lenient" << "success" << "cancel" << "success" << unknown;
    }

    void markcodeAdmission()
    {
        QFETCH(QString, markcode);
        QFETCH(QString, mode);
        QFETCH(QString, rr);
        QFETCH(QString, lm);
        QFETCH(QString, oism);
        QFETCH(QString, refusal);
        ReceiptItem item;
        item.markcode = markcode;
        item.rr_status = rr;
        item.lmchz_status = lm;
        item.oism_status = oism;
        const MarkcodeResult result = m_access->isSeccuseMarkcode(item, mode);
        QCOMPARE(result.message, refusal);
        QCOMPARE(result.passed, refusal.isEmpty());
    }

    void payOrder_data()
    {
        QTest::addColumn<QList<ReceiptRow>>("receipts");
        QTest::addColumn<QList<ItemMarks>>("items");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("refusal");
        // Marking reasons, in any order, after the refusal's prefix.
        QTest::addColumn<QStringList>("reasons");

        const ReceiptRow unpaid{.uuid = "r1", .order = "o1", .shift = general};
        const ReceiptRow paid{.uuid = "r2", .order = "o1", .shift = general, .paid = true};
        const QString prefix = QStringLiteral("Маркировка не прошла проверку: ");
        const ItemMarks good{.uuid = "i1", .receipt = "r1", .markcode = "m1", .rr = "success", .lm = "cancel",
                             .oism = "success"};
        const ItemMarks blockedInPaid{.uuid = "i2", .receipt = "r2", .markcode = "m2", .rr = "blocked"};
        const ItemMarks pending1{.uuid = "i3", .receipt = "r1", .markcode = "m3", .rr = "pending"};
        const ItemMarks pending2{.uuid = "i4", .receipt = "r1", .markcode = "m4", .lm = "pending"};
        const ItemMarks blocked{.uuid = "i5", .receipt = "r1", .markcode = "m5", .rr = "blocked"};

        QTest::newRow("no receipts") << QList<ReceiptRow>{} << QList<ItemMarks>{} << "basic" << "Заказ уже оплачен!"
                                     << QStringList();
        QTest::newRow("all paid, marking not looked at")
            << QList<ReceiptRow>{paid} << QList<ItemMarks>{blockedInPaid} << "strict" << "Заказ уже оплачен!"
            << QStringList();
        QTest::newRow("unpaid and admitted") << QList<ReceiptRow>{unpaid} << QList<ItemMarks>{good} << "strict" << ""
                                             << QStringList();
        QTest::newRow("a paid receipt's blocked line does not hold back another")
            << QList<ReceiptRow>{unpaid, paid} << QList<ItemMarks>{good, blockedInPaid} << "basic" << ""
            << QStringList();
        QTest::newRow("one text once") << QList<ReceiptRow>{unpaid} << QList<ItemMarks>{pending1, pending2}
                                       << "basic" << prefix << QStringList{"есть товары ожидающие проверку"};
        QTest::newRow("two texts")
            << QList<ReceiptRow>{unpaid} << QList<ItemMarks>{pending1, blocked, good} << "basic" << prefix
            << QStringList{"есть товары ожидающие проверку", "есть заблокированные товары"};
        QTest::newRow("mode none admits") << QList<ReceiptRow>{unpaid} << QList<ItemMarks>{blocked} << "none" << ""
                                          << QStringList();
        QTest::newRow("no point settings read as basic")
            << QList<ReceiptRow>{unpaid}
            << QList<ItemMarks>{{.uuid = "i6", .receipt = "r1", .markcode = "m6", .rr = "error", .lm = "cancel",
                                 .oism = "success"}}
            << "" << prefix << QStringList{"есть товары не прошедшие проверку"};
        QTest::newRow("deleted lines are not checked")
            << QList<ReceiptRow>{unpaid}
            << QList<ItemMarks>{{.uuid = "i7", .receipt = "r1", .markcode = "m7", .rr = "blocked", .deletedAt = t0}}
            << "strict" << "" << QStringList();
        QTest::newRow("a line of a return receipt is not checked")
            << QList<ReceiptRow>{unpaid, {.uuid = "r3", .order = "o1", .shift = general, .type = "return"}}
            << QList<ItemMarks>{{.uuid = "i8", .receipt = "r3", .markcode = "m8", .rr = "blocked"}} << "strict" << ""
            << QStringList();
        QTest::newRow("a deleted unpaid receipt does not count")
            << QList<ReceiptRow>{paid, {.uuid = "r4", .order = "o1", .shift = general, .deletedAt = t0}}
            << QList<ItemMarks>{} << "basic" << "Заказ уже оплачен!" << QStringList();
    }

    void payOrder()
    {
        QFETCH(QList<ReceiptRow>, receipts);
        QFETCH(QList<ItemMarks>, items);
        QFETCH(QString, mode);
        QFETCH(QString, refusal);
        QFETCH(QStringList, reasons);
        QVERIFY(addOrder(db(), {.uuid = "o1", .shift = general, .number = 1}));
        for (const ReceiptRow &receipt : receipts)
            QVERIFY(addReceipt(db(), receipt));
        for (const ItemMarks &item : items)
            QVERIFY(addMarked(item));
        if (!mode.isEmpty())
            m_env->pointConfig.set(PointConfig(QJsonObject{{"check_markcode_mode", mode}}));
        makeCurrent(QStringLiteral("o1"));

        const AccessResult result = m_access->can(BusinessAccessService::PayOrder, {});
        QCOMPARE(result.allowed, refusal.isEmpty());
        if (reasons.isEmpty()) {
            QCOMPARE(result.message, refusal);
            return;
        }
        QVERIFY2(result.message.startsWith(refusal), qPrintable(result.message));
        const QStringList told = result.message.mid(refusal.size()).split(QStringLiteral(", "));
        QCOMPARE(told.size(), reasons.size());
        QCOMPARE(QSet<QString>(told.cbegin(), told.cend()), QSet<QString>(reasons.cbegin(), reasons.cend()));
    }

    void byName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("logged");

        QTest::newRow("open shift, none open") << "open_shift" << false << "" << false;
        QTest::newRow("open shift, one open") << "open_shift" << true << "Общая смена уже открыта" << false;
        QTest::newRow("create order") << "create_order" << true << "" << false;
        QTest::newRow("transaction always refused") << "create_transaction" << true
                                                    << "Смена превысила 24 часа. Транзакция невозможна." << false;
        QTest::newRow("remove order without an order") << "remove_order" << true << "Невалидный заказ" << false;
        QTest::newRow("item discount without an item") << "undo_discount_item" << true << "Невалидная позиция"
                                                        << false;
        // Refused, not answered by the open-shift rule, and logged.
        QTest::newRow("a client has no name") << "create_client" << false << "Неизвестное действие" << true;
        QTest::newRow("unknown name") << "opne_shift" << false << "Неизвестное действие" << true;
    }

    void byName()
    {
        QFETCH(QString, name);
        QFETCH(bool, open);
        QFETCH(QString, refusal);
        QFETCH(bool, logged);
        setShift(open ? t0 : 0, 0);
        TestSupport::LogCapture log;

        QJSEngine js;
        js.globalObject().setProperty("answers", js.newArray());
        const QJSValue callback = js.evaluate(QStringLiteral("(function(v) { answers.push(v); })"));
        m_access->can(name, callback);
        const QJSValue answers = js.globalObject().property("answers");
        QTRY_COMPARE(answers.property("length").toInt(), 1);
        const QJSValue first = answers.property(0);
        if (refusal.isEmpty()) {
            QVERIFY(first.isBool());
            QCOMPARE(first.toBool(), false);
        } else {
            QCOMPARE(first.toString(), refusal);
        }
        QCOMPARE(m_access->accessTo(name), refusal.isEmpty());

        bool seen = false;
        for (const auto &line : log.lines(Logger::Critical))
            seen = seen || line.text.contains(QStringLiteral("unknown action ") + name);
        QCOMPARE(seen, logged);
    }

    void failedQuery()
    {
        setShift(t0, 0);
        QVERIFY(db().exec(QStringLiteral("DROP TABLE receipt")));

        // The code form hands the failure to the caller's handler.
        bool raised = false;
        try {
            m_access->can(BusinessAccessService::PayOrder, {});
        } catch (const DBException &) {
            raised = true;
        }
        QVERIFY(raised);

        // The QML forms refuse with the failure's title instead of throwing.
        QJSEngine js;
        js.globalObject().setProperty("answer", QJSValue());
        m_access->can(QStringLiteral("pay_order"), js.evaluate(QStringLiteral("(function(v) { answer = v; })")));
        QTRY_VERIFY(js.globalObject().property("answer").isString());
        const QJSValue answer = js.globalObject().property("answer");
        QCOMPARE(answer.toString(), QStringLiteral("Синтаксическая ошибка SQL"));
        QVERIFY(!m_access->accessTo(QStringLiteral("edit_order")));
    }
};

QTEST_MAIN(TestBusinessAccessService)
#include "tst_businessaccessservice.moc"
