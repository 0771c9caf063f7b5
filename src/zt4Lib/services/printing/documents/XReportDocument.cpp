#include "XReportDocument.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "queries/ShiftFigures.h"
#include "records/StatusWords.h"
#include "services/printing/Line.h"
#include "services/printing/PrintingException.h"
#include "services/printing/Table.h"
#include "services/printing/Text.h"

#include <QDateTime>
#include <QThreadPool>

namespace Printing {

namespace {

const QString kReturn = QStringLiteral("return");
const QString kCash = QStringLiteral("cash");
const QString kCashless = QStringLiteral("cashless");

// The items that make revenue: live lines of paid, live sale receipts of the shift.
const QString kSaleItems = QStringLiteral(
    "FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
    "WHERE r.shift_uuid = ? AND r.is_paid = 1 AND r.deleted_at IS NULL AND ri.deleted_at IS NULL "
    "AND IFNULL(r.type, '') <> ? ");

const QString kShiftNumber = QStringLiteral("SELECT number FROM shift WHERE uuid = ?");
const QString kRevenueByDepartment = QStringLiteral(
    "SELECT m.department_id, SUM(ri.total) "
    "FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid LEFT JOIN menu m ON m.id = ri.menu_id "
    "WHERE r.shift_uuid = ? AND r.is_paid = 1 AND r.deleted_at IS NULL AND ri.deleted_at IS NULL "
    "AND IFNULL(r.type, '') <> ? GROUP BY m.department_id");
const QString kDeliveryRevenue = QStringLiteral(
    "SELECT SUM(ri.total) "
    "FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid LEFT JOIN `order` o ON o.uuid = r.order_uuid "
    "WHERE r.shift_uuid = ? AND r.is_paid = 1 AND r.deleted_at IS NULL AND ri.deleted_at IS NULL "
    "AND IFNULL(r.type, '') <> ? AND o.is_delivery = 1");
const QString kBonuses = QStringLiteral("SELECT SUM(ri.expense_bonus), SUM(ri.replenishment_bonus) ") + kSaleItems;
// The payments the shift's figures count, by kind, of the sales or the returns.
QString paymentsByKind(bool returnReceipts)
{
    return QStringLiteral("SELECT pt.type, SUM(p.amount) %1GROUP BY pt.type")
        .arg(ShiftFigures::payments(QStringLiteral("?"), returnReceipts));
}
// The cash counted into the drawers when the shift opened: every legal
// entity's row and the non-fiscal one.
const QString kOpeningCash = QStringLiteral(
    "SELECT SUM(amount) FROM shift_amount WHERE shift_uuid = ? AND type = ? AND deleted_at IS NULL");

QMap<QString, int> sumsByText(QSqlQuery &rows)
{
    QMap<QString, int> sums;
    while (rows.next())
        sums[rows.value(0).toString()] += rows.value(1).toInt();
    return sums;
}

} // namespace

XReportDocument::XReportDocument(const QString &shiftUuid, AppEnv *env)
    : AbstractPrintableDocument(XReport, env)
    , m_shiftUuid(shiftUuid)
    , m_env(env)
{
}

QFuture<void> XReportDocument::init()
{
    return PoolWork::run(QThreadPool::globalInstance(), [this] {
        ZT_SCOPE("init");
        gather();
        layOut();
    });
}

QList<XReportDocument::Statement> XReportDocument::statements(const QString &shiftUuid)
{
    const QVariantList shift{shiftUuid};
    const QVariantList sales{shiftUuid, kReturn};
    return {
        {kShiftNumber, shift},
        {ShiftFigures::select(), shift},
        {kRevenueByDepartment, sales},
        {kDeliveryRevenue, sales},
        {paymentsByKind(false), shift},
        {kBonuses, sales},
        {paymentsByKind(true), shift},
        {kOpeningCash, {shiftUuid, ShiftAmountType::CREATED}},
    };
}

void XReportDocument::gather()
{
    m_reportTime = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    const QList<Statement> steps = statements(m_shiftUuid);
    const auto run = [&steps](Step step) { return AsyncSQLQuery::execHere(steps.at(step).sql, steps.at(step).values); };

    QSqlQuery number = run(ShiftNumber);
    if (!number.next())
        throw PrintingException(PrintingException::DocumentDataCorrupted);
    m_shiftNumber = number.value(0).toInt();

    const User user = m_env ? m_env->user.value() : User();
    m_author = user.firstname + QLatin1Char(' ') + user.lastname;

    QSqlQuery figures = run(Figures);
    m_figures = ShiftFigures::fromRow(figures);

    QSqlQuery departments = run(RevenueByDepartment);
    while (m_env && departments.next()) {
        const Department department = m_env->departmentModel.byId(departments.value(0).toInt());
        // Dishes without a department, or of one the list lacks, count in no row.
        if (!department.isValid())
            continue;
        // Two departments of one name add up.
        m_revenueByDepartment[department.name] += departments.value(1).toInt();
    }

    QSqlQuery delivery = run(DeliveryRevenue);
    m_deliveryRevenue = delivery.next() ? delivery.value(0).toInt() : 0;

    QSqlQuery income = run(Income);
    m_incomeByKind = sumsByText(income);

    m_bonusesPaid = 0;
    m_bonusesAccrued = 0;
    QSqlQuery bonuses = run(Bonuses);
    if (bonuses.next()) {
        m_bonusesPaid = bonuses.value(0).toInt();
        m_bonusesAccrued = bonuses.value(1).toInt();
    }

    QSqlQuery returns = run(Returns);
    m_returnsByKind = sumsByText(returns);

    QSqlQuery opening = run(OpeningCash);
    m_openingCash = opening.next() ? opening.value(0).toInt() : 0;
}

void XReportDocument::layOut()
{
    append(new Text(QStringLiteral("X-ОТЧЕТ"), Qt::AlignCenter));
    append(new Line);

    const Table::ColumnSpec half{QStringLiteral("left"), QStringLiteral("top"), 50, Table::Percent};
    auto *table = new Table({half, half});
    const auto row = [&](const QString &label, const QString &value) {
        table->addRow({Table::CellSpec(label), Table::CellSpec(value)});
    };
    const int cashIn = m_incomeByKind.value(kCash);
    const int cashlessIn = m_incomeByKind.value(kCashless);
    const int cashBack = m_returnsByKind.value(kCash);
    const int cashlessBack = m_returnsByKind.value(kCashless);

    row(QStringLiteral("Смена №%1").arg(m_shiftNumber), m_reportTime);
    row(QStringLiteral("Отчет сформировал"), m_author);
    row(QStringLiteral("Количество чеков"), QString::number(m_figures.receiptCount));
    for (auto it = m_revenueByDepartment.cbegin(); it != m_revenueByDepartment.cend(); ++it)
        row(it.key(), formatMoney(it.value()));
    if (m_deliveryRevenue > 0)
        row(QStringLiteral("Выручка по доставке"), formatMoney(m_deliveryRevenue));
    row(QStringLiteral("Наличные на начало смены"), formatMoney(m_openingCash));
    row(QStringLiteral("Приход наличными"), formatMoney(cashIn));
    row(QStringLiteral("Приход безналичными"), formatMoney(cashlessIn));
    if (m_bonusesPaid != 0)
        row(QStringLiteral("Оплачено бонусами "), formatMoney(m_bonusesPaid));
    if (m_bonusesAccrued != 0)
        row(QStringLiteral("Начислено бонусов"), formatMoney(m_bonusesAccrued));
    row(QStringLiteral("Внесений наличных"), formatMoney(m_figures.deposits));
    row(QStringLiteral("Выплат наличных"), formatMoney(m_figures.withdrawals));
    if (cashBack != 0)
        row(QStringLiteral("Возврат наличных"), formatMoney(cashBack));
    if (cashlessBack != 0)
        row(QStringLiteral("Возврат безналичных"), formatMoney(cashlessBack));
    // Deposits and withdrawals move cash, they are not revenue; the drawer
    // holds what it opened with besides.
    row(QStringLiteral("Наличные в кассе"),
        formatMoney(m_openingCash + cashIn - cashBack + m_figures.deposits - m_figures.withdrawals));
    // The shift page shows the same revenue: every payment counted, less every return.
    row(QStringLiteral("ИТОГО ВЫРУЧКА"), formatMoney(m_figures.revenue()));
    append(table);
}

} // namespace Printing
