#include "ReturnOrderPage.h"

#include "GuiSteps.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"

#include <QJsonArray>
#include <QPointer>
#include <QThreadPool>

using GuiSteps::afterOnGuiThread;
using GuiSteps::guiContext;

ReturnOrderPage::ReturnOrderPage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent)
{
    connect(&m_receiptItemViewModel, &QAbstractItemModel::dataChanged, this, &ReturnOrderPage::updateValues);
}

void ReturnOrderPage::enabled()
{
    showCurrentOrder();
}

void ReturnOrderPage::disabled() {}

VoidFuture ReturnOrderPage::showCurrentOrder()
{
    const quint64 request = ++m_request;
    const QString orderUuid = m_env->order.value().uuid;
    if (orderUuid.isEmpty()) {
        showNothing();
        return QtFuture::makeReadyFuture();
    }
    return afterOnGuiThread(QPointer<ReturnOrderPage>(this), m_receiptViewModel.filterByOrderUuid(orderUuid),
                            [request](ReturnOrderPage *page) -> VoidFuture {
                                if (request != page->m_request)
                                    return QtFuture::makeReadyFuture();
                                NotReturnReceiptViewModel &receipts = page->m_receiptViewModel;
                                const QModelIndex first = receipts.index(0);
                                page->m_firstReceiptUuid =
                                    receipts.data(first, NotReturnReceiptViewModel::UuidRole).toString();
                                if (page->m_firstReceiptUuid.isEmpty()) {
                                    page->showNothing();
                                    return QtFuture::makeReadyFuture();
                                }
                                receipts.setData(first, true, NotReturnReceiptViewModel::CheckedRole);
                                return page->showReceipt(request, page->m_firstReceiptUuid);
                            })
        // The lists log their own failures; the amounts keep their values.
        .onFailed(guiContext(), [](const AppException &) {});
}

VoidFuture ReturnOrderPage::filterByReceiptUuid(const QString &uuid)
{
    return showReceipt(++m_request, uuid);
}

VoidFuture ReturnOrderPage::showReceipt(quint64 request, const QString &uuid)
{
    const QPointer<ReturnOrderPage> self(this);
    const VoidFuture payments = afterOnGuiThread(self, m_receiptItemViewModel.filterByReceiptUuid(uuid),
                                                 [request, uuid](ReturnOrderPage *page) -> VoidFuture {
                                                     if (request != page->m_request)
                                                         return QtFuture::makeReadyFuture();
                                                     return page->m_paymentTypeViewModel.filterByReceiptUuid(uuid);
                                                 });
    return afterOnGuiThread(self, payments, [request, uuid](ReturnOrderPage *page) {
        if (request != page->m_request)
            return;
        page->setReceiptAmount(page->m_receiptItemViewModel.totalAmount());
        page->setReceiptBaseAmount(page->m_receiptViewModel.totalByUuid(uuid));
        page->setFullChecked(page->m_receiptItemViewModel.isFullChecked());
        page->m_shownReceiptUuid = uuid;
        page->planReturn();
    });
}

void ReturnOrderPage::planReturn()
{
    const quint64 plan = ++m_plan;
    LogicService *logic = m_logicService;
    const QString uuid = m_shownReceiptUuid;
    const QJsonArray rows = m_receiptItemViewModel.toJson();
    if (!logic || uuid.isEmpty())
        return;
    const QPointer<ReturnOrderPage> self(this);
    PoolWork::run(QThreadPool::globalInstance(), [logic, uuid, rows] { return ReturnPlan::of(logic, uuid, rows); })
        .then(guiContext(),
              [self, plan](const ReturnPlan &planned) {
                  if (self && plan == self->m_plan)
                      self->m_paymentTypeViewModel.showReturn(planned);
              })
        // A row the return would refuse (returned meanwhile): nothing is shown as paid out.
        .onFailed(guiContext(), [self, plan](const AppException &) {
            if (self && plan == self->m_plan)
                self->m_paymentTypeViewModel.showReturn(ReturnPlan());
        });
}

void ReturnOrderPage::showNothing()
{
    // Rows of an earlier order must never reach "return_payment" under this one.
    m_firstReceiptUuid.clear();
    m_shownReceiptUuid.clear();
    ++m_plan;
    m_receiptViewModel.clear();
    m_receiptItemViewModel.clear();
    m_paymentTypeViewModel.clear();
    setReceiptAmount(0);
    setReceiptBaseAmount(0);
    setFullChecked(m_receiptItemViewModel.isFullChecked());
}

void ReturnOrderPage::updateReceiptBaseAmount(const QString &uuid)
{
    setReceiptBaseAmount(m_receiptViewModel.totalByUuid(uuid));
}

void ReturnOrderPage::updateValues(const QModelIndex &, const QModelIndex &, const QList<int> &)
{
    setReceiptAmount(m_receiptItemViewModel.totalAmount());
    setFullChecked(m_receiptItemViewModel.isFullChecked());
    planReturn();
}

void ReturnOrderPage::setReceiptAmount(int amount)
{
    m_receiptAmount = amount;
    Q_EMIT receiptAmountChanged();
}

void ReturnOrderPage::setReceiptBaseAmount(int amount)
{
    m_receiptBaseAmount = amount;
    Q_EMIT receiptBaseAmountChanged();
}

void ReturnOrderPage::setFullChecked(bool checked)
{
    m_isFullChecked = checked;
    Q_EMIT isFullCheckedChanged();
}
