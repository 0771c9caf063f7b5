#include "ChangeStopListAction.h"

#include "Pages.h"
#include "pages/menupage/MenuPage.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "pages/warehousepage/WarehousePage.h"

namespace {
const QString kMenuPage = QStringLiteral("menupage");
const QString kCommentDialog = QStringLiteral("menupage.text_area_dialog");
} // namespace

ChangeStopListAction::ChangeStopListAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                           const Pages &pages, const PageServices &services, QObject *root)
    : IAction(core, env, services, root), m_menuPage(pages.menuPage)
{
    m_dialog = findItem(findItem(root, kMenuPage), kCommentDialog);
    QJsonObject chosen = args;
    // The warehouse page's button sends nothing: its ticked stopped dishes.
    if (chosen.isEmpty() && pages.warehousePage)
        chosen = pages.warehousePage->stopListModel()->toJson();
    m_menuIds = chosen.value(QStringLiteral("menu_ids")).toArray();
    m_isStopped = chosen.value(QStringLiteral("is_stopped")).toBool(false);
}

VoidFuture ChangeStopListAction::run()
{
    const VoidFuture answer = m_done.start();
    settleChain<void>(
        askRight(QStringLiteral("change_stop_list")),
        [this]() {
            onGui(this, [this]() {
                // Taking dishes off needs no reason.
                if (m_isStopped) {
                    changeStopList();
                    return;
                }
                if (!m_dialog) {
                    m_done.finish();
                    return;
                }
                listen(true);
                invokeQueued(m_dialog, "open");
            });
        },
        [this](std::exception_ptr error) {
            showFailure(error);
            m_done.finish();
        },
        // The PIN was not given: nothing changes.
        [this]() { m_done.finish(); });
    return answer;
}

void ChangeStopListAction::listen(bool on)
{
    if (!m_dialog)
        return;
    if (on) {
        connect(m_dialog, SIGNAL(accepted()), this, SLOT(changeStopList()));
        connect(m_dialog, SIGNAL(rejected()), this, SLOT(reject()));
    } else {
        disconnect(m_dialog, nullptr, this, nullptr);
    }
}

void ChangeStopListAction::changeStopList()
{
    listen(false);
    const QString comment = m_dialog ? m_dialog->property("text").toString() : QString();
    const QJsonObject args{{QStringLiteral("menu_ids"), m_menuIds}, {QStringLiteral("comment"), comment}};
    settleChain<FlowResult>(
        dispatch(QStringLiteral("change_stop_list_menu_flow"), args),
        [this]() {
            onGui(this, [this]() {
                if (m_menuPage)
                    m_menuPage->receiptItemViewModel()->update();
                if (m_dialog)
                    m_dialog->setProperty("text", QString());
                m_done.finish();
            });
        },
        [this](std::exception_ptr error) {
            // The comment stays for another try.
            showFailure(error);
            m_done.finish();
        },
        [this]() { m_done.finish(); });
}

void ChangeStopListAction::reject()
{
    listen(false);
    m_done.finish();
}
