#pragma once

#include "IPaymentAction.h"

class MenuPage;
class PaymentPage;

// A receipt chip of the payment page: narrows the page to that receipt, or
// widens it to the whole order for "Все" (an empty uuid): the lines, the
// payment rows, the amount, then the page state. The reads chain off the GUI
// thread; a failed one is shown and ends the action.
class FilterReceiptItemsAction : public IPaymentAction
{
    Q_OBJECT
public:
    FilterReceiptItemsAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                             const PageServices &services, QObject *root);

    VoidFuture run() override;

private:
    struct Read
    {
        qsizetype receipts = 0;
        int legalEntityId = 0;
        // After a sale cut short: what is left, and how many receipts are still to pay; -1 when the whole order is due.
        qint64 left = -1;
        qsizetype toPay = 0;
        // What the charges that stand for the receipt shown have paid of it.
        qint64 standing = 0;
    };
    void apply(const Read &read);
    void end(const std::exception_ptr &error);

    QString m_receiptUuid;
    bool m_named = false;
    PaymentPage *m_paymentPage = nullptr;
    MenuPage *m_menuPage = nullptr;
    QObject *m_page = nullptr;
    QObject *m_info = nullptr;
    Completion m_done;
};
