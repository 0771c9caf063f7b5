#include "ChangeQuantityAction.h"

#include "GuiSteps.h"
#include "env/AppEnv.h"

namespace {
const QString kTryDelete = QStringLiteral("try_delete_receipt_item");
const QString kUp = QStringLiteral("up_receipt_item_qty");
const QString kDown = QStringLiteral("down_receipt_item_qty");
const QString kBulk = QStringLiteral("change_receipt_item_bulk_qty");
} // namespace

ChangeQuantityAction::ChangeQuantityAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                           const Pages &pages, const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      m_uuid(args.value(QStringLiteral("uuid")).toString()),
      m_oldQty(args.value(QStringLiteral("old_qty")).toDouble()),
      m_qty(args.value(QStringLiteral("qty")).toDouble()),
      m_isBulk(args.value(QStringLiteral("is_bulk")).toBool()),
      m_cause(args.value(QStringLiteral("cause")).toString()),
      m_menuPage(findItem(root, QStringLiteral("menupage"))),
      m_widget(findItem(m_menuPage, QStringLiteral("menupage.order_item_widget"))),
      m_causeQuestion(findItem(m_menuPage, QStringLiteral("menupage.cause_dialog")))
{
    Q_UNUSED(pages)
    connect(&m_causeQuestion, &CauseQuestion::causeClicked, this, &ChangeQuantityAction::causeClicked);
    connect(&m_causeQuestion, &CauseQuestion::rejected, this, &ChangeQuantityAction::reject);
}

VoidFuture ChangeQuantityAction::run()
{
    const VoidFuture answer = m_done.start();
    const QJsonObject args{{QStringLiteral("uuid"), m_uuid},
                           {QStringLiteral("qty"), m_qty},
                           {QStringLiteral("is_bulk"), m_isBulk},
                           {QStringLiteral("cause"), m_cause}};
    // Raising needs no question; a weight change or a lowering asks the kitchen first.
    const bool weight = m_isBulk && m_qty != 0;
    const bool raise = !weight && m_qty > m_oldQty;
    const QString afterQuestion = weight ? kBulk : kDown;
    QFuture<FlowResult> first = rightAndCheck()
                                    .then(GuiSteps::guiContext(), [this, args, raise]() {
                                        invokeQueued(m_widget, "disableWidget");
                                        return dispatch(raise ? kUp : kTryDelete, args);
                                    })
                                    .unwrap();
    const Completion done = m_done;
    settleValue<FlowResult>(
        first,
        [this, args, raise, afterQuestion](const FlowResult &result) {
            if (raise) {
                end();
                return;
            }
            if (result.value(1).toBool()) {
                change(afterQuestion, args);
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

void ChangeQuantityAction::change(const QString &flow, const QJsonObject &args)
{
    settleChain<FlowResult>(
        dispatch(flow, args), [this]() { end(); }, [this](std::exception_ptr error) { fail(error); },
        [this]() { end(); });
}

void ChangeQuantityAction::causeClicked(const QString &cause)
{
    m_causeQuestion.close();
    invokeQueued(m_widget, "disableWidget");
    // Only a weight still on the line goes to the weight flow; a weighed line
    // set to 0 is taken away like any other.
    change(m_isBulk && m_qty != 0 ? kBulk : kDown,
           {{QStringLiteral("uuid"), m_uuid}, {QStringLiteral("qty"), m_qty}, {QStringLiteral("cause"), cause}});
}

void ChangeQuantityAction::reject()
{
    end();
}

void ChangeQuantityAction::end()
{
    invokeQueued(m_widget, "enableWidget");
    m_done.finish();
}

void ChangeQuantityAction::fail(const std::exception_ptr &error)
{
    invokeQueued(m_widget, "enableWidget");
    showFailure(error);
    m_done.finish();
}
