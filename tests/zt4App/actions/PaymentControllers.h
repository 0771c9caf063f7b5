#pragma once

#include "PageServices.h"
#include "QmlAppEnv.h"
#include "pages/menupage/MenuPage.h"
#include "pages/paymentpage/PaymentPage.h"

// The page controllers a payment-page action reads: the payment page's lists, and the menu
// page's order totals, over one mirror of the environment.
struct PaymentControllers
{
    PaymentControllers(AppEnv *env, const PageServices &services)
        : qmlEnv(env, services.logicService), menu(&qmlEnv, env, services, qmlEnv.receiptItemViewModel()),
          payment(env, services, qmlEnv.receiptItemViewModel())
    {
    }
    QmlAppEnv qmlEnv;
    MenuPage menu;
    PaymentPage payment;
};
