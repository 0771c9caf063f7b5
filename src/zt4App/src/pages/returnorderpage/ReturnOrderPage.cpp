#include "ReturnOrderPage.h"

#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"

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
    return m_receiptViewModel.filterByOrderUuid(orderUuid)
        .then(this,
              [this, request]() -> VoidFuture {
                  if (request != m_request)
                      return QtFuture::makeReadyFuture();
                  const QModelIndex first = m_receiptViewModel.index(0);
                  m_firstReceiptUuid = m_receiptViewModel.data(first, NotReturnReceiptViewModel::UuidRole).toString();
                  if (m_firstReceiptUuid.isEmpty()) {
                      showNothing();
                      return QtFuture::makeReadyFuture();
                  }
                  m_receiptViewModel.setData(first, true, NotReturnReceiptViewModel::CheckedRole);
                  return showReceipt(request, m_firstReceiptUuid);
              })
        .unwrap()
        // The lists log their own failures; the amounts keep their values.
        .onFailed(this, [](const AppException &) {});
}

VoidFuture ReturnOrderPage::filterByReceiptUuid(const QString &uuid)
{
    return showReceipt(++m_request, uuid);
}

VoidFuture ReturnOrderPage::showReceipt(quint64 request, const QString &uuid)
{
    return m_receiptItemViewModel.filterByReceiptUuid(uuid)
        .then(this,
              [this, request, uuid]() -> VoidFuture {
                  if (request != m_request)
                      return QtFuture::makeReadyFuture();
                  return m_paymentTypeViewModel.filterByReceiptUuid(uuid);
              })
        .unwrap()
        .then(this, [this, request, uuid]() {
            if (request != m_request)
                return;
            setReceiptAmount(m_receiptItemViewModel.totalAmount());
            setReceiptBaseAmount(m_receiptViewModel.totalByUuid(uuid));
            setFullChecked(m_receiptItemViewModel.isFullChecked());
        });
}

void ReturnOrderPage::showNothing()
{
    // Rows of an earlier order must never reach "return_payment" under this one.
    m_firstReceiptUuid.clear();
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
