#pragma once

#include "IPaymentAction.h"

#include <QJsonObject>

class PaymentPage;

// The pay-or-cancel panel of a receipt printed before its payment: one flow,
// the page locked while it runs, then the page-state refresh. Every outcome,
// a foreign exception too, unlocks the page and ends the action.
class PrintedReceiptAction : public IPaymentAction
{
    Q_OBJECT
public:
    VoidFuture run() override;

protected:
    PrintedReceiptAction(const QString &flow, bool lockAll, AppCore *core, const AppEnv *env, const Pages &pages,
                         const PageServices &services, QObject *root);

    virtual QJsonObject request(const QString &receiptUuid) const = 0;

    PaymentPage *m_paymentPage = nullptr;

private:
    // Once the right is granted.
    void runFlow();
    // The waiter and the whole split for a payment; the panel alone for a cancel.
    void enableWindows(bool enable);
    void end(const std::exception_ptr &error);

    QString m_flow;
    bool m_lockAll = false;
    QObject *m_page = nullptr;
    QObject *m_waiter = nullptr;
    QObject *m_view = nullptr;
    QObject *m_numpad = nullptr;
    QObject *m_info = nullptr;
    QObject *m_payOrCancel = nullptr;
    Completion m_done;
};

// "  Подтвердить оплату  ": takes the money for the printed receipt.
class PrintedReceiptPaymentAction : public PrintedReceiptAction
{
    Q_OBJECT
public:
    PrintedReceiptPaymentAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                const PageServices &services, QObject *root);

protected:
    QJsonObject request(const QString &receiptUuid) const override;
};

// "Изменить способ оплаты": cancels the printed, unpaid receipt with a return receipt.
class PrintedReceiptCancelAction : public PrintedReceiptAction
{
    Q_OBJECT
public:
    PrintedReceiptCancelAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                               const PageServices &services, QObject *root);

protected:
    QJsonObject request(const QString &receiptUuid) const override;
};
