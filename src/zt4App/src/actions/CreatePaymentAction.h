#pragma once

#include "IPaymentAction.h"

#include <QHash>

class PaymentPage;

// "create_payment_clicked": pays the current order (or the chosen receipt)
// with the page's split; asks how to send an electronic receipt first when
// the customer wants one.
class CreatePaymentAction : public IPaymentAction
{
    Q_OBJECT
public:
    CreatePaymentAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                        const PageServices &services, QObject *root);

    VoidFuture run() override;

public Q_SLOTS:
    void chooseTypeReceipt(const QString &type);
    void close();
    void openReceiptDialog();
    void paymentProcess();

private:
    enum class Step { Starting, ChoosingKind, TypingAddress, Paying, Done };

    // Once the right is granted: the receipt's kind asked, or the payment made.
    void begin();
    void enableWindows(bool enable);
    void pay();
    void end(const std::exception_ptr &error);

    Completion m_done;
    bool m_printed = true;
    QHash<QString, int> m_kinds;
    PaymentPage *m_paymentPage = nullptr;
    QObject *m_page = nullptr;
    QObject *m_waiter = nullptr;
    QObject *m_view = nullptr;
    QObject *m_numpad = nullptr;
    QObject *m_info = nullptr;
    QObject *m_receiptDialog = nullptr;
    QObject *m_textInputDialog = nullptr;
    // Touched on the GUI thread only.
    Step m_step = Step::Starting;
};
