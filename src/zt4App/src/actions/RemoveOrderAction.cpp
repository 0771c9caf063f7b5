#include "RemoveOrderAction.h"

#include "queries/OrderLogic.h"
#include "services/logic/LogicService.h"

RemoveOrderAction::RemoveOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                     const PageServices &services, QObject *root)
    : IEditOrderAction(args.value(QStringLiteral("order_uuid")).toString(), core, env, services, root),
      m_ordersPage(findItem(root, QStringLiteral("orderpage"))),
      m_clearingQuestion(findItem(root, QStringLiteral("orderpage.status_dialog"))),
      m_causeQuestion(findItem(root, QStringLiteral("menupage.cause_dialog")))
{
    Q_UNUSED(pages)
    connect(&m_causeQuestion, &CauseQuestion::causeClicked, this, &RemoveOrderAction::causeClicked);
    connect(&m_causeQuestion, &CauseQuestion::rejected, this, &RemoveOrderAction::reject);
    connect(&m_clearingQuestion, &ClearingQuestion::accepted, this, &RemoveOrderAction::clearOrderClicked);
    connect(&m_clearingQuestion, &ClearingQuestion::rejected, this, &RemoveOrderAction::clearingRejected);
}

RemoveOrderAction::~RemoveOrderAction() = default;

VoidFuture RemoveOrderAction::run()
{
    const VoidFuture answer = m_done.start();
    LogicService *queries = logic;
    const QString uuid = orderUuid;
    QFuture<int> counted = askRight(QStringLiteral("remove_order"), uuid)
                               .then([this, uuid]() { return checkEditOrder(uuid); })
                               .unwrap()
                               .then([queries, uuid]() { return queries->order(uuid).receiptItemCount(); })
                               .unwrap();
    settleValue<int>(
        counted,
        [this](const int &count) {
            if (count <= 0) {
                setOnGui(m_ordersPage, "enabled", false);
                removeOrder();
                return;
            }
            askClearing();
        },
        [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
    return answer;
}

void RemoveOrderAction::askClearing()
{
    if (!m_clearingQuestion.hasDialog()) {
        // Without the question the order is not cleared behind the user's back.
        end();
        return;
    }
    onGui(this, [this]() { m_clearingQuestion.ask(); });
}

void RemoveOrderAction::clearOrderClicked()
{
    // The orders page's own questions have no cancel button.
    m_clearingQuestion.dialog()->setProperty("visibleCancel", false);
    LogicService *queries = logic;
    const QString uuid = orderUuid;
    settleValue<bool>(
        queries->order(uuid).haveItemsInWork(),
        [this](const bool &inWork) {
            if (inWork) {
                if (!m_causeQuestion.hasDialog()) {
                    fail(CauseQuestion::missingDialog());
                    return;
                }
                m_causeQuestion.ask();
                return;
            }
            setOnGui(m_ordersPage, "enabled", false);
            clear(QString());
        },
        [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
}

void RemoveOrderAction::causeClicked(const QString &cause)
{
    m_causeQuestion.close();
    setOnGui(m_ordersPage, "enabled", false);
    clear(cause);
}

void RemoveOrderAction::clear(const QString &cause)
{
    settleChain<FlowResult>(
        dispatch(QStringLiteral("clear_order"), {{QStringLiteral("uuid"), orderUuid}, {QStringLiteral("cause"), cause}}),
        [this]() { removeOrder(); }, [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
}

void RemoveOrderAction::removeOrder()
{
    settleChain<FlowResult>(
        dispatch(QStringLiteral("remove_order"), {{QStringLiteral("uuid"), orderUuid}}), [this]() { end(); },
        [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
}

void RemoveOrderAction::clearingRejected()
{
    m_clearingQuestion.dialog()->setProperty("visibleCancel", false);
    reject();
}

void RemoveOrderAction::reject()
{
    // Nothing cleared or removed; the action still ends, so it is released.
    end();
}

void RemoveOrderAction::end()
{
    setOnGui(m_ordersPage, "enabled", true);
    m_done.finish();
}

void RemoveOrderAction::fail(const std::exception_ptr &error)
{
    setOnGui(m_ordersPage, "enabled", true);
    showFailure(error);
    m_done.finish();
}
