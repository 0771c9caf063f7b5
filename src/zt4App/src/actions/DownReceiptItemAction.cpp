#include "DownReceiptItemAction.h"

#include "GuiSteps.h"
#include "env/AppEnv.h"

DownReceiptItemAction::DownReceiptItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                             const Pages &pages, const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      m_uuid(args.value(QStringLiteral("uuid")).toString()),
      m_cause(args.value(QStringLiteral("cause")).toString()),
      m_qty(args.value(QStringLiteral("qty")).toDouble()),
      m_isBulk(args.value(QStringLiteral("is_bulk")).toBool()),
      m_menuPage(findItem(root, QStringLiteral("menupage"))),
      m_card(findItem(m_menuPage, QStringLiteral("menupage.receipt_item_info_dialog"))),
      m_causeQuestion(findItem(m_menuPage, QStringLiteral("menupage.cause_dialog")))
{
    Q_UNUSED(pages)
    connect(&m_causeQuestion, &CauseQuestion::causeClicked, this, &DownReceiptItemAction::causeClicked);
    connect(&m_causeQuestion, &CauseQuestion::rejected, this, &DownReceiptItemAction::reject);
}

QJsonObject DownReceiptItemAction::removal(const QString &cause) const
{
    return {{QStringLiteral("uuid"), m_uuid},
            {QStringLiteral("qty"), m_qty},
            {QStringLiteral("is_bulk"), m_isBulk},
            {QStringLiteral("cause"), cause}};
}

VoidFuture DownReceiptItemAction::run()
{
    const VoidFuture answer = m_done.start();
    invokeQueued(m_card, "disableDialog");
    const QJsonObject args = removal(m_cause);
    QFuture<FlowResult> asked =
        rightAndCheck()
            .then(GuiSteps::guiContext(), [this, args]() { return dispatch(QStringLiteral("try_delete_receipt_item"), args); })
            .unwrap();
    settleValue<FlowResult>(
        asked,
        [this, args](const FlowResult &result) {
            if (result.value(1).toBool()) {
                lower(args);
                return;
            }
            if (!m_causeQuestion.hasDialog()) {
                fail(CauseQuestion::missingDialog());
                return;
            }
            m_causeQuestion.ask();
        },
        [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
    return answer;
}

void DownReceiptItemAction::lower(const QJsonObject &args)
{
    settleChain<FlowResult>(
        dispatch(QStringLiteral("down_receipt_item_qty"), args), [this]() { end(); },
        [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
}

void DownReceiptItemAction::causeClicked(const QString &cause)
{
    m_causeQuestion.close();
    invokeQueued(m_card, "disableDialog");
    lower(removal(cause));
}

void DownReceiptItemAction::reject()
{
    end();
}

void DownReceiptItemAction::end()
{
    invokeQueued(m_card, "enableDialog");
    m_done.finish();
}

void DownReceiptItemAction::fail(const std::exception_ptr &error)
{
    invokeQueued(m_card, "enableDialog");
    showFailure(error);
    m_done.finish();
}
