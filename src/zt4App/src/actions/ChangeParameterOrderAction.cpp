#include "ChangeParameterOrderAction.h"

#include "GuiSteps.h"
#include "env/AppEnv.h"

ChangeParameterOrderAction::ChangeParameterOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                       const Pages &pages, const PageServices &services,
                                                       QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      m_args(args),
      m_menuPage(findItem(root, QStringLiteral("menupage"))),
      m_widget(findItem(m_menuPage, QStringLiteral("menupage.order_item_widget")))
{
    Q_UNUSED(pages)
}

VoidFuture ChangeParameterOrderAction::run()
{
    const VoidFuture answer = m_done.start();
    const QJsonObject args = m_args;
    QFuture<FlowResult> changed = rightAndCheck()
                                      .then(GuiSteps::guiContext(), [this, args]() {
                                          setOnGui(m_widget, "enabled", false);
                                          return dispatch(QStringLiteral("change_parameters_order_flow"), args);
                                      })
                                      .unwrap();
    QObject *widget = m_widget;
    const Completion done = m_done;
    settleChain<FlowResult>(
        changed,
        [widget, done]() {
            setOnGui(widget, "enabled", true);
            done.finish();
        },
        [this, widget, done](std::exception_ptr error) {
            setOnGui(widget, "enabled", true);
            showFailure(error);
            done.finish();
        },
        [widget, done]() {
            setOnGui(widget, "enabled", true);
            done.finish();
        });
    return answer;
}
