#include "ChangeClientAction.h"

#include "GuiSteps.h"
#include "env/AppEnv.h"
#include "queries/ClientLogic.h"
#include "queries/DiscountLogic.h"
#include "services/logic/LogicService.h"

#include <atomic>
#include <memory>

ChangeClientAction::ChangeClientAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                       const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      m_clientUuid(args.value(QStringLiteral("client_uuid")).toString()),
      m_unpin(args.value(QStringLiteral("un_pin_client")).toBool()),
      m_presentClient(env->order.value().client_uuid),
      m_clientPage(findItem(root, QStringLiteral("clientpage")))
{
    Q_UNUSED(pages)
}

VoidFuture ChangeClientAction::run()
{
    const VoidFuture answer = m_done.start();
    setOnGui(m_clientPage, "enabled", false);
    LogicService *queries = logic;
    const QString present = m_presentClient;
    // Each read follows the one before it: neither thread waits for a query.
    QFuture<Client> client = rightAndCheck()
                                 .then([queries, present]() {
                                     return present.isEmpty() ? QtFuture::makeReadyFuture(Client{})
                                                              : queries->client(present).client();
                                 })
                                 .unwrap();
    QFuture<Discount> discount = client
                                     .then([queries](const Client &found) {
                                         if (!found.isValid() || found.discount_id == 0)
                                             return QtFuture::makeReadyFuture(Discount{});
                                         return queries->discount(found.discount_id).discount();
                                     })
                                     .unwrap();
    // Only the client's own receipt discount goes with the client; a bonus programme stays.
    auto undid = std::make_shared<std::atomic_bool>(false);
    QFuture<FlowResult> undone = discount
                                     .then(GuiSteps::guiContext(), [this, undid](const Discount &own) {
                                         if (own.type != QLatin1String("client_simple"))
                                             return QtFuture::makeReadyFuture(FlowResult{});
                                         return dispatch(QStringLiteral("undo_discount_receipt"), QJsonObject())
                                             .then([undid](const FlowResult &result) {
                                                 *undid = true;
                                                 return result;
                                             });
                                     })
                                     .unwrap();
    const QJsonObject args = m_unpin ? QJsonObject{{QStringLiteral("un_pin_client"), true}}
                                     : QJsonObject{{QStringLiteral("client_uuid"), m_clientUuid}};
    // A change that fails after the old discount was taken back sets the old
    // client again, which gives the order its discount back; the change's own
    // failure is what the user hears.
    QFuture<FlowResult> changed =
        undone.then(GuiSteps::guiContext(), [this, args](const FlowResult &) { return dispatch(QStringLiteral("change_parameters_order_flow"), args); })
            .unwrap()
            .then(GuiSteps::guiContext(), [this, undid, present](QFuture<FlowResult> done) {
                try {
                    return QtFuture::makeReadyFuture(done.result());
                } catch (...) {
                    const std::exception_ptr error = std::current_exception();
                    if (!*undid || present.isEmpty())
                        return QtFuture::makeExceptionalFuture<FlowResult>(error);
                    return dispatch(QStringLiteral("change_parameters_order_flow"),
                                    QJsonObject{{QStringLiteral("client_uuid"), present}})
                        .then([error](QFuture<FlowResult>) -> FlowResult { std::rethrow_exception(error); });
                }
            })
            .unwrap();
    QObject *page = m_clientPage;
    const bool chosen = !m_clientUuid.isEmpty();
    const Completion done = m_done;
    settleChain<FlowResult>(
        changed,
        [page, chosen, done]() {
            setOnGui(page, "enabled", true);
            // The main window goes back to the menu page; after a detach the page stays.
            if (chosen)
                invokeQueued(page, "clientSelected");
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
