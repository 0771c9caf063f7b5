#include "CommentReceiptItemAction.h"

#include "GuiSteps.h"
#include "env/AppEnv.h"

CommentReceiptItemAction::CommentReceiptItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                   const Pages &pages, const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      m_itemUuid(args.value(QStringLiteral("item_uuid")).toString()),
      m_comment(args.value(QStringLiteral("comment")).toString()),
      m_menuPage(findItem(root, QStringLiteral("menupage")))
{
    Q_UNUSED(pages)
}

VoidFuture CommentReceiptItemAction::run()
{
    const VoidFuture answer = m_done.start();
    const QJsonObject args{{QStringLiteral("item_uuid"), m_itemUuid}, {QStringLiteral("comment"), m_comment}};
    QFuture<FlowResult> stored = rightAndCheck()
                                     .then(GuiSteps::guiContext(), [this, args]() {
                                         setOnGui(m_menuPage, "enabled", false);
                                         return dispatch(QStringLiteral("change_receipt_item_comment"), args);
                                     })
                                     .unwrap();
    QObject *page = m_menuPage;
    const Completion done = m_done;
    settleChain<FlowResult>(
        stored,
        [page, done]() {
            setOnGui(page, "enabled", true);
            done.finish();
        },
        [this, page, done](std::exception_ptr error) {
            setOnGui(page, "enabled", true);
            showFailure(error);
            done.finish();
        },
        [page, done]() {
            setOnGui(page, "enabled", true);
            done.finish();
        });
    return answer;
}
