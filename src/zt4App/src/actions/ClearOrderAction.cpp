#include "ClearOrderAction.h"

#include "GuiSteps.h"
#include "env/AppEnv.h"

ClearOrderAction::ClearOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                   const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      // The menu page sends false here: no reason.
      m_cause(args.value(QStringLiteral("cause")).toString()),
      m_menuPage(findItem(root, QStringLiteral("menupage"))),
      m_widget(findItem(m_menuPage, QStringLiteral("menupage.order_item_widget"))),
      m_causeQuestion(findItem(m_menuPage, QStringLiteral("menupage.cause_dialog")))
{
    Q_UNUSED(pages)
    connect(&m_causeQuestion, &CauseQuestion::causeClicked, this, &ClearOrderAction::causeClicked);
    connect(&m_causeQuestion, &CauseQuestion::rejected, this, &ClearOrderAction::reject);
}

VoidFuture ClearOrderAction::run()
{
    const VoidFuture answer = m_done.start();
    QFuture<FlowResult> asked = rightAndCheck()
                                    .then(GuiSteps::guiContext(), [this]() {
                                        setOnGui(m_widget, "enabled", false);
                                        return dispatch(QStringLiteral("try_delete_receipt_item"),
                                                        {{QStringLiteral("is_all_order"), true}});
                                    })
                                    .unwrap();
    settleValue<FlowResult>(
        asked,
        [this](const FlowResult &result) {
            if (!result.value(1).toBool()) {
                clear(m_cause);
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

void ClearOrderAction::clear(const QString &cause)
{
    settleChain<FlowResult>(
        dispatch(QStringLiteral("clear_order"), {{QStringLiteral("uuid"), orderUuid}, {QStringLiteral("cause"), cause}}),
        [this]() { end(); }, [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
}

void ClearOrderAction::causeClicked(const QString &cause)
{
    m_causeQuestion.close();
    setOnGui(m_widget, "enabled", false);
    clear(cause);
}

void ClearOrderAction::reject()
{
    end();
}

void ClearOrderAction::end()
{
    setOnGui(m_widget, "enabled", true);
    m_done.finish();
}

void ClearOrderAction::fail(const std::exception_ptr &error)
{
    setOnGui(m_widget, "enabled", true);
    showFailure(error);
    m_done.finish();
}
