#pragma once

#include "IAction.h"

class ReturnOrderPage;

// The return page's return button: the right, the checked items handed to
// "return_payment", then the page brought up to date: the same receipt while
// it keeps items, else the next returnable one, else the return is over.
// Every end, a refused or cancelled right too, unlocks the page.
class ReturnPaymentAction : public IAction
{
    Q_OBJECT
public:
    ReturnPaymentAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                        const PageServices &services, QObject *root);

    VoidFuture run() override;

private:
    // On the GUI thread once the right is granted.
    void returnChecked();
    void afterReturn();
    VoidFuture selectNextReceipt();
    void unlock();
    void end(const std::exception_ptr &error);

    QJsonObject m_args;
    QString m_receiptUuid;
    QString m_currentReceiptUuid;
    ReturnOrderPage *m_returnPage = nullptr;
    QObject *m_page = nullptr;
    QObject *m_waiter = nullptr;
    Completion m_done;
};
