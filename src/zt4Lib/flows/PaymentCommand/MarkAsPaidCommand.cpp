#include "MarkAsPaidCommand.h"

#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "flows/FlowWork.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>

MarkAsPaidCommand::MarkAsPaidCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_receipts(&env->receiptModel),
      m_receiptUuid(args.value(QStringLiteral("receiptUuid")).toString())
{
}

QString MarkAsPaidCommand::getName() const
{
    return QStringLiteral("markAsPaidCommand");
}

QFuture<FlowResult> MarkAsPaidCommand::up()
{
    ZT_LOG(QStringLiteral("MarkAsPaidCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return mark(); });
}

QFuture<FlowResult> MarkAsPaidCommand::down()
{
    ZT_LOG(QStringLiteral("MarkAsPaidCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return unmark(); });
}

FlowResult MarkAsPaidCommand::mark()
{
    ZT_SCOPE("mark");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<Receipt> receipts;
    if (hasFixedScope() || !m_receiptUuid.isEmpty()) {
        receipts = receiptsToPay(m_receiptUuid);
    } else {
        // Only receipts printed in advance: an unprinted one has no fiscal document to be paid against.
        receipts = logicService->order(orderUuid()).currentReceipts(Receipt::TYPE_FULL, true, false).result();
    }

    QList<Receipt> marked;
    QList<qint64> closedBefore;
    for (Receipt receipt : std::as_const(receipts)) {
        // An empty record would be written as a receipt of nobody.
        if (receipt.uuid.isEmpty())
            throw TextException(QObject::tr("Чек не найден"), m_receiptUuid);
        // Paid already: its closing time and state are not this payment's to change.
        if (receipt.type == Receipt::TYPE_RETURN || receipt.is_paid)
            continue;
        closedBefore << receipt.closed_at;
        receipt.set_is_paid(true);
        receipt.set_closed_at(now);
        receipt.set_updated_at(now);
        marked << receipt;
    }
    FlowWork::wait(m_receipts->insert(marked));
    m_saved = marked;
    m_closedBefore = closedBefore;
    return {};
}

FlowResult MarkAsPaidCommand::unmark()
{
    ZT_SCOPE("unmark");
    QList<Receipt> restored = m_saved;
    for (qsizetype n = 0; n < restored.size(); ++n) {
        restored[n].set_is_paid(false);
        restored[n].set_closed_at(m_closedBefore.value(n));
        restored[n].set_updated_at(QDateTime::currentSecsSinceEpoch());
    }
    FlowWork::wait(m_receipts->insert(restored));
    m_saved.clear();
    m_closedBefore.clear();
    return {};
}
