#include "ReturnPaymentAction.h"

#include "Pages.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "pages/returnorderpage/ReturnOrderPage.h"

#include <QJsonArray>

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
    ReturnReceiptItemViewModel *items = m_returnPage->receiptItemViewModel();
    QFuture<void> shown = items->filterByReceiptUuid(m_receiptUuid).then(this, [this, items]() -> VoidFuture {
        // The receipt keeps what is left to return: it stays.
        if (items->rowCount() > 0)
            return QtFuture::makeReadyFuture();
        return selectNextReceipt();
    }).unwrap();
    settleChain<void>(
        shown, [this]() { onGui(this, [this]() { end(nullptr); }); },
        [this](std::exception_ptr error) { onGui(this, [this, error]() { end(error); }); },
        [this]() { onGui(this, [this]() { end(nullptr); }); });
}

VoidFuture ReturnPaymentAction::selectNextReceipt()
{
    NotReturnReceiptViewModel *receipts = m_returnPage->receiptViewModel();
    const QString orderUuid = env->order.value().uuid;
    return receipts->filterByOrderUuid(orderUuid)
        .then(this,
              [this, receipts]() -> VoidFuture {
                  if (receipts->rowCount() == 0) {
                      // Raised once the page is unlocked: the window goes back to the orders.
                      invokeQueued(m_page, "returnFinished");
                      return QtFuture::makeReadyFuture();
                  }
                  const QModelIndex first = receipts->index(0, 0);
                  m_currentReceiptUuid = first.data(NotReturnReceiptViewModel::UuidRole).toString();
                  if (m_page)
                      m_page->setProperty("currentReceiptUuid", m_currentReceiptUuid);
                  receipts->setData(first, true, NotReturnReceiptViewModel::CheckedRole);
                  m_returnPage->updateReceiptBaseAmount(m_currentReceiptUuid);
                  const QString uuid = m_currentReceiptUuid;
                  ReturnOrderPage *page = m_returnPage;
                  return page->receiptItemViewModel()
                      ->filterByReceiptUuid(uuid)
                      .then(this, [page, uuid]() { return page->paymentTypeViewModel()->filterByReceiptUuid(uuid); })
                      .unwrap();
              })
        .unwrap();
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
