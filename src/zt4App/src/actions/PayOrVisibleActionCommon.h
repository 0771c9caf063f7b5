#pragma once

#include "core/Futures.h"

#include <QObject>
#include <QString>

class AppCore;
class AppEnv;
class LogicService;
class PaymentPage;
struct Pages;
struct PageServices;

// What the payment page shows after each of its steps: the paid look of the
// chosen receipt, the pay-or-cancel panel for a receipt printed before payment
// (with the split locked behind it), and the end of the page once the order is paid.
class PayOrVisibleActionCommon : public QObject
{
    Q_OBJECT
public:
    PayOrVisibleActionCommon(AppCore *core, const AppEnv *env, const Pages &pages, const PageServices &services,
                             QObject *root);

    // Called on the GUI thread; reads the receipts on the pool and applies the
    // decision on the GUI thread, after which the future finishes. A failed
    // read fails it.
    VoidFuture run();

    // Read the database in place: called on a pool thread.
    static bool checkAllPrinted(LogicService *logic, const QString &orderUuid, const QString &receiptUuid);
    static bool checkAllPaid(LogicService *logic, const QString &orderUuid, const QString &receiptUuid);

private:
    // What the pool thread read of the page's receipts and of the stored order.
    struct Found
    {
        bool printed = false;
        bool paid = false;
        bool orderPaid = false;
    };
    void apply(const Found &found, bool fiscal);

    const AppEnv *m_env = nullptr;
    LogicService *m_logic = nullptr;
    PaymentPage *m_paymentPage = nullptr;
    QObject *m_page = nullptr;
    QObject *m_view = nullptr;
    QObject *m_numpad = nullptr;
    QObject *m_info = nullptr;
    QObject *m_payOrCancel = nullptr;
};
