#include "CreateKegAction.h"

#include "Pages.h"
#include "app/AppCore.h"
#include "core/Logger.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "pages/warehousepage/WarehousePage.h"
#include "records/StatusWords.h"
#include "services/codecheck/MarkirovkaParser.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/base/IDevice.h"
#include "services/markirovkaonline/MarkirovkaOnlineService.h"
#include "services/scanner/ScanService.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <algorithm>

namespace {
const QString kScanDialog = QStringLiteral("warehousepage.scandialog");
const QString kKegDialog = QStringLiteral("warehousepage.createkegdialog");
} // namespace

CreateKegAction::CreateKegAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                 const PageServices &services, QObject *root)
    : IAction(core, env, services, root),
      m_scanDialog(findItem(root, kScanDialog)),
      m_kegDialog(findItem(root, kKegDialog)),
      m_warehousePage(pages.warehousePage)
{
    Q_UNUSED(args)
    if (!m_scanDialog || !m_kegDialog)
        return;
    connect(m_scanDialog, SIGNAL(rejected()), this, SLOT(reject()));
    connect(m_scanDialog, SIGNAL(skipScanClicked()), this, SLOT(kegScanned()));
    connect(m_kegDialog, SIGNAL(rejected()), this, SLOT(reject()));
    connect(m_kegDialog, SIGNAL(createClicked(QString)), this, SLOT(createKegClicked(QString)));
}

VoidFuture CreateKegAction::run()
{
    const VoidFuture answer = m_done.start();
    // Run only from the kegs view that holds both dialogs: without them there is nothing to do.
    if (!m_scanDialog || !m_kegDialog) {
        m_done.finish();
        return answer;
    }
    // A new keg is stock written on: the keg right is asked before anything is scanned.
    settleChain<void>(
        askRight(QStringLiteral("edit_openned_keg")), [this]() { onGui(this, [this]() { openScan(); }); },
        [this](std::exception_ptr error) {
            showFailure(error);
            m_done.finish();
        },
        [this]() { m_done.finish(); });
    return answer;
}

void CreateKegAction::openScan()
{
    if (m_done.isFinished())
        return;
    if (scanService)
        connect(scanService, &ScanService::textScanned, this, &CreateKegAction::kegScanned);
    invokeQueued(m_scanDialog, "open");
}

void CreateKegAction::kegScanned(const QByteArray &data)
{
    if (m_scanned || m_done.isFinished())
        return;
    if (!data.isEmpty() && !MarkirovkaParser(data).hasGS1()) {
        // The next scan is tried afresh.
        m_scanDialog->setProperty("errorText", tr("В коде маркировки нет GS1 символа. Отсканируйте DataMatrix"));
        return;
    }
    if (scanService)
        disconnect(scanService, &ScanService::textScanned, this, &CreateKegAction::kegScanned);
    m_scanned = true;
    m_code = data;
    if (!m_code.isEmpty())
        startCheck();

    m_kegDialog->setProperty("onlyConnect", false);
    m_kegDialog->setProperty("isConnect", false);
    m_kegDialog->setProperty("acceptText", tr("Добавить"));
    m_kegDialog->setProperty("markcode", QString::fromUtf8(m_code));
    m_kegDialog->setProperty("rrStatus", ReceiptItemRrStatus::PENDING_STATUS);
    m_kegDialog->setProperty("rrDescription", QString());
    if (m_warehousePage) {
        m_warehousePage->tapViewModel()->filterByKeg(QString());
        m_warehousePage->kegMenuViewModel()->filterByKeg(QString());
    }
    invokeQueued(m_scanDialog, "close");
    invokeQueued(m_kegDialog, "open");
}

void CreateKegAction::startCheck()
{
    ZT_SCOPE("startCheck");
    if (!markOnline || !env)
        return;
    // No dish, so no legal entity, is known yet: the first one checking codes online checks the keg.
    const MarkirovkaOnlineConfig config = env->markirovkaOnlineConfig.value();
    QList<int> ids = config.instances.keys();
    std::sort(ids.begin(), ids.end());
    const auto active = std::find_if(ids.cbegin(), ids.cend(),
                                     [&config](int id) { return config.instances.value(id).isActive; });
    if (active == ids.cend()) {
        ZT_LOG(QStringLiteral("no legal entity checks marking codes online: the keg's code stays unchecked"),
               "startCheck", Logger::Info);
        return;
    }
    const int legalEntityId = *active;
    QString fiscalDriveNumber;
    if (Kkt::AbstractService *registers = core ? core->services().kktService : nullptr) {
        if (const Kkt::IDevice *kkt = registers->kktByLegalEntity(legalEntityId))
            fiscalDriveNumber = kkt->fn_number;
    }
    // Bound to the action: an answer after its end is dropped.
    const QPointer<CreateKegAction> self(this);
    markOnline->checkMarkCode(legalEntityId, fiscalDriveNumber, m_code.toBase64())
        .then(QCoreApplication::instance(),
              [self, this](const MarkirovkaOnlineResponse &response) {
                  if (!self || m_done.isFinished())
                      return;
                  if (response.isValid()) {
                      m_rrStatus = ReceiptItemRrStatus::SUCCESS_STATUS;
                      m_rrDescription = tr("Маркировка прошла проверку в онлайн режиме");
                  } else {
                      m_rrStatus = ReceiptItemRrStatus::BLOCKED_STATUS;
                      m_rrDescription = tr("Маркировка не прошла проверку в онлайн режиме: %1")
                                            .arg(response.getListProblem().join(QStringLiteral(", ")));
                  }
                  if (m_kegDialog) {
                      m_kegDialog->setProperty("rrStatus", m_rrStatus);
                      m_kegDialog->setProperty("rrDescription", m_rrDescription);
                  }
              })
        .onFailed(QCoreApplication::instance(), [](const AppException &e) {
            ZT_LOG(QStringLiteral("keg code check failed: \"%1\" \"%2\"").arg(e.message(), e.description()),
                   "startCheck", Logger::Critical);
        });
}

void CreateKegAction::createKegClicked(const QString &data)
{
    if (m_dispatching || m_done.isFinished())
        return;
    QJsonObject args = QJsonDocument::fromJson(data.toUtf8()).object();
    args.insert(QStringLiteral("markcode"), QString::fromLatin1(m_code.toBase64()));
    args.insert(QStringLiteral("rr_status"), m_rrStatus);
    args.insert(QStringLiteral("rr_description"), m_rrDescription);
    m_dispatching = true;
    // The action lives until the answer is in, even when the dialog is cancelled meanwhile.
    settleChain<FlowResult>(
        dispatch(QStringLiteral("create_keg_flow"), args), [this]() { onGui(this, [this]() { answered({}); }); },
        [this](std::exception_ptr error) { onGui(this, [this, error]() { answered(error); }); },
        [this]() { onGui(this, [this]() { m_done.finish(); }); });
}

void CreateKegAction::answered(const std::exception_ptr &error)
{
    m_dispatching = false;
    if (!error) {
        invokeQueued(m_kegDialog, "close");
        showNotice(root, tr("Кега успешно добавлена"), QString(), false);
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

void CreateKegAction::reject()
{
    for (QObject *dialog : {m_scanDialog.data(), m_kegDialog.data()}) {
        if (dialog && dialog->property("opened").toBool())
            invokeQueued(dialog, "close");
    }
    m_closeAsked = true;
    if (!m_dispatching)
        m_done.finish();
}
