#pragma once

#include "IPaymentAction.h"

#include "records/Order.h"
#include "records/Receipt.h"

#include <QList>

class MenuPage;
class PaymentPage;

// "payment_clicked": checks that the order may be paid, prepares the payment
// page (items, payment types, amount, receipt chips, state) and only then
// asks the window to show it.
class PaymentOrderAction : public IPaymentAction
{
    Q_OBJECT
public:
    PaymentOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                       const PageServices &services, QObject *root);

    VoidFuture run() override;

private:
    struct Checked
    {
        QString refusal;
        bool allowed = false;
        Order order;
        QList<Receipt> receipts;
        // What is left after a sale cut short; -1 when the whole order is due.
        qint64 left = -1;
    };
    void prepare(const Checked &checked);
    void finishPreparing(int total);
    void fail(const std::exception_ptr &error);

    Completion m_done;
    QObject *m_menuPageItem = nullptr;
    QObject *m_paymentPageItem = nullptr;
    PaymentPage *m_paymentPage = nullptr;
    // The amount asked is the order's bill (not what is left of a sale cut short): it follows the lines.
    bool m_followsOrder = false;
    MenuPage *m_menuPage = nullptr;
};
