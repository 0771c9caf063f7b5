#include "PaymentPageModels.h"

#include "pages/menupage/MenuPage.h"
#include "pages/paymentpage/PaymentPage.h"
#include "pages/paymentpage/models/FilterReceiptItemViewModel.h"
#include "pages/paymentpage/models/PaymentTypeViewModel.h"

namespace {
template<typename T>
T *publishedModel(QObject *page, const char *property)
{
    return page ? qobject_cast<T *>(page->property(property).value<QObject *>()) : nullptr;
}

PaymentTypeViewModel *paymentTypes(PaymentPage *page)
{
    return publishedModel<PaymentTypeViewModel>(page, "paymentTypeViewModel");
}
} // namespace

QJsonArray PaymentPageModels::paymentsJson(PaymentPage *page)
{
    PaymentTypeViewModel *types = paymentTypes(page);
    return types ? types->getJsonForFlow() : QJsonArray();
}

int PaymentPageModels::bonusCount(PaymentPage *page)
{
    PaymentTypeViewModel *types = paymentTypes(page);
    return types ? types->getBonusCount() : 0;
}

int PaymentPageModels::change(PaymentPage *page)
{
    PaymentTypeViewModel *types = paymentTypes(page);
    return types ? types->selectChanges() : 0;
}

VoidFuture PaymentPageModels::updatePaymentTypes(PaymentPage *page, const QString &clientUuid, bool cashOnly,
                                                 int legalEntityId)
{
    PaymentTypeViewModel *types = paymentTypes(page);
    return types ? types->update(clientUuid, cashOnly, legalEntityId) : QtFuture::makeReadyFuture();
}

void PaymentPageModels::setTotalAmount(PaymentPage *page, int amount)
{
    if (PaymentTypeViewModel *types = paymentTypes(page))
        types->setTotalAmount(amount);
}

void PaymentPageModels::showOrderItems(PaymentPage *page, const QString &orderUuid)
{
    if (auto *items = publishedModel<FilterReceiptItemViewModel>(page, "filterReceiptItemViewModel"))
        items->filterByOrderUuid(orderUuid);
}

int PaymentPageModels::orderTotal(MenuPage *page)
{
    return page ? page->property("totalAmount").toInt() : 0;
}
