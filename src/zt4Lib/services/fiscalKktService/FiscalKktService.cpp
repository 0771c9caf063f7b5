#include "FiscalKktService.h"

#include "FiscalTasks.h"

#include "core/CrashPoint.h"
#include "core/Logger.h"
#include "core/MoneyFormatter.h"
#include "core/PoolWork.h"
#include "core/exceptions/TextException.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "services/codecheck/CodeCheckService.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/atol/AtolAnswereParser.h"
#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/SellTask.h"
#include "services/kkt/kassatka/KassatkaAnswereParser.h"
#include "services/syncDB/HttpSyncDBService.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>

#include <memory>

namespace {

const QString kOrderNumber = QStringLiteral("SELECT number FROM `order` WHERE uuid = ?");

// Null for a family whose answer nobody reads.
std::shared_ptr<const IKktAnswereParser> parserFor(Kkt::IDevice::DeviceType family)
{
    switch (family) {
    case Kkt::IDevice::AtolDevice:
        return std::make_shared<AtolAnswereParser>();
    case Kkt::IDevice::KassatkaDevice:
        return std::make_shared<KassatkaAnswereParser>();
    }
    return nullptr;
}

// Printed on the receipt: the number of the order the receipt belongs to.
QString orderNumberOf(const Receipt &receipt)
{
    QSqlQuery query = AsyncSQLQuery::execHere(kOrderNumber, {receipt.order_uuid});
    return query.next() ? QString::number(query.value(0).toInt()) : QString();
}

QString fiscalType(const Receipt &receipt, bool isReturn, bool isCorrection)
{
    if (isReturn)
        return isCorrection ? ReceiptFiscal::TYPE_SELL_RETURN_CORRECTION : ReceiptFiscal::TYPE_SELL_RETURN;
    return receipt.waiting_correction ? ReceiptFiscal::TYPE_SELL_CORRECTION : ReceiptFiscal::TYPE_SELL;
}

using Document = IKktAnswereParser::SellAnswer;

// What the register's last document says of a task left "sent".
enum class Verdict { Registered, NotRegistered, Unknown };

// Asks for the register's last fiscal document: the fiscal storage's last
// receipt on an ATOL register, the state answer on a Kassatka one.
QSharedPointer<Kkt::ITask> lastDocumentTask(Kkt::IDevice::DeviceType family)
{
    if (family == Kkt::IDevice::KassatkaDevice)
        return QSharedPointer<Kkt::ITask>(new Kkt::CustomTask(QStringLiteral("LongDeviceStatus"), QJsonObject{}));
    return QSharedPointer<Kkt::ITask>(new Kkt::CustomTask(
        QStringLiteral("getLastFiscalParams"), QJsonObject{{QStringLiteral("type"), QStringLiteral("getLastFiscalParams")},
                               {QStringLiteral("forReceipt"), true}}));
}

QSharedPointer<Kkt::ITask> documentTask(Kkt::IDevice::DeviceType family, int number)
{
    if (family == Kkt::IDevice::KassatkaDevice) {
        return QSharedPointer<Kkt::ITask>(
            new Kkt::CustomTask(QStringLiteral("FNFindDocument"), QJsonObject{{QStringLiteral("DocumentNumber"), number}}));
    }
    return QSharedPointer<Kkt::ITask>(new Kkt::CustomTask(
        QStringLiteral("getFnDocument"), QJsonObject{{QStringLiteral("type"), QStringLiteral("getFnDocument")},
                                 {QStringLiteral("fiscalDocumentNumber"), number}}));
}

// Kopecks the register's document comes to: the sum of the receipt's lines.
qint64 documentTotal(const Kkt::SellTask &task)
{
    qint64 total = 0;
    for (const Kkt::IItem *item : task.items) {
        if (item->type == Kkt::IItem::ReceiptItemKind)
            total += static_cast<const Kkt::ReceiptItem *>(item)->total;
    }
    return total;
}

ReceiptFiscal recordOf(const QString &receiptUuid, const QString &type, const Document &document, const QString &terminal)
{
    ReceiptFiscal row;
    row.terminal_uuid = terminal;
    row.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    row.receipt_uuid = receiptUuid;
    row.type = type;
    row.kkt_doc_number = document.documentNumber;
    row.kkt_doc_sign = document.documentSign;
    row.kkt_receipt_number = document.receiptNumber;
    // Both parsers answer kopecks.
    row.kkt_total = document.total;
    row.kkt_shift_number = document.shiftNumber;
    row.created_at = document.dateTime;
    row.updated_at = document.dateTime;
    return row;
}

// The record and the task's end are stored together: a task left "sent"
// never has its record, a record always ends its task.
void storeDocument(ReceiptFiscalModel *store, FiscalTask task, const QString &state, ReceiptFiscal row)
{
    SqlTransaction transaction;
    store->insert(&row).waitForFinished();
    task.state = state;
    task.docNumber = row.kkt_doc_number;
    task.updatedAt = QDateTime::currentMSecsSinceEpoch();
    FiscalTasks::store(task);
    transaction.commit();
}

void endTask(FiscalTask task, const QString &state)
{
    SqlTransaction transaction;
    task.state = state;
    task.updatedAt = QDateTime::currentMSecsSinceEpoch();
    FiscalTasks::store(task);
    transaction.commit();
}

// A register's documents carry no trace of the request: a last document of
// the task's sum is the task's only when no task of this terminal and no
// record of another receipt, here or heard from a peer, holds its number, it
// is not dated before the task was sent, and no other terminal sells on the
// register: the other terminal's record may not have reached this one yet.
// The task was never registered when the last document is one this terminal
// stored for a task sent before it. Anything else cannot tell.
Verdict judge(const FiscalTask &task, const Document &last, bool sharedRegister, const QString &holder)
{
    if (last.documentNumber <= 0)
        return last.fault.isEmpty() ? Verdict::NotRegistered : Verdict::Unknown;
    const QList<FiscalTask> owners = FiscalTasks::withDocument(task.kktUuid, last.documentNumber);
    if (owners.isEmpty()) {
        if (!last.fault.isEmpty() || last.total != task.total)
            return Verdict::Unknown;
        if (!holder.isEmpty())
            return Verdict::Unknown;
        // The register's clock is set at each shift opening; a small drift is allowed.
        constexpr qint64 kClockDriftSeconds = 120;
        if (last.dateTime > 0 && last.dateTime < task.createdAt / 1000 - kClockDriftSeconds)
            return Verdict::Unknown;
        return sharedRegister ? Verdict::Unknown : Verdict::Registered;
    }
    for (const FiscalTask &owner : owners) {
        if (owner.createdAt >= task.createdAt)
            return Verdict::Unknown;
    }
    return Verdict::NotRegistered;
}

} // namespace

QString FiscalKktService::uncheckedText(const QString &kktName)
{
    return QObject::tr("Не удалось проверить, пробит ли чек на кассе «%1». Проверьте последний чек на кассе.").arg(kktName);
}

bool FiscalKktService::recordMayBeOnItsWay(const Document &last, qint64 now, int exchangeIntervalMs)
{
    // Two exchanges with the back office and the register's clock drift: by then the other
    // terminal's record of the document has come, by the broker or by the back office.
    const qint64 window = 2 * qint64(qMax(exchangeIntervalMs, 0)) / 1000 + 120;
    return last.dateTime <= 0 || now - last.dateTime < window;
}

QString FiscalKktService::uncheckedQuestion(qint64 total, const Document &last, const QString &holder,
                                            bool mayBeOthers)
{
    const MoneyFormatter money;
    const QString asked = QObject::tr("Чек на %1 ₽ пробит на кассе?").arg(money.formatMoney(total));
    if (last.documentNumber <= 0 || !last.fault.isEmpty())
        return asked;
    // The document the cashier looks for on the register's tape, and whose it is where that is known.
    QString named = QObject::tr("Последний документ кассы: №%1").arg(last.documentNumber);
    if (last.dateTime > 0)
        named += QObject::tr(" от %1").arg(QDateTime::fromSecsSinceEpoch(last.dateTime).toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    named += QObject::tr(" на %1 ₽").arg(money.formatMoney(last.total));
    if (last.dateTime <= 0 && mayBeOthers)
        named += QObject::tr(", время документа касса не сообщила");
    if (!holder.isEmpty())
        named += QStringLiteral(", ") + holder;
    named += QLatin1Char('.');
    if (holder.isEmpty() && mayBeOthers) {
        named += QLatin1Char(' ') + QObject::tr("Касса общая: это может быть чек другого терминала, "
                                                "его запись о документе ещё не пришла.");
    }
    return asked + QLatin1Char(' ') + named;
}

QString FiscalKktService::heldText(int documentNumber, const QString &holder)
{
    return QObject::tr("Документ №%1 кассы — %2: он не может стать документом второго чека. "
                       "Если чек не пробит, ответьте «нет», и он будет пробит снова")
        .arg(documentNumber)
        .arg(holder);
}

QSharedPointer<Kkt::ITask> FiscalKktService::lastDocumentRequest(Kkt::IDevice::DeviceType family)
{
    return lastDocumentTask(family);
}

QSharedPointer<Kkt::ITask> FiscalKktService::documentRequest(Kkt::IDevice::DeviceType family, int number)
{
    return documentTask(family, number);
}

std::shared_ptr<const IKktAnswereParser> FiscalKktService::answerReader(Kkt::IDevice::DeviceType family)
{
    return parserFor(family);
}

FiscalKktService::FiscalKktService(AppEnv *env, Kkt::AbstractService *kktService, CodeCheckService *codeCheckService,
                                   LogicService *logicService, QObject *parent)
    : IFiscalKktService(parent)
    , m_env(env)
    , m_kktService(kktService)
    , m_codeCheckService(codeCheckService)
    , m_logicService(logicService)
    , m_receiptFiscalModel(&env->receiptFiscalModel)
{
}

void FiscalKktService::run() {}

void FiscalKktService::stop() {}

VoidFuture FiscalKktService::standardSell(const Receipt &receipt, const QJsonObject &args)
{
    return fiscalise(receipt, Receipt(), args, false);
}

VoidFuture FiscalKktService::standardSellReturn(const Receipt &receipt, const Receipt &baseReceipt,
                                                const QJsonObject &args)
{
    return fiscalise(receipt, baseReceipt, args, true);
}

VoidFuture FiscalKktService::settleUnfinished(const QStringList &receiptUuids)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    // Built on a pool thread over work another thread finishes: unwrapped the safe way.
    return PoolWork::unwrap(PoolWork::run(pool, [this, receiptUuids] {
        QList<FiscalTask> tasks;
        for (const QString &receipt : receiptUuids)
            tasks << FiscalTasks::unfinished(receipt);
        return settleEach(tasks);
    }));
}

VoidFuture FiscalKktService::settleEach(QList<FiscalTask> tasks)
{
    if (tasks.isEmpty())
        return QtFuture::makeReadyFuture();
    const FiscalTask task = tasks.takeFirst();
    // On a pool thread: the next task is chained on a stand-in of this one's end.
    return PoolWork::chain(settle(task, true), QThreadPool::globalInstance(),
                           [this, tasks](bool) { return settleEach(tasks); });
}

QFuture<bool> FiscalKktService::settle(const FiscalTask &task, bool askCashier)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const Kkt::IDevice *device = m_kktService->kktByLegalEntity(task.legalEntityId);
    const std::shared_ptr<const IKktAnswereParser> parser = device ? parserFor(device->deviceType()) : nullptr;
    // Another register serves the legal entity now: the old one cannot be asked.
    if (!device || !parser || device->uuid != task.kktUuid)
        return unknown(task, askCashier, {});
    ZT_LOG(QStringLiteral("fiscal task %1 of receipt %2 cut short: asking %3 for its last document")
               .arg(task.uuid, task.receiptUuid, task.kktName),
           "settle", Logger::Info);
    ReceiptFiscalModel *store = m_receiptFiscalModel;
    const bool shared = device->servesOtherTerminals();
    // On a pool thread, over the register's answer: chained on a stand-in, unwrapped the safe way.
    return PoolWork::over(m_kktService->exec(task.legalEntityId, lastDocumentTask(device->deviceType())),
                          [=, this](QFuture<QJsonObject> asked) {
        return PoolWork::unwrap(asked.then(pool,
                  [this, task, parser, store, askCashier, shared](QFuture<QJsonObject> answered) -> QFuture<bool> {
                      Document last;
                      try {
                          last = parser->lastDocumentParser(answered.result());
                      } catch (const AppException &e) {
                          ZT_LOG(QStringLiteral("last document of %1 not read: %2 %3").arg(task.kktName, e.message(), e.description()),
                                 "settle", Logger::Warning);
                          return unknown(task, askCashier, {});
                      }
                      const QString holder = last.documentNumber > 0
                          ? FiscalTasks::holderOfDocument(task.legalEntityId, last.documentNumber, task.receiptUuid,
                                                          m_env->terminalUuid.value())
                          : QString();
                      switch (judge(task, last, shared, holder)) {
                      case Verdict::Registered:
                          storeDocument(store, task, FiscalTasks::kDone, recordOf(task.receiptUuid, task.type, last, m_env->terminalUuid.value()));
                          return QtFuture::makeReadyFuture(true);
                      case Verdict::NotRegistered:
                          endTask(task, FiscalTasks::kDropped);
                          return QtFuture::makeReadyFuture(false);
                      case Verdict::Unknown:
                          break;
                      }
                      const bool mayBeOthers = shared && holder.isEmpty()
                          && recordMayBeOnItsWay(last, QDateTime::currentSecsSinceEpoch(),
                                                 m_env->syncConfig.value().http_sync_ms > 0
                                                     ? m_env->syncConfig.value().http_sync_ms
                                                     : HttpSyncDBService::defaultIntervalMs);
                      return unknown(task, askCashier, {last, holder, mayBeOthers});
                  }));
    });
}

QFuture<bool> FiscalKktService::unknown(const FiscalTask &task, bool askCashier, const LastDocument &seen)
{
    const Document &last = seen.document;
    const QString text = uncheckedText(task.kktName);
    if (!askCashier)
        return QtFuture::makeExceptionalFuture<bool>(TextException(text, task.receiptUuid));
    QThreadPool *pool = QThreadPool::globalInstance();
    ReceiptFiscalModel *store = m_receiptFiscalModel;
    // On a pool thread, over the cashier's answer: chained on a stand-in.
    return PoolWork::over(askCashierAbout(task, uncheckedQuestion(task.total, last, seen.holder, seen.mayBeOthers)),
                          [=, terminal = m_env->terminalUuid.value()](QFuture<bool> asked) {
        return asked.then(pool, [task, store, terminal, last](bool registered) {
            ZT_LOG(QStringLiteral("fiscal task %1 of receipt %2: the cashier says %3")
                       .arg(task.uuid, task.receiptUuid, registered ? QStringLiteral("registered") : QStringLiteral("not registered")),
                   "settle", Logger::Warning);
            if (!registered) {
                endTask(task, FiscalTasks::kDropped);
                return false;
            }
            const bool named = last.documentNumber > 0 && last.fault.isEmpty() && last.total == task.total;
            if (named) {
                // Read again: another receipt's record may have arrived while the cashier looked.
                const QString holder =
                    FiscalTasks::holderOfDocument(task.legalEntityId, last.documentNumber, task.receiptUuid, terminal);
                if (!holder.isEmpty()) {
                    ZT_LOG(QStringLiteral("fiscal task %1 of receipt %2 left sent: document %3 is %4")
                               .arg(task.uuid, task.receiptUuid)
                               .arg(last.documentNumber)
                               .arg(holder),
                           "settle", Logger::Warning);
                    throw TextException(uncheckedText(task.kktName), heldText(last.documentNumber, holder));
                }
                // The document the question named, of the task's sum: the cashier found it on the register.
                storeDocument(store, task, FiscalTasks::kConfirmed, recordOf(task.receiptUuid, task.type, last, terminal));
                return true;
            }
            // The document's data is not known: the record stands for it with its sum.
            Document document;
            document.total = task.total;
            document.dateTime = task.createdAt / 1000;
            storeDocument(store, task, FiscalTasks::kConfirmed, recordOf(task.receiptUuid, task.type, document, terminal));
            return true;
        });
    });
}

QFuture<bool> FiscalKktService::askCashierAbout(const FiscalTask &task, const QString &text)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answer = promise->future();
    const QString title = uncheckedText(task.kktName);
    QPointer<FiscalKktService> guard(this);
    // Asked from the service's own thread, where the core relays it to the window;
    // an unanswered question blocks the receipt, never registers it.
    const bool queued = QMetaObject::invokeMethod(this, [guard, title, text, promise] {
        if (!guard) {
            promise->setException(std::make_exception_ptr(TextException(title, QString())));
            promise->finish();
            return;
        }
        Q_EMIT guard->request(title, text, [promise](bool yes) {
            if (promise->future().isFinished())
                return;
            promise->addResult(yes);
            promise->finish();
        });
    });
    if (!queued) {
        promise->setException(std::make_exception_ptr(TextException(title, QString())));
        promise->finish();
    }
    return answer;
}

VoidFuture FiscalKktService::fiscalise(const Receipt &receipt, const Receipt &baseReceipt, const QJsonObject &args,
                                       bool isReturn)
{
    AppEnv *env = m_env;
    Kkt::AbstractService *kkt = m_kktService;
    CodeCheckService *codeCheck = m_codeCheckService;
    const auto task = QSharedPointer<Kkt::SellTask>::create();
    const int legalEntityId = receipt.legal_entity_id;
    const bool isCorrection = isReturn && args.value(QStringLiteral("isCorrection")).toBool(false);

    // The environment is read when the pool runs the work, not at the call.
    const VoidFuture read = PoolWork::run(QThreadPool::globalInstance(), [env, task, receipt, baseReceipt, args, isReturn] {
        ZT_SCOPE("fiscalise");
        task->cashier = env->user.value();
        task->terminalUuid = env->terminalUuid.value();
        task->receipt = receipt;
        task->baseReceipt = baseReceipt;
        task->phone = args.value(QStringLiteral("phone")).toString();
        task->email = args.value(QStringLiteral("email")).toString();
        if (env->pointConfig.value().is_print_order_number_on_fiscal)
            task->orderNumber = orderNumberOf(receipt);
        if (!isReturn) {
            task->isMarkingByIntegrator = env->docsInBoxConfig.value().isEnabledMarking(receipt.legal_entity_id);
            task->isPrint = args.value(QStringLiteral("type")).toBool(false);
            task->change = args.value(QStringLiteral("change")).toInt(0);
        }
    });
    // Built off the GUI thread over work other threads finish: on a stand-in, unwrapped the safe way.
    return PoolWork::over(read, [=, this](VoidFuture ran) {
        return PoolWork::unwrap(PoolWork::unwrap(PoolWork::unwrap(ran.then([task] { return task->init(); }))
            .then([task, codeCheck, legalEntityId] {
                const QList<QByteArray> codes = task->codes();
                return codes.isEmpty() ? QtFuture::makeReadyFuture() : codeCheck->acceptKmList(legalEntityId, codes);
            }))
            .then(QThreadPool::globalInstance(), [this, task, kkt, legalEntityId, isReturn, isCorrection] {
                Register target;
                if (const Kkt::IDevice *device = kkt->kktByLegalEntity(legalEntityId)) {
                    target.uuid = device->uuid;
                    target.name = device->kktName();
                    target.parser = parserFor(device->deviceType());
                    // Refused before the register prints what could not be recorded.
                    if (!target.parser || (isReturn && !device->isValid()))
                        throw TextException(QStringLiteral("Не удалось фискализировать чек"),
                                            QStringLiteral("ККТ %1 не поддерживается").arg(device->kktName()));
                }
                const QString type = fiscalType(task->receipt, isReturn, isCorrection);
                // A task of this receipt cut short is settled from the register first: its
                // document may stand, and the receipt must not be registered twice.
                return PoolWork::chain(settleEach(type, FiscalTasks::unfinished(task->receipt.uuid)),
                                       QThreadPool::globalInstance(),
                                       [this, task, target, legalEntityId, type](bool registered) -> VoidFuture {
                                           if (registered)
                                               return QtFuture::makeReadyFuture();
                                           return registerOnce(task, target, legalEntityId, type);
                                       });
            }));
    });
}

QFuture<bool> FiscalKktService::settleEach(const QString &type, QList<FiscalTask> tasks)
{
    while (!tasks.isEmpty() && tasks.first().type != type)
        tasks.removeFirst();
    if (tasks.isEmpty())
        return QtFuture::makeReadyFuture(false);
    const FiscalTask task = tasks.takeFirst();
    return PoolWork::chain(settle(task, true), QThreadPool::globalInstance(), [this, type, tasks](bool registered) {
        return registered ? QtFuture::makeReadyFuture(true) : settleEach(type, tasks);
    });
}

VoidFuture FiscalKktService::registerOnce(const QSharedPointer<Kkt::SellTask> &task, const Register &target,
                                          int legalEntityId, const QString &type)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    ReceiptFiscalModel *store = m_receiptFiscalModel;
    const QString receiptUuid = task->receipt.uuid;
    // Journalled as sent before the register gets it: a payment cut short
    // after the register answered finds the task and asks the register.
    const FiscalTask journal =
        FiscalTasks::sent(receiptUuid, type, legalEntityId, target.uuid, target.name, documentTotal(*task));
    if (target.parser) {
        SqlTransaction transaction;
        FiscalTasks::store(journal);
        transaction.commit();
    }
    const std::shared_ptr<const IKktAnswereParser> parser = target.parser;
    // Off the GUI thread, over the register's answer: on a stand-in, unwrapped the safe way.
    return PoolWork::over(m_kktService->exec(legalEntityId, task), [=, this](QFuture<QJsonObject> asked) {
        return PoolWork::unwrap(asked.then(pool,
                  [this, parser, journal, store](QFuture<QJsonObject> answered) -> VoidFuture {
                      if (!parser) {
                          // Without a register the register service's own failure comes first.
                          (void)answered.result();
                          throw TextException(QStringLiteral("Не удалось фискализировать чек"),
                                              QStringLiteral("ККТ не выбран"));
                      }
                      std::shared_ptr<AppException> failure;
                      Document document;
                      try {
                          // An answer that holds no fiscal document fails here and stores nothing.
                          document = parser->fiscalDocument(answered.result());
                      } catch (const AppException &e) {
                          failure.reset(e.clone());
                      }
                      if (!failure) {
                          CrashPoint::hit(QStringLiteral("registered:fiscal"));
                          storeDocument(store, journal, FiscalTasks::kDone,
                                        recordOf(journal.receiptUuid, journal.type, document, m_env->terminalUuid.value()));
                          return QtFuture::makeReadyFuture();
                      }
                      // The answer may be lost while the document stands: the register says
                      // at once. Left "sent" when it cannot, and settled on the next attempt.
                      return PoolWork::over(settle(journal, false), [failure](QFuture<bool> settling) {
                          return settling.then(QThreadPool::globalInstance(), [failure](QFuture<bool> settled) {
                              bool registered = false;
                              try {
                                  registered = settled.result();
                              } catch (const AppException &) {
                              }
                              if (!registered)
                                  failure->raise();
                          });
                      });
                  }));
    });
}
