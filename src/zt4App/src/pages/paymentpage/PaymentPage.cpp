#include "PaymentPage.h"

#include <algorithm>

#include "core/Logger.h"
#include "core/MoneyFormatter.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "queries/ClientLogic.h"
#include "queries/DiscountLogic.h"
#include "queries/DiscountStepLogic.h"
#include "services/acquiring/AcquiringService.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"

namespace {
const QString kClientBonus = QStringLiteral("client_bonus");
const QString kReceiptByUuid = QStringLiteral("SELECT * FROM receipt WHERE uuid = ?");
const QString kOrderReceipts = QStringLiteral("SELECT r.* FROM receipt r LEFT JOIN `order` o ON o.uuid = r.order_uuid "
                                              "WHERE o.uuid = ? AND r.deleted_at IS NULL AND r.type = ?");
} // namespace

PaymentPage::PaymentPage(AppEnv *env, const PageServices &services, ReceiptItemViewModel *receiptItemViewModel,
                         QObject *parent)
    : IPage(env, services, parent),
      m_receiptViewModel(env),
      m_receiptItemViewModel(receiptItemViewModel),
      m_paymentTypeViewModel(&env->paymentTypeModel, &env->clientModel, services.acquiringService),
      m_orderTotals(env)
{
    setSourcesLater({{&m_filterReceiptItemViewModel, receiptItemViewModel}});
    connect(&m_orderTotals, &OrderBillOverview::changed, this, &PaymentPage::followedTotalChanged);
    connect(&m_receiptViewModel, &QAbstractItemModel::modelReset, this, &PaymentPage::followedTotalChanged);
    connect(&m_receiptViewModel, &QAbstractItemModel::dataChanged, this, &PaymentPage::followedTotalChanged);
}

PaymentPage::~PaymentPage() = default;

void PaymentPage::enabled()
{
    if (m_acquiringService)
        m_acquiringService->scanEnabled();
    m_receiptViewModel.setEnabled(true);
    m_receiptItemViewModel->setShownBy(this, true);
    attachSources();
    caclPaymentBonuses();
    m_connections << connect(&m_filterReceiptItemViewModel, &QAbstractItemModel::layoutChanged, this,
                             &PaymentPage::caclPaymentBonuses);
    m_connections << connect(&m_paymentTypeViewModel, &PaymentTypeViewModel::selectedPaymentChanged, this,
                             &PaymentPage::caclPaymentBonuses);
    m_orderTotals.enable();
}

void PaymentPage::disabled()
{
    if (m_acquiringService)
        m_acquiringService->scanDisabled();
    m_receiptViewModel.setEnabled(false);
    m_receiptItemViewModel->setShownBy(this, false);
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_orderTotals.disable();
    followNothing();
}

void PaymentPage::followOrderTotal()
{
    m_follow = Follow::Order;
    m_followedReceipt.clear();
    m_standing = 0;
    m_orderTotals.update();
}

void PaymentPage::followReceiptTotal(const QString &receiptUuid, qint64 standing)
{
    m_follow = Follow::Receipt;
    m_followedReceipt = receiptUuid;
    m_standing = standing;
}

void PaymentPage::followNothing()
{
    m_follow = Follow::Nothing;
    m_followedReceipt.clear();
    m_standing = 0;
}

void PaymentPage::followedTotalChanged()
{
    int amount = 0;
    if (m_follow == Follow::Order) {
        amount = m_orderTotals.totalAmount();
    } else if (m_follow == Follow::Receipt) {
        amount = int(std::max<qint64>(0, m_receiptViewModel.totalByReceiptUuid(m_followedReceipt) - m_standing));
    } else {
        return;
    }
    using Followed = PaymentTypeViewModel::Followed;
    const Followed followed = m_paymentTypeViewModel.followTotal(amount);
    if (followed == Followed::Untouched)
        return;
    const QString sum = MoneyFormatter().formatMoney(amount) + QLatin1Char(' ') + m_env->currency.value();
    Q_EMIT orderChangedElsewhere(tr("Заказ изменён на другом терминале"),
                                 followed == Followed::Moved
                                     ? tr("Сумма к оплате теперь %1.").arg(sum)
                                     : tr("Сумма к оплате теперь %1. Введите суммы оплаты заново.").arg(sum));
}

int PaymentPage::shownItemsTotal() const
{
    attachSources();
    const int role = m_filterReceiptItemViewModel.roleNames().key(QByteArrayLiteral("total"), -1);
    int sum = 0;
    for (int row = 0; role >= 0 && row < m_filterReceiptItemViewModel.rowCount(); ++row)
        sum += m_filterReceiptItemViewModel.data(m_filterReceiptItemViewModel.index(row, 0), role).toInt();
    return sum;
}

int PaymentPage::bonusPart()
{
    return m_paymentTypeViewModel.getBonusCount();
}

void PaymentPage::setPaymentBonuses(int value)
{
    m_paymentBonuses = value;
    Q_EMIT paymentBonusesChanged();
}

void PaymentPage::caclPaymentBonuses()
{
    // Any computation started earlier no longer applies, whether it ends before or after this one.
    const quint64 request = ++m_bonusRequest;
    const QString clientUuid = m_env->order.value().client_uuid;
    if (clientUuid.isEmpty()) {
        setPaymentBonuses(0);
        return;
    }
    if (bonusPart() != 0 && !m_env->pointConfig.value().enable_bonus_replenishment_when_bonus_payment) {
        setPaymentBonuses(0);
        return;
    }
    // The item rows live on this thread: their sum is taken before the pool work.
    const int amount = shownItemsTotal();
    LogicService *logic = m_logicService;
    MathCoreService *mathCore = m_mathCoreService;
    QFuture<int> bonuses = AsyncSQLQuery::offGuiThread([logic, mathCore, clientUuid, amount]() -> int {
        const Client client = logic->client(clientUuid).client().result();
        if (!client.isValid())
            return 0;
        const Discount discount = logic->discount(client.discount_id).discount().result();
        if (!discount.isValid() || discount.type != kClientBonus)
            return 0;
        DiscountStep step;
        if (discount.is_steps)
            step = logic->discountStep(0).discountStepByAmount(discount.id, client.total_spent).result();
        return mathCore->calculateBonusesForClient(discount, step, amount);
    });
    AsyncSQLQuery::applyOnGuiThread(this, bonuses, [request](PaymentPage *page, int value) {
        if (request == page->m_bonusRequest)
            page->setPaymentBonuses(value);
    });
}

QString PaymentPage::checkIsPaid(const QString &uuid)
{
    try {
        QList<Receipt> receipts;
        if (!uuid.isEmpty()) {
            const QList<Receipt> found = AsyncSQLQuery::selectHere<Receipt>(kReceiptByUuid, {uuid});
            if (found.isEmpty() || !found.first().isValid())
                return tr("Чек не найден");
            receipts << found.first();
        } else {
            receipts = AsyncSQLQuery::selectHere<Receipt>(kOrderReceipts, {m_env->order.value().uuid, Receipt::TYPE_FULL});
        }
        for (const Receipt &receipt : std::as_const(receipts)) {
            if (receipt.is_paid)
                return tr("Присутствует оплаченный чек");
            if (receipt.is_printed)
                return tr("Присутствует распечатанный чек");
        }
        return QString();
    } catch (const AppException &e) {
        // Paying on a receipt that could not be read is refused, with the reason.
        AsyncSQLQuery::logFailure(e, ZT_FILE, "checkIsPaid", __LINE__);
        return e.message();
    }
}
