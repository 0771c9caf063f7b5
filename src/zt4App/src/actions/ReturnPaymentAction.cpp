#include "ReturnPaymentAction.h"

#include "GuiSteps.h"
#include "Pages.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "pages/returnorderpage/ReturnOrderPage.h"

#include <QJsonArray>
#include <QPointer>

using GuiSteps::afterOnGuiThread;

ReturnPaymentAction::ReturnPaymentAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                         const Pages &pages, const PageServices &services, QObject *root)
    : IAction(core, env, services, root), m_args(args), m_returnPage(pages.returnOrderPage)
{
    m_page = findItem(root, QStringLiteral("returnorderpage"));
    m_waiter = findItem(m_page, QStringLiteral("returnorderpage.waiter"));
}

VoidFuture ReturnPaymentAction::run()
{
    m_receiptUuid = m_args.value(QStringLiteral("receipt_uuid")).toString();
    const VoidFuture answer = m_done.start();
    if (m_page)
        m_page->setProperty("enabled", false);
    if (m_waiter)
        m_waiter->setProperty("visible", true);
    // The right's answer comes on the GUI thread; a refusal or a declined PIN
    // ends the action with the page usable again.
    settleChain<void>(
        askRight(QStringLiteral("edit_order")), [this]() { onGui(this, [this]() { returnChecked(); }); },
        [this](std::exception_ptr error) { onGui(this, [this, error]() { end(error); }); },
        [this]() { onGui(this, [this]() { end(nullptr); }); });
    return answer;
}

void ReturnPaymentAction::returnChecked()
{
    const QJsonArray items = m_returnPage ? m_returnPage->receiptItemViewModel()->toJson() : QJsonArray();
    if (items.isEmpty()) {
        end(std::make_exception_ptr(TextException(tr("Не выбраны позиции для возврата"), QString())));
        return;
    }
    QJsonObject request = m_args;
    request.insert(QStringLiteral("items"), items);
    settleChain<FlowResult>(
        dispatch(QStringLiteral("return_payment"), request), [this]() { onGui(this, [this]() { afterReturn(); }); },
        [this](std::exception_ptr error) { onGui(this, [this, error]() { end(error); }); },
        [this]() { onGui(this, [this]() { end(nullptr); }); });
}

void ReturnPaymentAction::afterReturn()
{
    QFuture<void> shown = afterOnGuiThread(QPointer<ReturnPaymentAction>(this),
                                           // Through the page, so that it works out again what it shows as paid out.
                                           m_returnPage->filterByReceiptUuid(m_receiptUuid),
                                           [](ReturnPaymentAction *action) -> VoidFuture {
                                               // The receipt keeps what is left to return: it stays.
                                               if (action->m_returnPage->receiptItemViewModel()->rowCount() > 0)
                                                   return QtFuture::makeReadyFuture();
                                               return action->selectNextReceipt();
                                           });
    settleChain<void>(
        shown, [this]() { onGui(this, [this]() { end(nullptr); }); },
        [this](std::exception_ptr error) { onGui(this, [this, error]() { end(error); }); },
        [this]() { onGui(this, [this]() { end(nullptr); }); });
}

VoidFuture ReturnPaymentAction::selectNextReceipt()
{
    const QPointer<ReturnPaymentAction> self(this);
    const QString orderUuid = env->order.value().uuid;
    return afterOnGuiThread(
        self, m_returnPage->receiptViewModel()->filterByOrderUuid(orderUuid),
        [self](ReturnPaymentAction *action) -> VoidFuture {
            NotReturnReceiptViewModel *receipts = action->m_returnPage->receiptViewModel();
            if (receipts->rowCount() == 0) {
                // Raised once the page is unlocked: the window goes back to the orders.
                invokeQueued(action->m_page, "returnFinished");
                return QtFuture::makeReadyFuture();
            }
            const QModelIndex first = receipts->index(0, 0);
            action->m_currentReceiptUuid = first.data(NotReturnReceiptViewModel::UuidRole).toString();
            if (action->m_page)
                action->m_page->setProperty("currentReceiptUuid", action->m_currentReceiptUuid);
            receipts->setData(first, true, NotReturnReceiptViewModel::CheckedRole);
            action->m_returnPage->updateReceiptBaseAmount(action->m_currentReceiptUuid);
            // Its items, then its payments and what the return of them would pay out.
            return action->m_returnPage->filterByReceiptUuid(action->m_currentReceiptUuid);
        });
}

void ReturnPaymentAction::unlock()
{
    if (m_waiter)
        m_waiter->setProperty("visible", false);
    if (m_page)
        m_page->setProperty("enabled", true);
}

void ReturnPaymentAction::end(const std::exception_ptr &error)
{
    if (m_done.isFinished())
        return;
    unlock();
    if (error)
        showFailure(error);
    m_done.finish();
}
