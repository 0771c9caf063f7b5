#include "CodeCheckService.h"

#include "MarkirovkaParser.h"
#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/TextException.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/base/IDevice.h"
#include "services/logic/LogicService.h"
#include "services/markirovkaoffline/IMarkirovkaOfflineService.h"
#include "services/markirovkaonline/IMarkirovkaOnlineService.h"
#include "services/markirovkaonline/MarkOnlineException.h"
#include "services/scanner/ScanService.h"

#include <QDateTime>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace {

// Ends the chain once the result is complete; its one handler writes it.
class CheckCodeFinish : public QException
{
public:
    void raise() const override { throw *this; }
    CheckCodeFinish *clone() const override { return new CheckCodeFinish(*this); }
};

// What became of the core's addition of an item.
struct AddOutcome
{
    bool added = false;
    QVariantList values;
    QString message;
    QString description;
};

// A step of the check that could not run: written as its "error", logged for support.
void logUnchecked(const AppException &e)
{
    Logger::debugInfo(QStringLiteral("%1 %2").arg(e.message(), e.description()), ZT_FILE, "checkCode", __LINE__,
                      Logger::Warning);
}

VoidFuture refused(const QString &text)
{
    return QtFuture::makeExceptionalFuture(TextException(text, QString()));
}

} // namespace

CodeCheckService::CodeCheckService(AppEnv *env, Kkt::AbstractService *kktService,
                                   IMarkirovkaOnlineService *onlineService, IMarkirovkaOfflineService *offlineService,
                                   ScanService *scanService, LogicService *logicService, QObject *parent)
    : ICodeCheckService(parent)
    , m_env(env)
    , m_kktKmCheck(kktService)
    , m_kktService(kktService)
    , m_scanService(scanService)
    , m_logicService(logicService)
    , m_onlineService(onlineService)
    , m_offlineService(offlineService)
{
    connect(&env->order, &PrivateEnvVariable::changed, this, &CodeCheckService::orderChanged);
}

void CodeCheckService::scanEnabled()
{
    if (m_scanConnection || !m_scanService)
        return;
    m_scanConnection = connect(m_scanService, &ScanService::textScanned, this, &CodeCheckService::onScanned);
}

void CodeCheckService::scanDisabled()
{
    if (m_scanConnection)
        disconnect(m_scanConnection);
    m_scanConnection = {};
}

void CodeCheckService::onScanned(QByteArray markirovka)
{
    triggered(markirovka, false);
}

VoidFuture CodeCheckService::triggered(QByteArray markirovka)
{
    return triggered(markirovka, false);
}

VoidFuture CodeCheckService::triggered(QByteArray markirovka, bool silence)
{
    return intake(markirovka, silence, 0);
}

VoidFuture CodeCheckService::triggeredByMenuId(int menuId, const QByteArray &markirovka)
{
    return intake(markirovka, false, menuId);
}

bool CodeCheckService::isNeedCheckMarkcode(int paymentObjectId) const
{
    const KktPaymentObject object = m_env->kktPaymentObjectModel.byId(paymentObjectId);
    return object.id != 0 && object.isMarked();
}

VoidFuture CodeCheckService::intake(const QByteArray &markirovka, bool silence, int menuId)
{
    ZT_SCOPE("triggered");
    ZT_LOG(QStringLiteral("scanned %1").arg(QString::fromUtf8(markirovka)), "triggered", Logger::Debug);
    const auto refuse = [this, silence](const QString &text, bool force) {
        if (!silence)
            Q_EMIT push(PushType::Attention, text, force);
        return refused(text);
    };
    if (m_env->order.value().uuid.isEmpty())
        return refuse(tr("Сначала выберите заказ"), false);

    const MarkirovkaParser parser(markirovka);
    if (menuId == 0) {
        // A text without a product code names no product; looking it up would only match an empty barcode.
        if (parser.gtin().isEmpty())
            return refuse(tr("Код маркировки не найден"), true);
        const Barcode barcode = m_env->barcodeModel.byBarcode(QString::fromUtf8(parser.gtin()));
        if (barcode.id == 0)
            return refuse(tr("Код маркировки не найден"), true);
        menuId = barcode.menu_id;
    }
    const Menu menu = m_env->menuModel.byId(menuId);
    if (menu.uuid.isEmpty())
        return refused(tr("Позиция меню с таким кодом маркировки не найдена"));

    const QString code = QString::fromUtf8(parser.toBase64());
    // A code still being added is present already: two quick scans add one item.
    if (m_adding.contains(code))
        return refuse(tr("Позиция уже есть"), true);
    m_adding.insert(code);

    QPointer<CodeCheckService> self(this);
    const QFuture<bool> present = m_logicService->receiptItem(QString()).isContainsCode(code);
    // The duplicate test is chained: the GUI thread never waits for the pool.
    auto outcome = std::make_shared<QPromise<AddOutcome>>();
    outcome->start();
    VoidFuture emitted =
        GuiSteps::then<void>(this, present, [self, code, menu, silence, outcome](QFuture<bool> finished) {
            if (finished.result()) {
                if (!silence)
                    Q_EMIT self->push(PushType::Attention, tr("Позиция уже есть"), true);
                throw TextException(tr("Позиция уже есть"), QString());
            }
            const bool marked = self->isNeedCheckMarkcode(menu.kkt_payment_object_id);
            auto *promise = new QPromise<QVariantList>();
            QFuture<QVariantList> result = promise->future();
            const QJsonObject data{{QStringLiteral("id"), menu.id},
                                   {QStringLiteral("qty"), 1},
                                   {QStringLiteral("markcode"), code},
                                   {QStringLiteral("markcodeStatus"), marked ? QStringLiteral("pending") : QString()}};
            Q_EMIT self->addReceitItem(promise, data);
            // A failed addition is an outcome, not a refusal of the scan.
            // Finished wherever the addition ends; a cancelled one is an outcome too.
            PoolWork::attach(result, [outcome](QFuture<QVariantList> ended) {
                AddOutcome added;
                try {
                    if (ended.isCanceled() || ended.resultCount() == 0)
                        throw AppException();
                    added.values = ended.result();
                    added.added = true;
                } catch (const AppException &e) {
                    added.message = e.message();
                    added.description = e.description();
                }
                outcome->addResult(added);
                outcome->finish();
            });
        });
    // A refusal fails this future; an addition, whatever its ending, answers its outcome.
    QFuture<AddOutcome> added = PoolWork::chain(emitted, [outcome] { return outcome->future(); });

    return GuiSteps::then<void>(this, added, [self, code, menu, silence](QFuture<AddOutcome> finished) {
        self->m_adding.remove(code);
        const AddOutcome outcome = finished.result();
        if (!outcome.added) {
            Logger::debugInfo(QStringLiteral("%1 %2").arg(outcome.message, outcome.description), ZT_FILE, "triggered",
                              __LINE__, Logger::Warning);
            if (!silence)
                Q_EMIT self->push(PushType::Error, outcome.message, false);
            return;
        }
        if (outcome.values.isEmpty()) {
            Logger::debugInfo(QStringLiteral("args for receipt item not found"), ZT_FILE, "triggered", __LINE__,
                              Logger::Warning);
            return;
        }
        if (!self->isNeedCheckMarkcode(menu.kkt_payment_object_id))
            return;
        self->enqueue({code.toUtf8(), menu.legal_entity_id, outcome.values.first().toString()});
    });
}

void CodeCheckService::enqueue(const CodeCheckTask &task)
{
    const bool wasEmpty = m_queue.isEmpty();
    m_queue.append(task);
    if (wasEmpty)
        QTimer::singleShot(0, this, &CodeCheckService::checkNextMarkcode);
}

void CodeCheckService::checkNextMarkcode()
{
    if (m_queue.isEmpty())
        return;
    const CodeCheckTask task = m_queue.first();
    ZT_LOG(QStringLiteral("checkNextMarkcode %1 %2").arg(QString::fromUtf8(task.markcode), task.receiptItemUuid),
           "checkNextMarkcode", Logger::Debug);
    QPointer<CodeCheckService> self(this);
    const VoidFuture check = PoolWork::run(QThreadPool::globalInstance(), [self, task] {
        if (self)
            self->checkCode(task);
    });
    GuiSteps::then<void>(this, check, [self, task](VoidFuture) {
        if (!self->m_queue.isEmpty())
            self->m_queue.removeFirst();
        Q_EMIT self->checkFinished(task.receiptItemUuid);
        if (!self->m_queue.isEmpty())
            QTimer::singleShot(0, self, &CodeCheckService::checkNextMarkcode);
    });
}

VoidFuture CodeCheckService::checkReceiptItem(const QString &receiptItemUuid)
{
    QPointer<CodeCheckService> self(this);
    LogicService *logic = m_logicService;
    const QFuture<CodeCheckTask> read = PoolWork::run(QThreadPool::globalInstance(), [logic, receiptItemUuid] {
        const ReceiptItem item = logic->receiptItem(receiptItemUuid).item().result();
        if (item.uuid.isEmpty() || item.markcode.isEmpty())
            return CodeCheckTask();
        const Menu menu = logic->menu(item.menu_id).menu().result();
        return CodeCheckTask{item.markcode.toLocal8Bit(), menu.legal_entity_id, item.uuid};
    });
    return GuiSteps::then<void>(this, read, [self](QFuture<CodeCheckTask> finished) {
        const CodeCheckTask task = finished.result();
        if (!task.receiptItemUuid.isEmpty())
            self->enqueue(task);
    });
}

void CodeCheckService::orderChanged()
{
    const QString uuid = m_env->order.value().uuid;
    if (uuid == m_lastOrderUuid)
        return;
    m_lastOrderUuid = uuid;
    m_needsClear = true;
}

void CodeCheckService::clearRegistersIfNeeded()
{
    if (m_needsClear.exchange(false))
        m_kktKmCheck.clear().waitForFinished();
}

void CodeCheckService::checkCode(const CodeCheckTask &task)
{
    CheckCodeReuslt result;
    const QString noRegister = tr("Не найдена ККТ, привязанная к юр.лицу данной позиции");
    const QString codeText = QString::fromUtf8(task.markcode);
    try {
        try {
            Kkt::IDevice *kkt = m_kktService->kktByLegalEntity(task.legalEntityId);
            if (!kkt) {
                result = {ReceiptItemRrStatus::CANCEL_STATUS,    noRegister, ReceiptItemLmchzStatus::CANCEL_STATUS,
                          noRegister, ReceiptItemOismStatus::CANCEL_STATUS, noRegister};
                throw CheckCodeFinish();
            }
            // Without the operator's verdict (its refusal, a network failure,
            // no online checking for the legal entity) the module and the
            // register decide, and the point's mode judges what they leave.
            bool askModule = false;
            MarkirovkaOnlineResponse answer;
            try {
                answer = m_onlineService->checkMarkCode(task.legalEntityId, kkt->fn_number, task.markcode).result();
            } catch (const AppException &e) {
                logUnchecked(e);
                result.rr_status = ReceiptItemRrStatus::ERROR_STATUS;
                result.rr_description = e.message();
                askModule = true;
            }
            if (!askModule) {
                m_env->chzLogModel.insert(
                                     ChzLog(answer.getReqId(), answer.getReqTimestamp(), codeText, QString(), QString()))
                    .waitForFinished();
                if (!answer.isValid()) {
                    result.rr_status = ReceiptItemRrStatus::BLOCKED_STATUS;
                    result.rr_description = tr("Маркировка не прошла проверку в онлайн режиме: %1")
                                                .arg(answer.getListProblem().join(QStringLiteral(", ")));
                    result.lmchz_status = ReceiptItemLmchzStatus::CANCEL_STATUS;
                    result.oism_status = ReceiptItemOismStatus::CANCEL_STATUS;
                    throw CheckCodeFinish();
                }
                result.rr_status = ReceiptItemRrStatus::SUCCESS_STATUS;
                result.rr_description = tr("Маркировка прошла проверку в онлайн режиме");
                result.lmchz_status = ReceiptItemLmchzStatus::CANCEL_STATUS;
            }

            if (askModule) {
                if (!m_offlineService->isEnableByLegalEnityId(task.legalEntityId)) {
                    result.lmchz_status = ReceiptItemLmchzStatus::ERROR_STATUS;
                    result.lmchz_description = tr("Интеграция с ЛМ ЧЗ отсутствует. Невозможно проверить маркировку.");
                    throw CheckCodeFinish();
                }
                const QByteArray identification =
                    MarkirovkaParser::identificationCode(QByteArray::fromBase64(task.markcode));
                MarkirovkaOfflineResponse verdict;
                bool moduleAnswered = true;
                try {
                    verdict = m_offlineService->checkCisCode(identification, task.legalEntityId).result();
                } catch (const AppException &e) {
                    // A module that cannot be reached checked nothing, as one that refuses.
                    logUnchecked(e);
                    result.lmchz_status = ReceiptItemLmchzStatus::ERROR_STATUS;
                    result.lmchz_description = e.message();
                    moduleAnswered = false;
                }
                if (moduleAnswered) {
                    m_env->chzLogModel.insert(
                                         ChzLog(verdict.reqId, verdict.reqTimestamp, codeText, verdict.inst, verdict.version))
                        .waitForFinished();
                    if (verdict.isBlocked) {
                        result.lmchz_status = ReceiptItemLmchzStatus::BLOCKED_STATUS;
                        result.lmchz_description = tr("Маркировка заблокирована к продаже в офлайн режиме");
                        result.oism_status = ReceiptItemOismStatus::CANCEL_STATUS;
                        throw CheckCodeFinish();
                    }
                    // The module's outcome is written: a verdict with a request id
                    // passes; a refusal code or an empty verdict checked nothing.
                    if (!verdict.reqId.isEmpty() && verdict.code == 0) {
                        result.lmchz_status = ReceiptItemLmchzStatus::SUCCESS_STATUS;
                    } else {
                        result.lmchz_status = ReceiptItemLmchzStatus::ERROR_STATUS;
                        result.lmchz_description = tr("ЛМ ЧЗ не проверил маркировку");
                    }
                }
            }

            try {
                clearRegistersIfNeeded();
                std::unique_ptr<IOISMResponse> verdict(m_kktKmCheck.check(task.legalEntityId, task.markcode).result());
                if (verdict->isAllowed())
                    result.oism_status = ReceiptItemOismStatus::SUCCESS_STATUS;
                else if (verdict->isDenied())
                    result.oism_status = ReceiptItemOismStatus::BLOCKED_STATUS;
                else if (verdict->isCheckError())
                    result.oism_status = ReceiptItemOismStatus::DECISION_STATUS;
                else
                    result.oism_status = ReceiptItemOismStatus::ERROR_STATUS;
                result.oism_description = verdict->tagDescription();
            } catch (const AppException &e) {
                // A register that cannot check leaves its word, not a pending item.
                logUnchecked(e);
                result.oism_status = ReceiptItemOismStatus::ERROR_STATUS;
                result.oism_description = e.message();
            }
            throw CheckCodeFinish();
        } catch (const CheckCodeFinish &) {
            writeResult(task, result);
        }
    } catch (const AppException &e) {
        Logger::debugInfo(QStringLiteral("%1 %2").arg(e.message(), e.description()), ZT_FILE, "checkCode", __LINE__,
                          Logger::Critical);
        Q_EMIT push(PushType::Error, e.message(), false);
    }
}

void CodeCheckService::writeResult(const CodeCheckTask &task, const CheckCodeReuslt &result)
{
    ZT_LOG(QStringLiteral("CheckCodeReuslt %1 %2 rr: %3 %4 lmchz: %5 %6 oism: %7 %8")
               .arg(task.receiptItemUuid, QString::fromUtf8(task.markcode), result.rr_status, result.rr_description,
                    result.lmchz_status, result.lmchz_description, result.oism_status, result.oism_description),
           "checkCode", Logger::Debug);
    try {
        ReceiptItem item = m_logicService->receiptItem(task.receiptItemUuid).item().result();
        if (item.uuid.isEmpty())
            throw AppException();
        item.set_rr_status(result.rr_status);
        item.set_rr_description(result.rr_description);
        item.set_lmchz_status(result.lmchz_status);
        item.set_lmchz_description(result.lmchz_description);
        item.set_oism_status(result.oism_status);
        item.set_oism_description(result.oism_description);
        item.set_updated_at(QDateTime::currentSecsSinceEpoch());
        // The check's answer and its queue row are stored together or not at all.
        SqlTransaction::together([this, &item] {
            m_env->receiptItemModel.insert(item).waitForFinished();
            m_env->syncModel.insert(&item).waitForFinished();
        }).waitForFinished();
    } catch (const AppException &e) {
        Logger::debugInfo(QStringLiteral("%1 %2").arg(e.message(), e.description()), ZT_FILE, "checkCode", __LINE__,
                          Logger::Critical);
        Q_EMIT push(PushType::Error, tr("Не удалось вставить результат проверки маркировки в таблицу"), false);
    }
}

VoidFuture CodeCheckService::acceptKmList(int legalEntityId, const QList<QByteArray> &codes)
{
    if (!m_needsClear.exchange(false))
        return m_kktKmCheck.acceptList(legalEntityId, codes);
    KktKmCheck *check = &m_kktKmCheck;
    // The list goes out only once the clear has finished.
    return PoolWork::chain(m_kktKmCheck.clear(),
                           [check, legalEntityId, codes] { return check->acceptList(legalEntityId, codes); });
}
