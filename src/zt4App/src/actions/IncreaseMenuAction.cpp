#include "IncreaseMenuAction.h"

#include "GuiSteps.h"
#include "env/AppEnv.h"

IncreaseMenuAction::IncreaseMenuAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                       const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      m_menuId(args.value(QStringLiteral("menu_id")).toInt()),
      m_qty(args.value(QStringLiteral("qty")).toDouble())
{
    Q_UNUSED(pages)
}

VoidFuture IncreaseMenuAction::run()
{
    const VoidFuture answer = m_done.start();
    const QJsonObject args{{QStringLiteral("menu_id"), m_menuId}, {QStringLiteral("qty"), m_qty}};
    QFuture<FlowResult> raised =
        rightAndCheck().then(GuiSteps::guiContext(), [this, args]() { return dispatch(QStringLiteral("up_receipt_item_qty"), args); }).unwrap();
    const Completion end = m_done;
    settleChain<FlowResult>(
        raised, [end]() { end.finish(); },
        [this, end](std::exception_ptr error) {
            showFailure(error);
            end.finish();
        },
        [end]() { end.finish(); });
    return answer;
}
