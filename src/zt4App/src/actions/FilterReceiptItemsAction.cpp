#include "FilterReceiptItemsAction.h"

#include "Pages.h"
#include "PaymentPageModels.h"
#include "core/PoolWork.h"
#include "env/AppEnv.h"
#include "flows/PaymentCommand/LeftToPay.h"
#include "pages/paymentpage/PaymentPage.h"
#include "pages/paymentpage/models/FilterReceiptItemViewModel.h"
#include "pages/paymentpage/models/ReceiptViewModel.h"
#include "queries/OrderLogic.h"
#include "queries/ReceiptLogic.h"
#include "services/logic/LogicService.h"

#include <QThreadPool>

#include <algorithm>

namespace {
template<typename T>
T *published(QObject *page, const char *property)
{
    return page ? qobject_cast<T *>(page->property(property).value<QObject *>()) : nullptr;
}
} // namespace

FilterReceiptItemsAction::FilterReceiptItemsAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                   const Pages &pages, const PageServices &services, QObject *root)
    : IPaymentAction(core, env, pages, services, root),
      m_receiptUuid(args.value(QStringLiteral("uuid")).toString()),
      m_named(args.contains(QStringLiteral("uuid"))),
      m_paymentPage(pages.paymentPage),
      m_menuPage(pages.menuPage)
{
    m_page = findItem(root, QStringLiteral("paymentpage"));
    m_info = findItem(m_page, QStringLiteral("paymentpage.infoWidget"));
}

VoidFuture FilterReceiptItemsAction::run()
{
    const VoidFuture answer = m_done.start();
    // "Все" names the whole order with an empty uuid; only a call without the
    // key stays on the receipt the panel already shows.
    if (!m_named && m_info)
        m_receiptUuid = m_info->property("currentReceiptUuid").toString();
    LogicService *queries = logic;
    const QString orderUuid = env->order.value().uuid;
    const QString receiptUuid = m_receiptUuid;
    QFuture<Read> read = PoolWork::run(QThreadPool::globalInstance(), [queries, orderUuid, receiptUuid]() {
        Read r;
        if (receiptUuid.isEmpty()) {
            r.receipts = queries->order(orderUuid).receipts(Receipt::TYPE_FULL).result().size();
            // After a sale cut short only the receipts still to pay are asked for.
            const LeftToPay::Left left = LeftToPay::of(queries, orderUuid);
            if (left.amount >= 0) {
                r.left = left.amount;
                r.toPay = left.receipts.size();
                r.legalEntityId = r.toPay == 1 ? left.receipts.first().legal_entity_id : 0;
            }
            return r;
        }
        const Receipt receipt = queries->receipt(receiptUuid).receipt().result();
        r.legalEntityId = receipt.uuid.isEmpty() ? 0 : receipt.legal_entity_id;
        r.standing = LeftToPay::standingOn(queries, receiptUuid);
        return r;
    });
    const Completion finished = m_done;
    settleValue<Read>(
        read, [this](const Read &r) { onGui(this, [this, r]() { apply(r); }); },
        [this](std::exception_ptr error) { end(error); }, [finished]() { finished.finish(); });
    return answer;
}

void FilterReceiptItemsAction::apply(const Read &read)
{
    auto *items = published<FilterReceiptItemViewModel>(m_paymentPage, "filterReceiptItemViewModel");
    const bool wholeOrder = m_receiptUuid.isEmpty();
    const Order order = env->order.value();
    int amount = 0;
    bool cashOnly = false;
    if (wholeOrder) {
        if (m_info && m_info->metaObject()->indexOfProperty("currentIndex") >= 0) {
            m_info->setProperty("currentIndex", -1);
            if (read.receipts == 1)
                m_info->setProperty("currentIndex", 0);
        }
        // Receipts of several legal entities are paid together only in cash.
        cashOnly = (read.left >= 0 ? read.toPay : read.receipts) >= 2;
        if (items)
            items->filterByOrderUuid(order.uuid);
        amount = read.left >= 0 ? int(read.left) : PaymentPageModels::orderTotal(m_menuPage);
    } else {
        if (items)
            items->filterByReceiptUuid(m_receiptUuid);
        auto *receipts = published<ReceiptViewModel>(m_paymentPage, "receiptViewModel");
        amount = receipts ? receipts->totalByReceiptUuid(m_receiptUuid) : 0;
        // A sale cut short: what its standing charges paid is not asked for again.
        amount = int(std::max<qint64>(0, amount - read.standing));
    }
    const Completion finished = m_done;
    settleChain<void>(
        PaymentPageModels::updatePaymentTypes(m_paymentPage, order.client_uuid, cashOnly, read.legalEntityId),
        [this, amount, wholeOrder, read]() {
            onGui(this, [this, amount, wholeOrder, read]() {
                PaymentPageModels::setTotalAmount(m_paymentPage, amount);
                if (m_paymentPage) {
                    if (!wholeOrder)
                        m_paymentPage->followReceiptTotal(m_receiptUuid, read.standing);
                    else if (read.left < 0)
                        m_paymentPage->followOrderTotal();
                    else
                        m_paymentPage->followNothing();
                }
                const Completion done = m_done;
                settleChain<void>(
                    payOrVisible.run(), [done]() { done.finish(); },
                    [this](std::exception_ptr error) { onGui(this, [this, error]() { end(error); }); },
                    [done]() { done.finish(); });
            });
        },
        [this](std::exception_ptr error) { onGui(this, [this, error]() { end(error); }); },
        [finished]() { finished.finish(); });
}

void FilterReceiptItemsAction::end(const std::exception_ptr &error)
{
    showFailure(error);
    m_done.finish();
}
