#include "KegDialogAction.h"

#include "Pages.h"
#include "core/exceptions/TextException.h"
#include "pages/warehousepage/WarehousePage.h"
#include "services/logic/LogicService.h"

#include <QJsonDocument>

namespace {
const QString kCreateKegDialog = QStringLiteral("warehousepage.createkegdialog");
} // namespace

KegDialogAction::KegDialogAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                 const PageServices &services, QObject *root, Settings settings)
    : IAction(core, env, services, root),
      m_settings(std::move(settings)),
      m_kegUuid(args.value(QStringLiteral("keg_uuid")).toString()),
      m_dialog(findItem(root, kCreateKegDialog)),
      m_warehousePage(pages.warehousePage)
{
    if (!m_dialog)
        return;
    connect(m_dialog, SIGNAL(rejected()), this, SLOT(reject()));
    connect(m_dialog, SIGNAL(createClicked(QString)), this, SLOT(createKegClicked(QString)));
}

VoidFuture KegDialogAction::run()
{
    const VoidFuture answer = m_done.start();
    // Run only from the kegs view that holds the dialog: without it there is nothing to do.
    if (!m_dialog || !logic) {
        m_done.finish();
        return answer;
    }
    if (m_settings.right.isEmpty()) {
        showKeg();
        return answer;
    }
    settleChain<void>(
        askRight(m_settings.right), [this]() { onGui(this, [this]() { showKeg(); }); },
        [this](std::exception_ptr error) {
            showFailure(error);
            m_done.finish();
        },
        [this]() { m_done.finish(); });
    return answer;
}

void KegDialogAction::showKeg()
{
    settleValue<Keg>(
        logic->keg(m_kegUuid).keg(), [this](const Keg &keg) { onGui(this, [this, keg]() { fill(keg); }); },
        [this](std::exception_ptr error) {
            showErrorDialog(tr("Не удалось найти кегу"), describe(error).title);
            m_done.finish();
        },
        [this]() { m_done.finish(); });
}

void KegDialogAction::fill(const Keg &keg)
{
    if (!m_dialog) {
        m_done.finish();
        return;
    }
    // The selectors start at their first row: the keg's own dish and tap come first.
    if (m_warehousePage) {
        m_warehousePage->tapViewModel()->filterByKeg(keg.uuid);
        m_warehousePage->kegMenuViewModel()->filterByKeg(keg.uuid);
    }
    if (m_settings.editKeg)
        m_dialog->setProperty("editKeg", true);
    m_dialog->setProperty("onlyConnect", !m_settings.editKeg);
    m_dialog->setProperty("isConnect", m_settings.editKeg ? !keg.tap_id.isEmpty() : true);
    m_dialog->setProperty("acceptText", m_settings.acceptText);
    invokeQueued(m_dialog, "show", {keg.toJson().toVariantMap()});
}

void KegDialogAction::createKegClicked(const QString &data)
{
    if (m_dispatching || m_done.isFinished())
        return;
    QJsonObject args = QJsonDocument::fromJson(data.toUtf8()).object();
    args.insert(QStringLiteral("keg_uuid"), m_kegUuid);
    m_dispatching = true;
    // The action lives until the answer is in, even when the dialog is cancelled meanwhile.
    settleChain<FlowResult>(
        dispatch(m_settings.flow, args), [this]() { onGui(this, [this]() { answered({}); }); },
        [this](std::exception_ptr error) { onGui(this, [this, error]() { answered(error); }); },
        [this]() { onGui(this, [this]() { m_done.finish(); }); });
}

void KegDialogAction::answered(const std::exception_ptr &error)
{
    m_dispatching = false;
    if (!error) {
        invokeQueued(m_dialog, "close");
        showNotice(root, m_settings.successTitle, QString(), false);
        m_done.finish();
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const TextException &e) {
        // The flow refused: the dialog stays with what was typed, for another try.
        showErrorDialog(e.message(), e.description());
        if (m_closeAsked)
            m_done.finish();
        return;
    } catch (...) {
    }
    showFailure(error);
    m_done.finish();
}

void KegDialogAction::reject()
{
    if (m_dialog && m_dialog->property("opened").toBool())
        invokeQueued(m_dialog, "close");
    m_closeAsked = true;
    if (!m_dispatching)
        m_done.finish();
}
