#pragma once

#include "IPage.h"
#include "pages/menupage/models/OrderBillOverview.h"
#include "pages/paymentpage/models/FilterReceiptItemViewModel.h"
#include "pages/paymentpage/models/PaymentTypeViewModel.h"
#include "pages/paymentpage/models/ReceiptViewModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

class ReceiptItemViewModel;

// Controller of the payment screen: the bonuses the payment will accrue to the
// order's client, the pre-payment check, and, while the screen is shown, the
// scanner routed to the acquiring service.
class PaymentPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PaymentPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(ReceiptViewModel *receiptViewModel READ receiptViewModel CONSTANT FINAL)
    Q_PROPERTY(FilterReceiptItemViewModel *filterReceiptItemViewModel READ filterReceiptItemViewModel CONSTANT FINAL)
    Q_PROPERTY(PaymentTypeViewModel *paymentTypeViewModel READ paymentTypeViewModel CONSTANT FINAL)
    Q_PROPERTY(int paymentBonuses READ paymentBonuses NOTIFY paymentBonusesChanged FINAL)
public:
    PaymentPage(AppEnv *env, const PageServices &services, ReceiptItemViewModel *receiptItemViewModel,
                QObject *parent = nullptr);
    ~PaymentPage() override;

    ReceiptViewModel *receiptViewModel() { return &m_receiptViewModel; }
    FilterReceiptItemViewModel *filterReceiptItemViewModel() { attachSources(); return &m_filterReceiptItemViewModel; }
    PaymentTypeViewModel *paymentTypeViewModel() { return &m_paymentTypeViewModel; }
    ReceiptItemViewModel *receiptItemViewModel() const { return m_receiptItemViewModel; }
    int paymentBonuses() const { return m_paymentBonuses; }

    // Recomputes the bonuses to accrue. The database part runs on the pool;
    // only the latest computation started sets the value.
    void caclPaymentBonuses();

    // What the amount to pay follows while the page is shown, so that lines written meanwhile
    // (by another terminal too) are asked for: the whole order's bill, one receipt's lines less
    // what its sale cut short has charged, or nothing (the amount left of a whole order's sale
    // cut short stays as it was given).
    void followOrderTotal();
    void followReceiptTotal(const QString &receiptUuid, qint64 standing);
    void followNothing();

Q_SIGNALS:
    void paymentBonusesChanged();
    // The order changed under the split shown (another terminal's rows): the cashier reads
    // the new amount before paying.
    void orderChangedElsewhere(const QString &title, const QString &body);

public Q_SLOTS:
    void enabled() override;
    void disabled() override;
    // Empty when payment may go on, else why not. QML needs the answer at
    // once, so it reads on the GUI thread's own connection.
    QString checkIsPaid(const QString &uuid);

private:
    void setPaymentBonuses(int value);
    // The sum of the totals of the items shown, kopecks.
    int shownItemsTotal() const;
    // The amount entered on the selected "bonus" payment row.
    int bonusPart();
    void followedTotalChanged();

    enum class Follow { Nothing, Order, Receipt };

    FilterReceiptItemViewModel m_filterReceiptItemViewModel;
    ReceiptViewModel m_receiptViewModel;
    // Shared with the menu page; the mirror owns it.
    ReceiptItemViewModel *m_receiptItemViewModel;
    PaymentTypeViewModel m_paymentTypeViewModel;
    int m_paymentBonuses = 0;
    quint64 m_bonusRequest = 0;
    QList<QMetaObject::Connection> m_connections;
    OrderBillOverview m_orderTotals;
    Follow m_follow = Follow::Nothing;
    QString m_followedReceipt;
    qint64 m_standing = 0;
};
