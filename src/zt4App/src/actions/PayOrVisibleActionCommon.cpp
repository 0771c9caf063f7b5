#include "PayOrVisibleActionCommon.h"

#include "ActionFactory.h"
#include "IAction.h"
#include "PageServices.h"
#include "Pages.h"
#include "PaymentPageModels.h"
#include "core/PoolWork.h"
#include "env/AppEnv.h"
#include "flows/PaymentCommand/PaymentsCommon.h"
#include "queries/OrderLogic.h"
#include "queries/ReceiptLogic.h"
#include "records/Receipt.h"
#include "services/logic/LogicService.h"

#include <QThreadPool>

#include <utility>

namespace {
// Every full receipt of the order (true for none), or the one named, holds the flag.
template<typename Flag>
bool allHold(LogicService *logic, const QString &orderUuid, const QString &receiptUuid, Flag flag)
{
    if (receiptUuid.isEmpty()) {
        const QList<Receipt> receipts = logic->order(orderUuid).receipts(Receipt::TYPE_FULL).result();
        return std::all_of(receipts.cbegin(), receipts.cend(), flag);
    }
    const Receipt receipt = logic->receipt(receiptUuid).receipt().result();
    return !receipt.uuid.isEmpty() && flag(receipt);
}
} // namespace

PayOrVisibleActionCommon::PayOrVisibleActionCommon(AppCore *core, const AppEnv *env, const Pages &pages,
                                                   const PageServices &services, QObject *root)
    : m_env(env), m_logic(services.logicService), m_paymentPage(pages.paymentPage)
{
    Q_UNUSED(core)
    m_page = IAction::findItem(root, QStringLiteral("paymentpage"));
    m_view = IAction::findItem(m_page, QStringLiteral("paymentpage.view"));
    m_numpad = IAction::findItem(m_page, QStringLiteral("paymentpage.numpad"));
    m_info = IAction::findItem(m_page, QStringLiteral("paymentpage.infoWidget"));
    m_payOrCancel = IAction::findItem(m_page, QStringLiteral("paymentpage.payOrCancel"));
}

bool PayOrVisibleActionCommon::checkAllPrinted(LogicService *logic, const QString &orderUuid,
                                               const QString &receiptUuid)
{
    return allHold(logic, orderUuid, receiptUuid, [](const Receipt &r) { return bool(r.is_printed); });
}

bool PayOrVisibleActionCommon::checkAllPaid(LogicService *logic, const QString &orderUuid, const QString &receiptUuid)
{
    return allHold(logic, orderUuid, receiptUuid, [](const Receipt &r) { return bool(r.is_paid); });
}

VoidFuture PayOrVisibleActionCommon::run()
{
    const QString receiptUuid = m_info ? m_info->property("currentReceiptUuid").toString() : QString();
    const bool fiscal = PaymentsCommon::fiscalSale(m_env->generalShift.value(), PaymentPageModels::paymentsJson(m_paymentPage));
    const QString orderUuid = m_env->order.value().uuid;
    LogicService *logic = m_logic;
    auto applied = std::make_shared<QPromise<void>>();
    applied->start();
    const VoidFuture answer = applied->future();
    // The GUI thread does not wait for the two reads.
    QFuture<Found> state = PoolWork::run(QThreadPool::globalInstance(), [logic, orderUuid, receiptUuid]() {
        Found found;
        found.printed = checkAllPrinted(logic, orderUuid, receiptUuid);
        found.paid = checkAllPaid(logic, orderUuid, receiptUuid);
        found.orderPaid = !orderUuid.isEmpty() && logic->order(orderUuid).order().result().is_paid;
        return found;
    });
    settleValue<Found>(
        state,
        [this, applied, fiscal](const Found &found) {
            // Dropped with this object, which then cancels the answer.
            IAction::onGui(this, [this, applied, fiscal, found]() {
                apply(found, fiscal);
                applied->finish();
            });
        },
        [applied](std::exception_ptr error) {
            applied->setException(error);
            applied->finish();
        },
        [applied]() {
            applied->future().cancel();
            applied->finish();
        });
    return answer;
}

void PayOrVisibleActionCommon::apply(const Found &found, bool fiscal)
{
    const bool printed = found.printed;
    const bool paid = found.paid;
    if (m_info)
        m_info->setProperty("isPaid", paid);
    // The panel's two buttons run actions of their own: it is offered only once both exist.
    static const bool offered = ActionFactory::knows(QStringLiteral("printed_receipt_payment_clicked")) &&
                                ActionFactory::knows(QStringLiteral("printed_receipt_cancel_clicked"));
    const bool panel =
        offered && fiscal && m_env->pointConfig.value().payment_schema == QStringLiteral("intent") && !paid && printed;
    if (m_payOrCancel)
        m_payOrCancel->setProperty("visible", panel);
    for (QObject *locked : {m_view, m_numpad}) {
        if (!locked)
            continue;
        locked->setProperty("enabled", !panel);
        locked->setProperty("opacity", panel ? 0.1 : 1.0);
    }
    // The stored order decides: the window's copy of it may not have caught up yet.
    if (found.orderPaid || m_env->order.value().is_paid)
        IAction::invokeQueued(m_page, "paymentFinished");
}
