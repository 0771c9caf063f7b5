#include "RemoveOrderMenuAction.h"

#include "GuiSteps.h"
#include "Pages.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "pages/menupage/MenuPage.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"

namespace {

// The menu page's dialogs are looked up under the page.
QObject *dialogsOf(QObject *root)
{
    QObject *page = IAction::findItem(root, QStringLiteral("menupage"));
    return page ? page : root;
}

} // namespace

RemoveOrderMenuAction::RemoveOrderMenuAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                             const Pages &pages, const PageServices &services, QObject *root)
    : OrderRemoval(env->order.value().uuid, args.value(QStringLiteral("order_uuid")).toString(), core, env,
                   services, root, findItem(root, QStringLiteral("menupage")),
                   findItem(dialogsOf(root), QStringLiteral("menupage.status_dialog")),
                   findItem(dialogsOf(root), QStringLiteral("menupage.cause_dialog"))),
      m_menuPageController(pages.menuPage)
{
}

RemoveOrderMenuAction::~RemoveOrderMenuAction() = default;

VoidFuture RemoveOrderMenuAction::run()
{
    const VoidFuture answer = m_done.start();
    if (!m_menuPageController || m_removedUuid.isEmpty()) {
        fail(std::make_exception_ptr(
            TextException(tr("Внутренная ошибка приложения"), tr("Не найден заказ для удаления"))));
        return answer;
    }
    // The button follows a right that lets some users by without their PIN: the right is asked here.
    VoidFuture checked = askRight(QStringLiteral("remove_order"), m_removedUuid)
                             .then([this]() { return checkEditOrder(QString()); })
                             .unwrap();
    settleChain<void>(
        checked,
        [this]() {
            onGui(this, [this]() {
                removeOrAskClearing(m_menuPageController->receiptItemViewModel()->rowCount() > 0);
            });
        },
        [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
    return answer;
}

void RemoveOrderMenuAction::noClearingQuestion()
{
    fail(std::make_exception_ptr(
        TextException(tr("Внутренная ошибка приложения"), tr("Нет окна подтверждения очистки"))));
}

void RemoveOrderMenuAction::clearOrderClicked()
{
    // A kitchen that has none of the lines yet needs no reason for their removal.
    clearAsking(!m_menuPageController->showInWork());
}

void RemoveOrderMenuAction::removeOrder()
{
    // Read before the removal changes the list.
    OrderViewModel *orders = m_menuPageController->orderViewModel();
    const int count = orders ? orders->rowCount() : 0;
    const QString next = orders ? orders->nextUuid(orders->currentIndex()) : QString();
    QFuture<FlowResult> removed =
        dispatch(QStringLiteral("remove_order"), {{QStringLiteral("uuid"), m_removedUuid}})
            .then(GuiSteps::guiContext(), [this, count, next](FlowResult) {
                setOnGui(m_page, "enabled", true);
                // No neighbour to show: the page is left instead of selecting nothing.
                if (count <= 1 || next.isEmpty()) {
                    invokeQueued(m_page, "ordersEnded");
                    return QtFuture::makeReadyFuture(FlowResult());
                }
                return dispatch(QStringLiteral("select_order"), {{QStringLiteral("uuid"), next}});
            })
            .unwrap();
    settleChain<FlowResult>(
        removed, [this]() { end(); }, [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
}
