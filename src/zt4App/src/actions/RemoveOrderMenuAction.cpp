#include "RemoveOrderMenuAction.h"

#include "GuiSteps.h"
#include "Pages.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "pages/menupage/MenuPage.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"

RemoveOrderMenuAction::RemoveOrderMenuAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                             const Pages &pages, const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      m_removedUuid(args.value(QStringLiteral("order_uuid")).toString()),
      m_menuPageController(pages.menuPage),
      m_menuPage(findItem(root, QStringLiteral("menupage"))),
      m_clearingQuestion(findItem(m_menuPage ? m_menuPage : root, QStringLiteral("menupage.status_dialog"))),
      m_causeQuestion(findItem(m_menuPage ? m_menuPage : root, QStringLiteral("menupage.cause_dialog")))
{
    connect(&m_causeQuestion, &CauseQuestion::causeClicked, this, &RemoveOrderMenuAction::causeClicked);
    connect(&m_causeQuestion, &CauseQuestion::rejected, this, &RemoveOrderMenuAction::reject);
    connect(&m_clearingQuestion, &ClearingQuestion::accepted, this, &RemoveOrderMenuAction::clearOrderClicked);
    connect(&m_clearingQuestion, &ClearingQuestion::rejected, this, &RemoveOrderMenuAction::reject);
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
                if (m_menuPageController->receiptItemViewModel()->rowCount() < 1) {
                    setOnGui(m_menuPage, "enabled", false);
                    removeOrder();
                    return;
                }
                askClearing();
            });
        },
        [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
    return answer;
}

void RemoveOrderMenuAction::askClearing()
{
    if (!m_clearingQuestion.hasDialog()) {
        // Without the question the order is not cleared behind the user's back.
        fail(std::make_exception_ptr(
            TextException(tr("Внутренная ошибка приложения"), tr("Нет окна подтверждения очистки"))));
        return;
    }
    m_clearingQuestion.ask();
}

void RemoveOrderMenuAction::clearOrderClicked()
{
    // A kitchen that has none of the lines yet needs no reason for their removal.
    if (m_menuPageController->showInWork()) {
        setOnGui(m_menuPage, "enabled", false);
        clear(QString());
        return;
    }
    if (!m_causeQuestion.hasDialog()) {
        fail(CauseQuestion::missingDialog());
        return;
    }
    m_askedCause = true;
    m_causeQuestion.ask();
}

void RemoveOrderMenuAction::causeClicked(const QString &cause)
{
    clear(cause);
}

void RemoveOrderMenuAction::clear(const QString &cause)
{
    settleChain<FlowResult>(
        dispatch(QStringLiteral("clear_order"),
                 {{QStringLiteral("uuid"), m_removedUuid}, {QStringLiteral("cause"), cause}}),
        [this]() { onGui(this, [this]() { removeOrder(); }); }, [this](std::exception_ptr error) { fail(error); },
        [this]() { end(); });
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
                setOnGui(m_menuPage, "enabled", true);
                // No neighbour to show: the page is left instead of selecting nothing.
                if (count <= 1 || next.isEmpty()) {
                    invokeQueued(m_menuPage, "ordersEnded");
                    return QtFuture::makeReadyFuture(FlowResult());
                }
                return dispatch(QStringLiteral("select_order"), {{QStringLiteral("uuid"), next}});
            })
            .unwrap();
    settleChain<FlowResult>(
        removed, [this]() { end(); }, [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
}

void RemoveOrderMenuAction::reject()
{
    m_clearingQuestion.stop();
    // Nothing cleared or removed; the action still ends, so it is released.
    end();
}

void RemoveOrderMenuAction::end()
{
    setOnGui(m_menuPage, "enabled", true);
    closeCauseDialog();
    m_done.finish();
}

void RemoveOrderMenuAction::closeCauseDialog()
{
    // Only a dialog this action opened; another action may be using it.
    if (m_askedCause)
        m_causeQuestion.close();
}

void RemoveOrderMenuAction::fail(const std::exception_ptr &error)
{
    setOnGui(m_menuPage, "enabled", true);
    // A cause dialog left open would answer no one.
    closeCauseDialog();
    showFailure(error);
    m_done.finish();
}
