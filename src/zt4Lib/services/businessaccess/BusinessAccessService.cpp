#include "BusinessAccessService.h"

#include "queries/InterruptedSales.h"

#include "db/AsyncSQLQuery.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "flows/ShiftFlowWork.h"
#include "records/Client.h"
#include "records/Receipt.h"
#include "records/StatusWords.h"
#include "services/logic/LogicService.h"

#include <QHash>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QStringList>

namespace {

const qint64 kShiftSeconds = 86400;

const QString kModeNone = QStringLiteral("none");
const QString kModeBasic = QStringLiteral("basic");
const QString kModeStrict = QStringLiteral("strict");

// A JSON argument may arrive as a JSON object or as a variant map (from QML).
QJsonObject jsonArgument(const QVariant &argument)
{
    if (argument.metaType() == QMetaType::fromType<QJsonObject>())
        return argument.toJsonObject();
    if (argument.canConvert<QVariantMap>())
        return QJsonObject::fromVariantMap(argument.toMap());
    return {};
}

} // namespace

BusinessAccessService::BusinessAccessService(AppEnv *env, LogicService *logic, QObject *parent)
    : IService(parent), m_env(env), m_logic(logic)
{
    // Creating a client has no name: it is asked for by number only.
    m_actions = {
        {QStringLiteral("open_shift"), OpenShift},
        {QStringLiteral("close_shift"), CloseShift},
        {QStringLiteral("create_transaction"), CreateTransaction},
        {QStringLiteral("open_personal_shift"), OpenPersonalShift},
        {QStringLiteral("close_personal_shift"), ClosePersonalShift},
        {QStringLiteral("remove_order"), RemoveOrder},
        {QStringLiteral("edit_order"), EditOrder},
        {QStringLiteral("printed_predcheck"), PrintPredcheck},
        {QStringLiteral("edit_after_correction"), EditAfterCorrection},
        {QStringLiteral("create_order"), CreateOrder},
        {QStringLiteral("pay_order"), PayOrder},
        {QStringLiteral("undo_discount_receipt"), UndoDiscountReceipt},
        {QStringLiteral("undo_discount_item"), UndoDiscountItem},
    };
}

void BusinessAccessService::run()
{
}

void BusinessAccessService::stop()
{
}

void BusinessAccessService::announceInterruptedSales()
{
    QPointer<BusinessAccessService> guard(this);
    // No continuation context: one whose object is gone asserts in Qt 6.4; the guard is read on its thread.
    (void)PoolWork::run(QThreadPool::globalInstance(), [guard] {
        QList<QString> numbers;
        try {
            numbers = InterruptedSales::orderNumbers(QString()).result();
        } catch (const AppException &e) {
            ZT_LOG(QStringLiteral("interrupted sales not read: %1 %2").arg(e.message(), e.description()),
                   "announceInterruptedSales", Logger::Warning);
            return;
        }
        QCoreApplication *app = QCoreApplication::instance();
        if (numbers.isEmpty() || !app)
            return;
        QMetaObject::invokeMethod(app, [guard, numbers] {
            if (!guard)
                return;
            for (const QString &number : numbers) {
                ZT_LOG(QStringLiteral("order %1: sale cut short").arg(number), "announceInterruptedSales",
                       Logger::Warning);
                Q_EMIT guard->push(
                    PushType::Attention,
                    tr("Оплата заказа №%1 прервана. Оплатите заказ снова, чтобы её завершить").arg(number), true);
            }
        });
    });
}

AccessResult BusinessAccessService::can(Action action, const QVariant &argument) const
{
    ZT_SCOPE("BusinessAccessService::can");
    switch (action) {
    case OpenShift:
        return isCanOpenShift();
    case CloseShift:
        return isCanCloseShift();
    case CreateTransaction: {
        const QJsonObject json = jsonArgument(argument);
        return isCanCreateTransaction(json.value(QStringLiteral("processed_at")).toInteger(),
                                      json.value(QStringLiteral("is_fiscal")).toBool());
    }
    case OpenPersonalShift:
        return isCanOpenPersonalShift();
    case ClosePersonalShift:
        return isCanClosePersonalShift();
    case RemoveOrder:
        return isCanRemoveOrder(argument.toString());
    case EditOrder:
        return isCanEditOrder(argument.toString());
    case PrintPredcheck:
        return isCanPrintPredcheck(argument.toString());
    case EditAfterCorrection:
        return isCanEditAfterCorrection(argument.toString());
    case CreateOrder:
        return isCanCreateOrder();
    case PayOrder:
        return isCanPayOrder();
    case CreateClient:
        return isCanCreateClient(jsonArgument(argument));
    case UndoDiscountReceipt:
        return isCanDiscountReceipt();
    case UndoDiscountItem:
        return isCanDiscountItem(argument.toString());
    }
    ZT_LOG(QStringLiteral("unknown action %1").arg(static_cast<int>(action)), "BusinessAccessService::can",
           Logger::Critical);
    return AccessResult::refuse(tr("Неизвестное действие"));
}

AccessResult BusinessAccessService::canByName(const QString &name) const
{
    const auto found = m_actions.constFind(name);
    if (found == m_actions.cend()) {
        // Not the open-shift rule: a misspelt name must not be allowed by accident.
        ZT_LOG(QStringLiteral("unknown action %1").arg(name), "BusinessAccessService::can", Logger::Critical);
        return AccessResult::refuse(tr("Неизвестное действие"));
    }
    try {
        return can(found.value(), QVariant());
    } catch (const AppException &e) {
        ZT_LOG(QStringLiteral("%1 failed: \"%2\" \"%3\"").arg(name, e.message(), e.description()),
               "BusinessAccessService::can", Logger::Warning);
        return AccessResult::refuse(e.message());
    }
}

void BusinessAccessService::can(const QString &name, const QJSValue &callback) const
{
    // The rules read the database: they run on the pool, and the answer comes
    // back to the GUI thread, which never waits for them. The callback stays
    // here: a script value is copied and released only on the GUI thread.
    auto *self = const_cast<BusinessAccessService *>(this);
    const quint64 id = ++m_lastCallback;
    m_callbacks.insert(id, callback);
    const QFuture<AccessResult> result =
        AsyncSQLQuery::offGuiThread([self, name] { return self->canByName(name); });
    AsyncSQLQuery::applyOnGuiThread(self, result, [id](BusinessAccessService *service, const AccessResult &answer) {
        QJSValue call = service->m_callbacks.take(id);
        if (call.isCallable())
            call.call({answer.allowed ? QJSValue(false) : QJSValue(answer.message)});
    });
}

bool BusinessAccessService::accessTo(const QString &name) const
{
    return canByName(name).allowed;
}

Order BusinessAccessService::orderUnderTest(const QString &orderUuid) const
{
    Order order = m_env->order.value();
    if (!orderUuid.isEmpty() && orderUuid != order.uuid)
        order = m_logic->order(orderUuid).order().result();
    return order;
}

AccessResult BusinessAccessService::isCanOpenShift() const
{
    ZT_SCOPE("BusinessAccessService::isCanOpenShift");
    if (!m_env->terminalConfig.value().is_master)
        return AccessResult::refuse(tr("Открывать смену можно только на главном терминале"));
    if (m_env->generalShift.value().isOpened())
        return AccessResult::refuse(tr("Общая смена уже открыта"));
    return AccessResult::allow();
}

AccessResult BusinessAccessService::isCanCloseShift() const
{
    ZT_SCOPE("BusinessAccessService::isCanCloseShift");
    if (!m_env->terminalConfig.value().is_master)
        return AccessResult::refuse(tr("Закрывать смену можно только на главном терминале"));
    const ShiftLogic shift = m_logic->shift(QString());
    // An order whose sale was cut short is named as such: paying it again finishes it.
    const QList<QString> interrupted = InterruptedSales::orderNumbers(m_env->generalShift.value().uuid).result();
    const auto named = [&interrupted](const QList<QString> &numbers) {
        QStringList texts;
        for (const QString &number : numbers)
            texts << (interrupted.contains(number) ? tr("%1 (оплата прервана)").arg(number) : number);
        return texts.join(QStringLiteral(", "));
    };
    const QList<QString> unpaidReceipts = shift.numberOrdersWithUnpaidReceipt().result();
    if (!unpaidReceipts.isEmpty())
        return AccessResult::refuse(QStringLiteral("Не оплачены чеки в заказах: %1").arg(named(unpaidReceipts)));
    const QList<QString> unpaidOrders = shift.numberUnpaidOrders().result();
    if (!unpaidOrders.isEmpty())
        return AccessResult::refuse(QStringLiteral("Не закрыты заказы: %1").arg(named(unpaidOrders)));
    return AccessResult::allow();
}

AccessResult BusinessAccessService::isCanCreateTransaction(qint64 processedAt, bool isFiscal) const
{
    ZT_SCOPE("BusinessAccessService::isCanCreateTransaction");
    // A non-fiscal transaction may be recorded on any terminal.
    if (isFiscal && !m_env->terminalConfig.value().is_master)
        return AccessResult::refuse(tr("Проводить фискальные транзакции можно только на главном терминале"));
    const Shift general = m_env->generalShift.value();
    if (!general.isOpened())
        return AccessResult::refuse(tr("Общая смена еще не открыта"));
    if (general.created_at <= processedAt && processedAt <= general.created_at + kShiftSeconds)
        return AccessResult::allow();
    return AccessResult::refuse(tr("Смена превысила 24 часа. Транзакция невозможна."));
}

AccessResult BusinessAccessService::isCanOpenPersonalShift() const
{
    ZT_SCOPE("BusinessAccessService::isCanOpenPersonalShift");
    if (!m_env->generalShift.value().isOpened())
        return AccessResult::refuse(tr("Общая смена еще не открыта"));
    if (m_env->personalShift.value().isOpened())
        return AccessResult::refuse(tr("Личная смена уже открыта"));
    return AccessResult::allow();
}

AccessResult BusinessAccessService::isCanClosePersonalShift() const
{
    ZT_SCOPE("BusinessAccessService::isCanClosePersonalShift");
    if (m_env->personalShift.value().isOpened())
        return AccessResult::allow();
    return AccessResult::refuse(tr("Личная смена еще не открыта"));
}

namespace {

// A paid receipt stops an edit before a printed one does, receipt by receipt.
QString paidOrPrintedReceipt(const QList<Receipt> &receipts)
{
    for (const Receipt &receipt : receipts) {
        if (receipt.is_paid)
            return BusinessAccessService::tr("Заказ частично оплачен");
        if (receipt.is_printed)
            return BusinessAccessService::tr("В заказе чек ожидает подтверждения");
    }
    return {};
}

} // namespace

AccessResult BusinessAccessService::isCanRemoveOrder(const QString &orderUuid) const
{
    ZT_SCOPE("BusinessAccessService::isCanRemoveOrder");
    if (m_env->generalShift.value().closed_at != 0)
        return AccessResult::refuse(tr("Смена закрыта"));
    const OrderLogic logic = m_logic->order(orderUuid);
    const Order order = logic.order().result();
    if (order.uuid.isEmpty())
        return AccessResult::refuse(tr("Невалидный заказ"));
    if (order.is_paid)
        return AccessResult::refuse(tr("Заказ оплачен"));
    if (!logic.items(Receipt::TYPE_FULL).result().isEmpty())
        return AccessResult::refuse(tr("Сначала удалите позиции из заказа"));
    const QString receiptReason = paidOrPrintedReceipt(logic.receipts(Receipt::TYPE_FULL).result());
    if (!receiptReason.isEmpty())
        return AccessResult::refuse(receiptReason);
    return AccessResult::allow();
}

AccessResult BusinessAccessService::isCanEditOrder(const QString &orderUuid) const
{
    ZT_SCOPE("BusinessAccessService::isCanEditOrder");
    if (m_env->generalShift.value().closed_at != 0)
        return AccessResult::refuse(tr("Смена закрыта"));
    const Order order = orderUnderTest(orderUuid);
    if (order.is_paid)
        return AccessResult::refuse(tr("Заказ оплачен"));
    const QString receiptReason =
        paidOrPrintedReceipt(m_logic->order(order.uuid).receipts(Receipt::TYPE_FULL).result());
    if (!receiptReason.isEmpty())
        return AccessResult::refuse(receiptReason);
    return AccessResult::allow();
}

AccessResult BusinessAccessService::isCanPrintPredcheck(const QString &orderUuid) const
{
    ZT_SCOPE("BusinessAccessService::isCanPrintPredcheck");
    if (orderUnderTest(orderUuid).is_printed_predcheck)
        return AccessResult::refuse(tr("Предчек распечатан"));
    return AccessResult::allow();
}

AccessResult BusinessAccessService::isCanEditAfterCorrection(const QString &orderUuid) const
{
    ZT_SCOPE("BusinessAccessService::isCanEditAfterCorrection");
    const Order order = orderUnderTest(orderUuid);
    const QList<Receipt> receipts = m_logic->order(order.uuid).receipts(Receipt::TYPE_FULL).result();
    for (const Receipt &receipt : receipts) {
        if (receipt.waiting_correction && !receipt.is_paid)
            return AccessResult::refuse(tr("В заказе чек ожидает коррекции"));
    }
    return AccessResult::allow();
}

AccessResult BusinessAccessService::isCanCreateOrder() const
{
    ZT_SCOPE("BusinessAccessService::isCanCreateOrder");
    const Shift general = m_env->generalShift.value();
    if (general.closed_at != 0)
        return AccessResult::refuse(tr("Смена закрыта"));
    if (!general.isOpened())
        return AccessResult::refuse(tr("Общая смена еще не открыта"));
    // Two terminals that opened a shift each while apart: the later shift takes
    // no new orders until it is closed, and the point goes on in the earlier.
    const Shift earliest = m_logic->shift(QString())
                               .openGenerals(general.created_at - kShiftSeconds)
                               .result()
                               .value(0);
    if (!earliest.uuid.isEmpty() && earliest.uuid != general.uuid && earliest.created_at <= general.created_at)
        return AccessResult::refuse(ShiftFlowWork::twoOpenGenerals(earliest, general));
    return AccessResult::allow();
}

AccessResult BusinessAccessService::isCanPayOrder() const
{
    ZT_SCOPE("BusinessAccessService::isCanPayOrder");
    const OrderLogic logic = m_logic->order(m_env->order.value().uuid);
    const QList<Receipt> receipts = logic.receipts(Receipt::TYPE_FULL).result();
    const QList<ReceiptItem> items = logic.items(Receipt::TYPE_FULL).result();
    QString mode = m_env->pointConfig.value().check_markcode_mode;
    // No point row yet reads as a row without the key.
    if (mode.isEmpty())
        mode = kModeBasic;

    QHash<QString, bool> paidByReceipt;
    for (const Receipt &receipt : receipts)
        paidByReceipt.insert(receipt.uuid, receipt.is_paid);

    // Distinct reasons, in the order they were first met.
    QStringList reasons;
    bool markingFailed = false;
    for (const ReceiptItem &item : items) {
        const auto paid = paidByReceipt.constFind(item.receipt_uuid);
        if (paid == paidByReceipt.cend() || paid.value())
            continue;
        const MarkcodeResult result = isSeccuseMarkcode(item, mode);
        if (!result.passed && !result.message.isEmpty()) {
            markingFailed = true;
            if (!reasons.contains(result.message))
                reasons << result.message;
        }
    }

    for (const Receipt &receipt : receipts) {
        if (receipt.deleted_at == 0 && !receipt.is_paid) {
            if (!markingFailed)
                return AccessResult::allow();
            return AccessResult::refuse(tr("Маркировка не прошла проверку: ") + reasons.join(QStringLiteral(", ")));
        }
    }
    return AccessResult::refuse(tr("Заказ уже оплачен!"));
}

MarkcodeResult BusinessAccessService::isSeccuseMarkcode(const ReceiptItem &item, const QString &mode) const
{
    namespace Rr = ReceiptItemRrStatus;
    namespace Lm = ReceiptItemLmchzStatus;
    namespace Oism = ReceiptItemOismStatus;

    const MarkcodeResult passed{true, QString()};
    const MarkcodeResult blocked{false, tr("есть заблокированные товары")};
    const MarkcodeResult failed{false, tr("есть товары не прошедшие проверку")};
    const MarkcodeResult unknown{false, tr("неизвестный статус")};

    if (item.markcode.isEmpty() || mode == kModeNone)
        return passed;
    const QString &rr = item.rr_status;
    const QString &lm = item.lmchz_status;
    const QString &oism = item.oism_status;
    if (rr == Rr::BLOCKED_STATUS)
        return blocked;
    if (rr == Rr::PENDING_STATUS || lm == Lm::PENDING_STATUS || oism == Oism::PENDING_STATUS)
        return {false, tr("есть товары ожидающие проверку")};

    if (mode == kModeBasic) {
        if (rr == Rr::ERROR_STATUS && lm == Lm::CANCEL_STATUS && oism == Oism::SUCCESS_STATUS)
            return failed;
        return passed;
    }
    if (mode != kModeStrict)
        return unknown;

    // Exactly one of the online check and the local module succeeded, the
    // other was cancelled (or, online, failed); the register has the last word.
    const bool onlineOnly = rr == Rr::SUCCESS_STATUS && lm == Lm::CANCEL_STATUS;
    const bool localOnly = (rr == Rr::ERROR_STATUS || rr == Rr::CANCEL_STATUS) && lm == Lm::SUCCESS_STATUS;
    if (onlineOnly || localOnly) {
        if (oism == Oism::SUCCESS_STATUS)
            return passed;
        if (oism == Oism::DECISION_STATUS)
            return blocked;
        return unknown;
    }
    if (rr == Rr::ERROR_STATUS && lm == Lm::CANCEL_STATUS && oism == Oism::SUCCESS_STATUS)
        return failed;
    if (rr == Rr::CANCEL_STATUS
        && (lm == Lm::BLOCKED_STATUS || lm == Lm::ERROR_STATUS || lm == Lm::CANCEL_STATUS))
        return failed;
    return unknown;
}

AccessResult BusinessAccessService::isCanCreateClient(const QJsonObject &client) const
{
    ZT_SCOPE("BusinessAccessService::isCanCreateClient");
    const QString firstName = client.value(QStringLiteral("firstName")).toString();
    const QString lastName = client.value(QStringLiteral("lastName")).toString();
    const QString phone = client.value(QStringLiteral("phone")).toString();
    const QString email = client.value(QStringLiteral("email")).toString();
    const QString cardNumber = client.value(QStringLiteral("cardNumber")).toString();
    const QString bornDate = client.value(QStringLiteral("bornDate")).toString();
    const QString uuid = client.value(QStringLiteral("uuid")).toString();

    const QList<Client> clients = m_logic->client(QString()).clients().result();
    for (const Client &other : clients) {
        // The client being saved again does not collide with itself.
        if (other.uuid == uuid)
            continue;
        QString message;
        if (other.firstname == firstName && other.lastname == lastName && other.date_birth == bornDate)
            message += tr("Данный клиент зарегистрирован.") + QLatin1Char('\n');
        if (other.phone_number == phone)
            message += tr("Данный номер телефона занят.") + QLatin1Char('\n');
        if (!other.email.isEmpty() && other.email == email)
            message += tr("Данный email занят.") + QLatin1Char('\n');
        if (!other.card_number.isEmpty() && other.card_number == cardNumber)
            message += tr("Данный номер карты занят.") + QLatin1Char('\n');
        if (!message.isEmpty())
            return AccessResult::refuse(message);
    }
    return AccessResult::allow();
}

AccessResult BusinessAccessService::isCanDiscountReceipt() const
{
    const QList<Receipt> receipts = m_logic->order(m_env->order.value().uuid).receipts(Receipt::TYPE_FULL).result();
    for (const Receipt &receipt : receipts) {
        if (receipt.discount_base_percent == 0 && receipt.discount_base_sum == 0 && receipt.deleted_at == 0)
            return AccessResult::refuse(tr("Скидка отсутствует"));
    }
    return AccessResult::allow();
}

AccessResult BusinessAccessService::isCanDiscountItem(const QString &itemUuid) const
{
    const ReceiptItem item = m_logic->receiptItem(itemUuid).item().result();
    if (item.uuid.isEmpty())
        return AccessResult::refuse(tr("Невалидная позиция"));
    if (item.discount_amount != 0)
        return AccessResult::allow();
    return AccessResult::refuse(tr("Скидка отсутствует"));
}
