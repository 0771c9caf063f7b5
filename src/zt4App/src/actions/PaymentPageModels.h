#pragma once

#include "core/Futures.h"

#include <QJsonArray>
#include <QString>

class MenuPage;
class PaymentPage;

// What the payment actions read and set on the lists of the payment and menu
// pages, found through the controllers' published properties; every call runs
// on the GUI thread. A page without its list reads as empty.
struct PaymentPageModels
{
    // The split as the payment flow takes it, without the bonus row.
    static QJsonArray paymentsJson(PaymentPage *page);
    static int bonusCount(PaymentPage *page);
    static int change(PaymentPage *page);
    // Rebuilds the payment rows; finishes once they stand.
    static VoidFuture updatePaymentTypes(PaymentPage *page, const QString &clientUuid, bool cashOnly,
                                         int legalEntityId);
    static void setTotalAmount(PaymentPage *page, int amount);
    static void showOrderItems(PaymentPage *page, const QString &orderUuid);
    // The current order's total as the menu page shows it, in kopecks.
    static int orderTotal(MenuPage *page);
};
