#include "PaymentOrderAction.h"

#include "Pages.h"
#include "GuiSteps.h"
#include "PaymentPageModels.h"
#include "pages/menupage/MenuPage.h"
#include "pages/paymentpage/PaymentPage.h"
#include "core/PoolWork.h"
#include "env/AppEnv.h"
#include "flows/PaymentCommand/LeftToPay.h"
#include "queries/OrderLogic.h"
#include "services/businessaccess/BusinessAccessService.h"
#include "services/logic/LogicService.h"

#include <QThreadPool>

PaymentOrderAction::PaymentOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                       const PageServices &services, QObject *root)
    : IPaymentAction(core, env, pages, services, root),
      m_paymentPage(pages.paymentPage),
      m_menuPage(pages.menuPage)
{
    Q_UNUSED(args)
    m_menuPageItem = findItem(root, QStringLiteral("menupage"));
    m_paymentPageItem = findItem(root, QStringLiteral("paymentpage"));
}

VoidFuture PaymentOrderAction::run()
{
    const VoidFuture answer = m_done.start();
    BusinessAccessService *rules = businessAccess;
    LogicService *queries = logic;
    const AppEnv *environment = env;
    // The payment starts once the lines shown are stored and the total is theirs: a cashier tapping
    // "pay" right after a dish waits the moment its commit takes. The business rule and the
    // receipts are read on the pool; the GUI thread waits for neither.
    VoidFuture stored =
        m_menuPage ? m_menuPage->totalStored() : env->pendingLines.settled(env->order.value().uuid);
    QFuture<Checked> checked = stored.then(GuiSteps::guiContext(), [this]() { return askRight(QStringLiteral("payment_order")); })
                                   .unwrap()
                                   .then([rules, queries, environment]() {
                                       return PoolWork::run(QThreadPool::globalInstance(), [rules, queries, environment]() {
                                           Checked c;
                                           const AccessResult access = rules->can(BusinessAccessService::PayOrder, {});
                                           c.allowed = access.allowed;
                                           c.refusal = access.message;
                                           if (!c.allowed)
                                               return c;
                                           c.order = environment->order.value();
                                           c.receipts =
                                               queries->order(c.order.uuid).receipts(Receipt::TYPE_FULL).result();
                                           // After a sale cut short only the receipts still to pay are asked for.
                                           const LeftToPay::Left left = LeftToPay::of(queries, c.order.uuid);
                                           if (left.amount >= 0) {
                                               c.left = left.amount;
                                               c.receipts = left.receipts;
                                           }
                                           return c;
                                       });
                                   })
                                   .unwrap();
    const Completion end = m_done;
    settleValue<Checked>(
        checked, [this](const Checked &c) { onGui(this, [this, c]() { prepare(c); }); },
        [this](std::exception_ptr error) { fail(error); },
        // Another user's PIN was declined.
        [end]() { end.finish(); });
    return answer;
}

void PaymentOrderAction::prepare(const Checked &checked)
{
    if (!checked.allowed) {
        showNotice(root, checked.refusal, QString(), true);
        m_done.finish();
        return;
    }
    const qsizetype count = checked.receipts.size();
    const bool split = count >= 2;
    const int legalEntityId = count == 1 ? checked.receipts.first().legal_entity_id : 0;
    PaymentPageModels::showOrderItems(m_paymentPage, checked.order.uuid);
    const int total = checked.left >= 0 ? int(checked.left) : PaymentPageModels::orderTotal(m_menuPage);
    m_followsOrder = checked.left < 0;
    const Completion end = m_done;
    // The rows are rebuilt off the GUI thread; the amount and the state follow them.
    settleChain<void>(
        PaymentPageModels::updatePaymentTypes(m_paymentPage, checked.order.client_uuid, split, legalEntityId),
        [this, total]() { onGui(this, [this, total]() { finishPreparing(total); }); },
        [this](std::exception_ptr error) { fail(error); }, [end]() { end.finish(); });
}

void PaymentOrderAction::finishPreparing(int total)
{
    PaymentPageModels::setTotalAmount(m_paymentPage, total);
    if (m_paymentPage) {
        if (m_followsOrder)
            m_paymentPage->followOrderTotal();
        else
            m_paymentPage->followNothing();
    }
    const Completion end = m_done;
    QObject *menuPageItem = m_menuPageItem;
    settleChain<void>(
        payOrVisible.run(),
        [menuPageItem, end]() {
            // The window shows the payment page only now that it is prepared.
            invokeQueued(menuPageItem, "paymentClicked");
            end.finish();
        },
        [this](std::exception_ptr error) { fail(error); }, [end]() { end.finish(); });
}

void PaymentOrderAction::fail(const std::exception_ptr &error)
{
    showFailure(error);
    m_done.finish();
}
