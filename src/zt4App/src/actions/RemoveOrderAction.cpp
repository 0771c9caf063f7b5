#include "RemoveOrderAction.h"

#include "queries/OrderLogic.h"
#include "services/logic/LogicService.h"

RemoveOrderAction::RemoveOrderAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                     const PageServices &services, QObject *root)
    : OrderRemoval(args.value(QStringLiteral("order_uuid")).toString(),
                   args.value(QStringLiteral("order_uuid")).toString(), core, env, services, root,
                   findItem(root, QStringLiteral("orderpage")),
                   findItem(root, QStringLiteral("orderpage.status_dialog")),
                   findItem(root, QStringLiteral("menupage.cause_dialog")))
{
    Q_UNUSED(pages)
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
        counted, [this](const int &count) { removeOrAskClearing(count > 0); },
        [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
    return answer;
}

void RemoveOrderAction::clearOrderClicked()
{
    // The orders page's own questions have no cancel button.
    m_clearingQuestion.dialog()->setProperty("visibleCancel", false);
    settleValue<bool>(
        logic->order(orderUuid).haveItemsInWork(), [this](const bool &inWork) { clearAsking(inWork); },
        [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
}

void RemoveOrderAction::causeClicked(const QString &cause)
{
    m_causeQuestion.close();
    setOnGui(m_page, "enabled", false);
    clear(cause);
}

void RemoveOrderAction::clearingRejected()
{
    m_clearingQuestion.dialog()->setProperty("visibleCancel", false);
    reject();
}

void RemoveOrderAction::removeOrder()
{
    settleChain<FlowResult>(
        dispatch(QStringLiteral("remove_order"), {{QStringLiteral("uuid"), m_removedUuid}}), [this]() { end(); },
        [this](std::exception_ptr error) { fail(error); }, [this]() { end(); });
}
