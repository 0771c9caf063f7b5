#include "PrintPrecheckAction.h"

#include "GuiSteps.h"
#include "env/AppEnv.h"

#include <QPointer>

PrintPrecheckAction::PrintPrecheckAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                         const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root)
{
    Q_UNUSED(args)
    Q_UNUSED(pages)
    m_menuPageItem = findItem(root, QStringLiteral("menupage"));
}

VoidFuture PrintPrecheckAction::run()
{
    if (m_menuPageItem)
        m_menuPageItem->setProperty("enabled", false);
    const VoidFuture answer = m_done.start();
    const Completion end = m_done;
    const QPointer<QObject> page(m_menuPageItem);
    QObject *mainRoot = root;
    // The flow prints the current order's bill once its lines are on disk, so the bill is of stored
    // lines; the check asks about a bill already printed.
    QFuture<FlowResult> printed = env->pendingLines.settled(orderUuid)
                                      .then(GuiSteps::guiContext(), [this]() { return checkEditOrder(orderUuid); })
                                      .unwrap()
                                      .then(GuiSteps::guiContext(), [this]() { return dispatch(QStringLiteral("print_precheck"), QJsonObject()); })
                                      .unwrap();
    // Every outcome, a foreign exception too, gives the page back and ends the action.
    settleChain<FlowResult>(
        printed,
        [page, end]() {
            setOnGui(page.data(), "enabled", true);
            end.finish();
        },
        [page, mainRoot, end](std::exception_ptr error) {
            setOnGui(page.data(), "enabled", true);
            const Failure failure = describe(error);
            if (!failure.declined)
                showNotice(mainRoot, failure.title, failure.text, true);
            end.finish();
        },
        [page, end]() {
            setOnGui(page.data(), "enabled", true);
            end.finish();
        });
    return answer;
}
