#include "DiscountActions.h"

#include "Pages.h"
#include "core/Money.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "flows/DiscountFlowWork.h"
#include "pages/menupage/MenuPage.h"
#include "queries/ReceiptItemLogic.h"
#include "services/logic/LogicService.h"

#include <cmath>

namespace {
const QString kEditOrder = QStringLiteral("edit_order");

// The main status dialog shows what a failed chain carried, unless the user declined.
void showOn(QObject *root, const std::exception_ptr &error)
{
    const IAction::Failure failure = IAction::describe(error);
    if (!failure.declined)
        IAction::showNotice(root, failure.title, failure.text, true);
}

// Typed roubles with a comma or a point; what is not a number counts as 0.
double typedNumber(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Typed roubles read as every money field reads them; what is no sum counts as 0.
qint64 kopecks(const QString &text)
{
    return qMax<qint64>(0, Money::fromText(text));
}
} // namespace

DiscountAction::DiscountAction(const QString &dialogName, AppCore *core, const AppEnv *env, const Pages &pages,
                               const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root), m_menuPage(pages.menuPage)
{
    m_menuPageItem = findItem(root, QStringLiteral("menupage"));
    m_dialog = findItem(m_menuPageItem, dialogName);
    if (m_dialog)
        connect(m_dialog, SIGNAL(rejected()), this, SLOT(reject()));
}

VoidFuture DiscountAction::run()
{
    const VoidFuture answer = m_done.start();
    // The action lives until its completion finishes, which only these steps do.
    QFuture<QVariantMap> read =
        checkEditOrder(QString()).then([this]() { return readOffGui(); });
    const Completion finished = m_done;
    settleValue<QVariantMap>(
        read, [this](const QVariantMap &values) { onGui(this, [this, values]() { dialogReady(values); }); },
        [this](std::exception_ptr error) { end(error); }, [finished]() { finished.finish(); });
    return answer;
}

void DiscountAction::dialogReady(const QVariantMap &read)
{
    if (!m_dialog) {
        end(std::make_exception_ptr(TextException(tr("Внутренная ошибка приложения"), tr("Нет окна скидки"))));
        return;
    }
    for (const auto &[name, value] : fill(read))
        m_dialog->setProperty(name.constData(), value);
    m_opened = true;
    invokeQueued(m_dialog, "open");
}

void DiscountAction::apply(const QString &flow, const QJsonObject &request)
{
    if (!waitingForApply())
        return;
    m_applying = true;
    const QPointer<DiscountAction> self(this);
    // The right's answer comes on the GUI thread (at once, or from the PIN dialog);
    // the action may have been cancelled and deleted by then.
    settleChain<void>(
        askRight(kEditOrder),
        [self, flow, request]() {
            if (!self || self->m_done.isFinished())
                return;
            QPointer<QObject> dialog(self->m_dialog);
            QObject *mainRoot = self->root;
            const Completion done = self->m_done;
            settleChain<FlowResult>(
                self->dispatch(flow, request),
                [dialog, done]() {
                    invokeQueued(dialog.data(), "close");
                    done.finish();
                },
                [mainRoot, done](std::exception_ptr error) {
                    showOn(mainRoot, error);
                    done.finish();
                },
                [done]() { done.finish(); });
        },
        [self](std::exception_ptr error) {
            if (!self)
                return;
            // Not granted: the dialog stays open and a new Apply asks again.
            self->m_applying = false;
            self->showFailure(error);
        },
        [self]() {
            if (self)
                self->m_applying = false;
        });
}

void DiscountAction::end(const std::exception_ptr &error)
{
    showFailure(error);
    m_done.finish();
}

void DiscountAction::reject()
{
    // The dialog is shared: only its cancel after this action opened it counts.
    if (!m_opened || sender() != m_dialog)
        return;
    m_done.finish();
}

ReadyDiscountReceiptAction::ReadyDiscountReceiptAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                       const Pages &pages, const PageServices &services, QObject *root)
    : DiscountAction(QStringLiteral("menupage.discount_ready_dialog"), core, env, pages, services, root)
{
    Q_UNUSED(args)
    if (m_dialog)
        connect(m_dialog, SIGNAL(applyDiscount(int)), this, SLOT(discountAccepted(int)));
}

DiscountAction::Fill ReadyDiscountReceiptAction::fill(const QVariantMap &) const
{
    QObject *model = m_menuPage ? m_menuPage->discountReceiptViewModel() : nullptr;
    return {{"model", QVariant::fromValue(model)},
            {"discount", m_menuPage ? m_menuPage->totalDiscount() : 0},
            {"units", 1},
            {"currentPrice", m_menuPage ? m_menuPage->totalAmount() : 0}};
}

void ReadyDiscountReceiptAction::discountAccepted(int discountId)
{
    if (sender() != m_dialog || !waitingForApply())
        return;
    if (discountId == 0) {
        showErrorDialog(tr("Не выбрана скидка"), tr("Выберите скидку"));
        m_done.finish();
        return;
    }
    apply(QStringLiteral("change_discount_receipt"), {{QStringLiteral("id"), discountId}});
}

ReadyDiscountItemAction::ReadyDiscountItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                 const Pages &pages, const PageServices &services, QObject *root)
    : DiscountAction(QStringLiteral("menupage.discount_ready_dialog"), core, env, pages, services, root),
      m_itemUuid(args.value(QStringLiteral("receipt_item_uuid")).toString())
{
    if (m_dialog)
        connect(m_dialog, SIGNAL(applyDiscount(int)), this, SLOT(discountAccepted(int)));
}

QVariantMap ReadyDiscountItemAction::readOffGui() const
{
    // On the pool thread the read answers in place.
    const ReceiptItem item = logic->receiptItem(m_itemUuid).item().result();
    if (item.uuid.isEmpty())
        throw TextException(tr("Позиция не найдена"), QString());
    // The dialog previews what the flow takes: a sum from every like line the
    // discount goes to, so the shown line's whole amount and the sum per unit.
    DiscountFlowWork::Target target;
    target.item = item;
    target.menu = logic->menu(item.menu_id).menu().result();
    target.nomenclature = logic->menu(target.menu.id).nomenclature().result();
    const QList<ReceiptItem> lines = DiscountFlowWork::itemDiscountLines(env, logic, orderUuid, target);
    qint64 total = 0;
    for (const ReceiptItem &line : lines)
        total += line.total;
    return {{QStringLiteral("total"), total}, {QStringLiteral("units"), qMax(1, int(lines.size()))}};
}

DiscountAction::Fill ReadyDiscountItemAction::fill(const QVariantMap &read) const
{
    QObject *model = m_menuPage ? m_menuPage->discountReceiptItemViewModel() : nullptr;
    return {{"model", QVariant::fromValue(model)},
            {"discount", 0},
            {"units", read.value(QStringLiteral("units")).toInt()},
            {"currentPrice", read.value(QStringLiteral("total")).toInt()}};
}

void ReadyDiscountItemAction::discountAccepted(int discountId)
{
    if (sender() != m_dialog || !waitingForApply())
        return;
    if (discountId == 0) {
        showErrorDialog(tr("Не выбрана скидка"), tr("Выберите скидку"));
        m_done.finish();
        return;
    }
    apply(QStringLiteral("change_discount_receipt_item"),
          {{QStringLiteral("id"), discountId}, {QStringLiteral("uuid"), m_itemUuid}});
}

namespace {
const char kNumpadDialog[] = "menupage.discount_numpad_dialog";
}

QJsonObject FreeDiscountReceiptAction::typed(const QString &cash, bool isPercent)
{
    // A percent is whole, cut toward zero; roubles become whole kopecks.
    if (isPercent)
        return {{QStringLiteral("type"), QStringLiteral("percent")},
                {QStringLiteral("value"), static_cast<qint64>(std::trunc(typedNumber(cash)))}};
    return {{QStringLiteral("type"), QStringLiteral("cash")}, {QStringLiteral("value"), kopecks(cash)}};
}

FreeDiscountReceiptAction::FreeDiscountReceiptAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                     const Pages &pages, const PageServices &services, QObject *root)
    : DiscountAction(QLatin1String(kNumpadDialog), core, env, pages, services, root)
{
    Q_UNUSED(args)
    if (m_dialog)
        connect(m_dialog, SIGNAL(accepted()), this, SLOT(discountAccepted()));
}

DiscountAction::Fill FreeDiscountReceiptAction::fill(const QVariantMap &) const
{
    return {{"type", QStringLiteral("free_discount")},
            {"discount", m_menuPage ? m_menuPage->totalDiscount() : 0},
            {"title", tr("Свободная скидка")},
            {"currentPrice", m_menuPage ? m_menuPage->totalAmount() : 0},
            {"isOnlyPriceInput", false}};
}

void FreeDiscountReceiptAction::discountAccepted()
{
    if (sender() != m_dialog || !waitingForApply())
        return;
    apply(QStringLiteral("change_free_discount_receipt"),
          typed(m_dialog->property("cash").toString(), m_dialog->property("isPercent").toBool()));
}

FreeDiscountItemAction::FreeDiscountItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                               const Pages &pages, const PageServices &services, QObject *root)
    : DiscountAction(QLatin1String(kNumpadDialog), core, env, pages, services, root),
      m_menuPrice(args.value(QStringLiteral("menuPrice")).toInt()),
      m_itemUuid(args.value(QStringLiteral("itemUuid")).toString())
{
    if (m_dialog)
        connect(m_dialog, SIGNAL(accepted()), this, SLOT(discountAccepted()));
}

DiscountAction::Fill FreeDiscountItemAction::fill(const QVariantMap &) const
{
    return {{"type", QStringLiteral("free_discount")}, {"discount", 0},
            {"title", tr("Свободная скидка")},         {"currentPrice", m_menuPrice},
            {"receiptItemUuid", m_itemUuid},           {"isOnlyPriceInput", false}};
}

void FreeDiscountItemAction::discountAccepted()
{
    if (sender() != m_dialog || !waitingForApply())
        return;
    QJsonObject request =
        FreeDiscountReceiptAction::typed(m_dialog->property("cash").toString(), m_dialog->property("isPercent").toBool());
    request.insert(QStringLiteral("uuid"), m_itemUuid);
    apply(QStringLiteral("change_free_discount_receipt_item"), request);
}

FreePriceItemAction::FreePriceItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                         const PageServices &services, QObject *root)
    : DiscountAction(QLatin1String(kNumpadDialog), core, env, pages, services, root),
      m_menuPrice(args.value(QStringLiteral("menuPrice")).toInt()),
      m_minimumPrice(args.value(QStringLiteral("minimumPrice")).toInt()),
      m_itemUuid(args.value(QStringLiteral("itemUuid")).toString())
{
    if (m_dialog)
        connect(m_dialog, SIGNAL(accepted()), this, SLOT(discountAccepted()));
}

DiscountAction::Fill FreePriceItemAction::fill(const QVariantMap &) const
{
    return {{"type", QStringLiteral("free_price")},
            {"footerPrice", m_minimumPrice},
            {"currentPrice", m_menuPrice},
            {"discount", 0},
            {"title", tr("Свободная цена")},
            {"footerText", tr("Минимальная цена")},
            {"receiptItemUuid", m_itemUuid},
            {"isOnlyPriceInput", true}};
}

void FreePriceItemAction::discountAccepted()
{
    if (sender() != m_dialog || !waitingForApply())
        return;
    // Always roubles here: the dialog hides its percent toggle in this mode.
    apply(QStringLiteral("change_free_price_item"),
          {{QStringLiteral("uuid"), m_itemUuid}, {QStringLiteral("value"), kopecks(m_dialog->property("cash").toString())}});
}

CancelDiscountReceiptAction::CancelDiscountReceiptAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                         const Pages &pages, const PageServices &services,
                                                         QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root)
{
    Q_UNUSED(args)
    Q_UNUSED(pages)
    m_menuPageItem = findItem(root, QStringLiteral("menupage"));
}

VoidFuture CancelDiscountReceiptAction::run()
{
    const VoidFuture answer = m_done.start();
    const Completion finished = m_done;
    QPointer<QObject> page(m_menuPageItem);
    QObject *mainRoot = root;
    // Every outcome gives the page back, also one that ends before it was locked.
    auto failed = [page, mainRoot, finished](std::exception_ptr error) {
        setOnGui(page.data(), "enabled", true);
        showOn(mainRoot, error);
        finished.finish();
    };
    auto canceled = [page, finished]() {
        setOnGui(page.data(), "enabled", true);
        finished.finish();
    };
    settleChain<void>(
        checkEditOrder(QString()),
        [this, page, finished, failed, canceled]() {
            // Alive: only this chain finishes the action.
            onGui(this, [this, page, finished, failed, canceled]() {
                if (page)
                    page->setProperty("enabled", false);
                settleChain<FlowResult>(
                    dispatch(QStringLiteral("undo_discount_receipt"), QJsonObject()),
                    [page, finished]() {
                        setOnGui(page.data(), "enabled", true);
                        finished.finish();
                    },
                    failed, canceled);
            });
        },
        failed, canceled);
    return answer;
}
