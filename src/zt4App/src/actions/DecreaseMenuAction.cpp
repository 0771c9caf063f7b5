#include "DecreaseMenuAction.h"

#include "GuiSteps.h"
#include "env/AppEnv.h"

DecreaseMenuAction::DecreaseMenuAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                       const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      m_menuId(args.value(QStringLiteral("menu_id")).toInt()),
      m_qty(args.value(QStringLiteral("qty")).toDouble()),
      m_causeQuestion(findItem(findItem(root, QStringLiteral("menupage")), QStringLiteral("menupage.cause_dialog")))
{
    Q_UNUSED(pages)
    connect(&m_causeQuestion, &CauseQuestion::causeClicked, this, &DecreaseMenuAction::causeClicked);
    connect(&m_causeQuestion, &CauseQuestion::rejected, this, &DecreaseMenuAction::reject);
}

VoidFuture DecreaseMenuAction::run()
{
    const VoidFuture answer = m_done.start();
    const QJsonObject args{{QStringLiteral("menu_id"), m_menuId}, {QStringLiteral("qty"), m_qty}};
    QFuture<FlowResult> asked =
        rightAndCheck()
            .then(GuiSteps::guiContext(), [this, args]() { return dispatch(QStringLiteral("try_delete_receipt_item"), args); })
            .unwrap();
    const Completion end = m_done;
    settleChain<void>(
        asked.then(GuiSteps::guiContext(), [this, args](const FlowResult &result) {
            requireAnswer(result, 2);
            if (result.at(1).toBool()) {
                lower(args);
                return;
            }
            if (!m_causeQuestion.hasDialog())
                std::rethrow_exception(CauseQuestion::missingDialog());
            m_causeQuestion.ask();
        }),
        []() {},
        [this, end](std::exception_ptr error) {
            showFailure(error);
            end.finish();
        },
        [end]() { end.finish(); });
    return answer;
}

void DecreaseMenuAction::lower(const QJsonObject &args)
{
    const Completion end = m_done;
    settleChain<FlowResult>(
        dispatch(QStringLiteral("down_receipt_item_qty"), args), [end]() { end.finish(); },
        [this, end](std::exception_ptr error) {
            showFailure(error);
            end.finish();
        },
        [end]() { end.finish(); });
}

void DecreaseMenuAction::causeClicked(const QString &cause)
{
    m_causeQuestion.close();
    lower({{QStringLiteral("menu_id"), m_menuId}, {QStringLiteral("qty"), m_qty}, {QStringLiteral("cause"), cause}});
}

void DecreaseMenuAction::reject()
{
    m_done.finish();
}
