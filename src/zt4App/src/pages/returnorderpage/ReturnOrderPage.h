#pragma once

#include "IPage.h"
#include "pages/returnorderpage/models/NotReturnReceiptPaymentViewModel.h"
#include "pages/returnorderpage/models/NotReturnReceiptViewModel.h"
#include "pages/returnorderpage/models/ReturnReceiptItemViewModel.h"

#include "core/Futures.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Controller of the return screen of a paid order: the receipts that still
// have something to return, the items of the chosen one with the cashier's
// ticks and quantities, and its payments. It chooses the first receipt when
// the screen opens and publishes the amount of the ticked items and the
// chosen receipt's base amount, over which the screen splits the refund
// between the payment types. The newest pick decides what is shown: an older
// pick still loading stops where it is.
class ReturnOrderPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ReturnOrderPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(NotReturnReceiptViewModel *receiptViewModel READ receiptViewModel CONSTANT FINAL)
    Q_PROPERTY(NotReturnReceiptPaymentViewModel *paymentTypeViewModel READ paymentTypeViewModel CONSTANT FINAL)
    Q_PROPERTY(ReturnReceiptItemViewModel *receiptItemViewModel READ receiptItemViewModel CONSTANT FINAL)
    Q_PROPERTY(int receiptAmount READ receiptAmount NOTIFY receiptAmountChanged FINAL)
    Q_PROPERTY(int receiptBaseAmount READ receiptBaseAmount NOTIFY receiptBaseAmountChanged FINAL)
    Q_PROPERTY(bool isFullChecked READ isFullChecked NOTIFY isFullCheckedChanged FINAL)
public:
    ReturnOrderPage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);

    NotReturnReceiptViewModel *receiptViewModel() { return &m_receiptViewModel; }
    NotReturnReceiptPaymentViewModel *paymentTypeViewModel() { return &m_paymentTypeViewModel; }
    ReturnReceiptItemViewModel *receiptItemViewModel() { return &m_receiptItemViewModel; }
    int receiptAmount() const { return m_receiptAmount; }
    int receiptBaseAmount() const { return m_receiptBaseAmount; }
    bool isFullChecked() const { return m_isFullChecked; }

    // What enabled() starts: the current order's returnable receipts, the
    // first one chosen with its items and payments, then the amounts. The
    // future ends when that is shown, or when a newer pick took over.
    VoidFuture showCurrentOrder();

Q_SIGNALS:
    void receiptAmountChanged();
    void receiptBaseAmountChanged();
    void isFullCheckedChanged();

public Q_SLOTS:
    void enabled() override;
    // The lists keep their rows until the next opening reloads them.
    void disabled() override;
    // Shows another receipt of the order: its items, its payments, then the amounts.
    VoidFuture filterByReceiptUuid(const QString &uuid);
    // The receipt chosen when the screen opened, for a return before any pick.
    QString firstReceiptUuid() const { return m_firstReceiptUuid; }
    void updateReceiptBaseAmount(const QString &uuid);
    // Follows the item list's ticks and quantities.
    void updateValues(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

private:
    VoidFuture showReceipt(quint64 request, const QString &uuid);
    // Nothing to return: no receipt, no items, no payments, nothing to pay back.
    void showNothing();
    void setReceiptAmount(int amount);
    void setReceiptBaseAmount(int amount);
    void setFullChecked(bool checked);
    // What the return of the ticked items gives back by each payment, worked out on the pool as
    // the return itself will; the newest choice decides.
    void planReturn();

    int m_receiptAmount = 0;
    int m_receiptBaseAmount = 0;
    bool m_isFullChecked = false;
    ReturnReceiptItemViewModel m_receiptItemViewModel{true};
    NotReturnReceiptViewModel m_receiptViewModel;
    NotReturnReceiptPaymentViewModel m_paymentTypeViewModel;
    QString m_firstReceiptUuid;
    // The receipt whose items and payments are shown.
    QString m_shownReceiptUuid;
    quint64 m_plan = 0;
    // The newest opening or pick; older ones stop at their next step.
    quint64 m_request = 0;
};
