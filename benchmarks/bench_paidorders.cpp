// Memory over a day of paid orders, through the flows the window dispatches:
// a new order, two lines, a cash payment registered on the simulated
// register, 2 200 times on one core. The core's resident memory and its
// heap in use are read after the first 200 orders and after each further
// 1 000; the growth per 1 000 paid orders is printed against its goal.
// Goal: at most 5 MB more resident memory per 1 000 paid orders after the
// first 200.
//
// Run by hand: ./bench_paidorders [orders after the first 200, default 2000]

#include "BenchSupport.h"
#include "app/AppCore.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "records/Shift.h"
#include "records/User.h"
#include "services/kkt/Service.h"
#include "services/kkt/mock/MockKktDevice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>

#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int kFirst = 200;
constexpr int kStep = 1000;
constexpr double kGoalMbPerStep = 5.0;
constexpr int kLegalEntity = 7;
constexpr int kDish = 1;
constexpr int kPrice = 25000;
const QString kShift = QStringLiteral("bench-shift");

bool run(QSqlQuery &query, const QString &sql, const QVariantList &values = {})
{
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(query.lastError().text()));
    return false;
}

// One legal entity with its register, cash, one dish and an open fiscal shift.
bool fill(QSqlDatabase db, qint64 opened)
{
    QSqlQuery query(db);
    return run(query, QStringLiteral("INSERT INTO shift (uuid, type, number, is_fiscal, created_at) "
                                     "VALUES (?, 'general', 1, 1, ?)"),
               {kShift, opened})
        && run(query, QStringLiteral("INSERT INTO legal_entity (id, uuid, name, inn) "
                                     "VALUES (?, 'bench-le', 'ООО «Ромашка»', '7701234567')"),
               {kLegalEntity})
        && run(query, QStringLiteral("INSERT INTO kkt_payment_object (id, system_code, system_name, name) "
                                     "VALUES (1, '1', 'commodity', 'Товар')"))
        && run(query, QStringLiteral("INSERT INTO payment_type (id, type, name, icon, is_fiscal, is_active) "
                                     "VALUES (1, 'cash', 'Наличные', 'cash', 1, 1)"))
        && run(query, QStringLiteral("INSERT INTO nomenclature (id, uuid, name, sale_specification, created_at, "
                                     "updated_at) VALUES (1, 'bench-n1', 'n1', 'simple', 0, 0)"))
        && run(query, QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, "
                                     "sort_position, nomenclature_id, legal_entity_id, taxation, measurement_code, "
                                     "vat, kkt_payment_object_id, created_at, updated_at) VALUES "
                                     "(?, 'bench-menu', 'Суп', ?, 0, 1, 0, 1, 1, ?, 'osn', '796', 'vat20', 1, 0, 0)"),
               {kDish, kPrice, kLegalEntity});
}

// A flow's answer, with the event loop running meanwhile; false on a failure answer.
bool dispatched(AppCore &core, const QString &flow, const QJsonObject &args)
{
    QFuture<FlowResult> answer = core.dispatch(flow, args);
    QFutureWatcher<FlowResult> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<FlowResult>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(answer);
    if (!answer.isFinished())
        loop.exec();
    try {
        const FlowResult result = answer.result();
        // A refusal answers its message first; success answers nothing, or false and a value.
        if (!result.isEmpty() && result.first().isString() && !result.first().toString().isEmpty()) {
            std::fprintf(stderr, "%s: %s %s\n", qPrintable(flow), qPrintable(result.first().toString()),
                         result.size() > 1 ? qPrintable(result.at(1).toString()) : "");
            return false;
        }
    } catch (const AppException &e) {
        std::fprintf(stderr, "%s raised: %s\n", qPrintable(flow), qPrintable(AsyncSQLQuery::failureText(e)));
        return false;
    } catch (...) {
        std::fprintf(stderr, "%s raised\n", qPrintable(flow));
        return false;
    }
    return true;
}

// One order as the window takes it: created, two lines, paid in cash.
bool payOne(AppCore &core)
{
    const QString before = core.env()->order.value().uuid;
    if (!dispatched(core, QStringLiteral("create_order"), {}))
        return false;
    // The new order becomes current on this thread.
    if (!waitUntil([&] { return core.env()->order.value().uuid != before; }, 30000))
        return false;
    for (int line = 0; line < 2; ++line) {
        if (!dispatched(core, QStringLiteral("create_receipt_item"), {{"id", kDish}, {"qty", 1}}))
            return false;
    }
    const QJsonObject cash{{"typeId", 1}, {"type", "cash"}, {"enableFiskal", true}, {"value", 2 * kPrice}};
    return dispatched(core, QStringLiteral("create_payment_flow"),
                      {{"payment", QJsonArray{cash}},
                       {"receiptUuid", QString()},
                       {"bonusCount", 0},
                       {"change", 0},
                       {"type", true},
                       {"phone", QString()},
                       {"email", QString()}});
}


} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QCoreApplication app(argc, argv);
    BenchHome::quiet();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));
    const int further = roundsFrom(argc, argv, 2 * kStep);

    AppCore core;
    const qint64 opened = QDateTime::currentSecsSinceEpoch() - 3600;
    QSqlDatabase db = core.services().dbService->connection();
    if (!db.isOpen() || !fill(db, opened)) {
        std::fprintf(stderr, "cannot fill the point database\n");
        return 1;
    }
    AppEnv &env = *core.env();
    if (!waitInLoop(env.menuModel.update()) || !waitInLoop(env.legalEntityModel.update())
        || !waitInLoop(env.paymentTypeModel.update())) {
        std::fprintf(stderr, "cannot load the menu\n");
        return 1;
    }
    auto *device = new Mock::KktDevice(QJsonObject{});
    device->uuid = QStringLiteral("bench-kkt");
    device->name = QStringLiteral("Демо");
    device->legal_entity_id = kLegalEntity;
    core.kktService()->factory()->adopt(device);
    User user;
    user.id = 7;
    user.firstname = QStringLiteral("bench");
    // Every right, as a cashier who takes orders and payments has them.
    user.access = QString(20, QLatin1Char('a'));
    env.user.set(user);
    Shift shift;
    shift.uuid = kShift;
    shift.type = Shift::GENERAL_TYPE;
    shift.number = 1;
    shift.is_fiscal = true;
    shift.created_at = opened;
    env.generalShift.set(shift);

    // Without a peer or the office, the terminal is out of touch after its bound and asks before each
    // payment; the cashier pays all the same, as one alone at the point would.
    int asked = 0;
    QObject::connect(&core, &AppCore::request, &core,
                     [&asked](const QString &, const QString &, const std::function<void(bool)> &answer) {
                         ++asked;
                         answer(true);
                     });

    QList<BenchMemory> marks;
    const int total = kFirst + further;
    for (int order = 1; order <= total; ++order) {
        if (!payOne(core)) {
            std::fprintf(stderr, "order %d was not paid\n", order);
            return 1;
        }
        if (order == kFirst || (order > kFirst && (order - kFirst) % kStep == 0) || order == total) {
            marks << benchMemoryNow();
            std::printf("%5d paid orders: resident %.1f MB, heap in use %.1f MB\n", order, marks.last().residentMb,
                        marks.last().heapMb);
            std::fflush(stdout);
        }
    }
    QSqlQuery check(db);
    check.exec(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE is_paid = 1"));
    check.next();
    const qint64 paid = check.value(0).toLongLong();

    const double steps = double(further) / kStep;
    const double resident = (marks.last().residentMb - marks.first().residentMb) / steps;
    const double heap = (marks.last().heapMb - marks.first().heapMb) / steps;
    std::printf("paid receipts stored: %lld of %d orders (%d asked about first, out of touch)\n", paid, total, asked);
    std::printf("growth per %d paid orders after the first %d: resident %.2f MB, heap %.2f MB\n", kStep, kFirst,
                resident, heap);
    benchGoal(resident <= kGoalMbPerStep,
              QStringLiteral("at most %1 MB more per %2 paid orders").arg(kGoalMbPerStep, 0, 'f', 1).arg(kStep),
              benchFigure(resident, "MB"));
    return benchVerdict();
}
