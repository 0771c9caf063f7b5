#include "CreateShiftTransactionFlow.h"

#include "FlowWork.h"
#include "ShiftFlowWork.h"
#include "core/exceptions/TextException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "records/ShiftTransaction.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/base/CashInTask.h"
#include "services/kkt/base/CashOutTask.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Epoch seconds; a value that is not a whole number reads as 0.
qint64 seconds(const QJsonValue &value)
{
    const double number = value.toDouble(0);
    return value.isDouble() && number == double(qint64(number)) ? qint64(number) : 0;
}

// The cash a legal entity's drawer is expected to hold in a shift: what it
// opened with, plus cash taken, less cash given back on returns, plus
// deposits, less withdrawals so far.
const QString kDrawerCash = QStringLiteral(
    "SELECT COALESCE((SELECT SUM(amount) FROM shift_amount WHERE shift_uuid = ? AND legal_entity_id = ? "
    "AND type = 'created' AND deleted_at IS NULL), 0) "
    "+ COALESCE((SELECT SUM(CASE WHEN r.type = 'return' THEN -p.amount ELSE p.amount END) "
    "FROM receipt r JOIN receipt_payment p ON p.receipt_uuid = r.uuid AND p.deleted_at IS NULL "
    "JOIN payment_type pt ON pt.id = p.payment_type_id "
    "WHERE r.shift_uuid = ? AND r.legal_entity_id = ? AND r.is_paid = 1 AND r.deleted_at IS NULL "
    "AND pt.type = 'cash'), 0) "
    "+ COALESCE((SELECT SUM(CASE type WHEN 'replenishment' THEN amount WHEN 'expense' THEN -amount ELSE 0 END) "
    "FROM shift_transaction WHERE shift_uuid = ? AND legal_entity_id = ? AND deleted_at IS NULL), 0)");

qint64 drawerCash(const QString &shiftUuid, int legalEntityId)
{
    QSqlQuery row = AsyncSQLQuery::execHere(
        kDrawerCash, {shiftUuid, legalEntityId, shiftUuid, legalEntityId, shiftUuid, legalEntityId});
    return row.next() ? row.value(0).toLongLong() : 0;
}

} // namespace

CreateShiftTransactionFlow::CreateShiftTransactionFlow(AppEnv *env, const AppServices &services,
                                                       const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("create_shift_transaction_flow")),
      m_transactionModel(&env->shiftTransactionModel),
      m_type(args.value(QStringLiteral("type")).toString()),
      m_categoryId(args.value(QStringLiteral("categoryId")).toInt(0)),
      m_amount(ShiftFlowWork::kopecks(args.value(QStringLiteral("amount")))),
      m_comment(args.value(QStringLiteral("comment")).toString()),
      m_isFiscal(args.value(QStringLiteral("isFiscal")).toBool(false)),
      m_legalEntityId(args.value(QStringLiteral("legalEntityId")).toInt(0)),
      m_processedAtTime(seconds(args.value(QStringLiteral("processedAtTime")))),
      m_processedAtDate(seconds(args.value(QStringLiteral("processedAtDate")))),
      m_paymentTypeId(args.value(QStringLiteral("paymentTypeId")).toInt(0))
{
}

QFuture<FlowResult> CreateShiftTransactionFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult CreateShiftTransactionFlow::work()
{
    ZT_SCOPE("run");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Any other word would be sent to the register as a deposit.
    if (m_type != ShiftTransaction::TYPE_REPLENISHMENT && m_type != ShiftTransaction::TYPE_EXPENSE)
        throw TextException(QObject::tr("Неизвестный тип транзакции"), QString());

    // A non-fiscal movement is dated by hand: the day of one argument and the
    // time of day of the other, in local time.
    const qint64 processedAt =
        m_isFiscal ? now
                   : QDateTime(QDateTime::fromSecsSinceEpoch(m_processedAtDate).date(),
                               QDateTime::fromSecsSinceEpoch(m_processedAtTime).time())
                         .toSecsSinceEpoch();

    if (businessAccessService) {
        const AccessResult answer = businessAccessService->can(
            BusinessAccessService::CreateTransaction,
            QJsonObject{{QStringLiteral("processed_at"), processedAt}, {QStringLiteral("is_fiscal"), m_isFiscal}});
        if (!answer.allowed)
            throw TextException(answer.message, QString());
    }

    const User user = env->user.value();
    ShiftTransaction transaction;
    transaction.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    transaction.shift_uuid = env->generalShift.value().uuid;
    transaction.type = m_type;
    transaction.finance_category_id = m_categoryId;
    transaction.is_fiscal = m_isFiscal;
    transaction.amount = m_amount;
    transaction.comment = m_comment;
    transaction.legal_entity_id = m_legalEntityId;
    transaction.created_by = user.id;
    transaction.payment_type_id = m_paymentTypeId;
    transaction.created_at = now;
    transaction.updated_at = now;
    transaction.processed_at = processedAt;

    // The register cannot give out more than its drawer holds: refused here,
    // before any register task, with what the drawer should hold.
    if (m_isFiscal && m_type == ShiftTransaction::TYPE_EXPENSE) {
        const qint64 inDrawer = drawerCash(transaction.shift_uuid, m_legalEntityId);
        if (m_amount > inDrawer)
            throw TextException(QObject::tr("Недостаточно наличных в кассе"),
                                QObject::tr("В кассе ожидается %1, изъятие %2")
                                    .arg(ShiftFlowWork::moneyText(inDrawer), ShiftFlowWork::moneyText(m_amount)));
    }

    // The register takes the cash first; a refused movement is never recorded.
    if (m_isFiscal) {
        QSharedPointer<Kkt::ITask> task;
        if (m_type == ShiftTransaction::TYPE_EXPENSE)
            task.reset(new Kkt::CashOutTask(user, m_amount));
        else
            task.reset(new Kkt::CashInTask(user, m_amount));
        kktService->exec(m_legalEntityId, task).waitForFinished();
    }

    {
        SqlTransaction together;
        FlowWork::wait(m_transactionModel->insert(&transaction));
        FlowWork::wait(env->syncModel.insert(&transaction));
        together.commit();
    }
    return {QJSValue(false)};
}
