#include "DeviceWitness.h"

#include "UnaccountedDocuments.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "services/acquiring/IAcquiringService.h"
#include "services/env/ENVRepo.h"
#include "services/fiscalKktService/FiscalKktService.h"
#include "services/kkt/AbstractService.h"
#include "services/restore/RestoredCopy.h"
#include "services/syncDB/HttpSyncDBService.h"

#include <QDateTime>
#include <QPointer>
#include <QSqlQuery>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The highest document of the register this database knows of: its own tasks, and the records
// this terminal stored for the register's legal entity.
const QString kWitnessKnownDocument = QStringLiteral(
    "SELECT max(ifnull((SELECT max(doc_number) FROM fiscal_task WHERE kkt_uuid = ?), 0), "
    "ifnull((SELECT max(f.kkt_doc_number) FROM receipt_fiscal f JOIN receipt r ON r.uuid = f.receipt_uuid "
    "WHERE r.legal_entity_id = ? AND f.terminal_uuid = ?), 0))");
// A task of the register cut short of the document's sum: the sale's settling answers for it.
const QString kWitnessCutShortTask =
    QStringLiteral("SELECT COUNT(*) FROM fiscal_task WHERE kkt_uuid = ? AND state = 'sent' AND total = ?");
const QString kWitnessCutShortCard =
    QStringLiteral("SELECT COUNT(*) FROM card_operation WHERE state = 'sent' AND type = ? AND amount = ?");

qint64 witnessCount(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = AsyncSQLQuery::execHere(sql, values);
    return query.next() ? query.value(0).toLongLong() : 0;
}

struct RegisterAsked
{
    QString uuid;
    QString name;
    int legalEntityId = 0;
    bool shared = false;
    std::shared_ptr<const IKktAnswereParser> reader;
};

// On the pool: the register's last document, when no record here accounts for it. The number the
// register last answered is kept beside the records ("kkt_mark:<uuid>" of `config`), so a register
// this database has seen is judged even before this terminal made a document on it; one it never
// saw (a new terminal on a register with a past) is only marked.
std::optional<UnaccountedDocuments::Document> judgeRegister(const RegisterAsked &asked, const QJsonObject &answer,
                                                            const QString &terminal, int exchangeMs)
{
    const IKktAnswereParser::SellAnswer last = asked.reader->lastDocumentParser(answer);
    if (!last.fault.isEmpty())
        return std::nullopt;
    const QString markKey = QStringLiteral("kkt_mark:") + asked.uuid;
    const QString markText = ENVRepo::selectENV(markKey);
    const bool marked = !markText.isEmpty();
    const qint64 mark = markText.toLongLong();
    const qint64 documents = witnessCount(kWitnessKnownDocument, {asked.uuid, asked.legalEntityId, terminal});
    const bool seen = marked || documents > 0;
    const qint64 known = std::max(mark, documents);
    if (!marked || last.documentNumber > mark)
        ENVRepo::insertENV(markKey, qint64(std::max(0, last.documentNumber)));
    // No document, or one with no sum (a shift's report), tells nothing of sales.
    if (!seen || last.documentNumber <= known || last.total == 0)
        return std::nullopt;
    // Another terminal's record of a document on a shared register may still be on its way.
    if (asked.shared
        && FiscalKktService::recordMayBeOnItsWay(last, QDateTime::currentSecsSinceEpoch(), exchangeMs))
        return std::nullopt;
    UnaccountedDocuments::Document document;
    document.kind = UnaccountedDocuments::kKkt;
    document.device = asked.name;
    document.legalEntityId = asked.legalEntityId;
    document.number = QString::number(last.documentNumber);
    document.time = last.dateTime;
    document.sum = qint64(last.total);
    document.foundAt = QDateTime::currentSecsSinceEpoch();
    if (UnaccountedDocuments::accounted(document) || witnessCount(kWitnessCutShortTask, {asked.uuid, document.sum}) > 0)
        return std::nullopt;
    UnaccountedDocuments::keep(document);
    return document;
}

// On the pool: the card operations no payment or card operation here accounts for.
QList<UnaccountedDocuments::Document> judgeCards(const QList<IAcquiringService::LastOperation> &operations)
{
    QList<UnaccountedDocuments::Document> found;
    for (const IAcquiringService::LastOperation &operation : operations) {
        UnaccountedDocuments::Document document;
        document.kind = UnaccountedDocuments::kCard;
        document.device = operation.terminal;
        document.number = operation.transactionId;
        document.time = operation.time;
        document.sum = operation.amount;
        document.operation = operation.operation;
        document.foundAt = QDateTime::currentSecsSinceEpoch();
        if (UnaccountedDocuments::accounted(document)
            || witnessCount(kWitnessCutShortCard, {operation.operation, operation.amount}) > 0)
            continue;
        UnaccountedDocuments::keep(document);
        found << document;
    }
    return found;
}

} // namespace

DeviceWitness::DeviceWitness(AppEnv *env, Kkt::AbstractService *kktService, RestoredCopy *copy, QObject *parent)
    : QObject(parent), m_env(env), m_kkt(kktService), m_copy(copy)
{
}

void DeviceWitness::ahead(const QString &witness)
{
    if (m_copy)
        m_copy->foundAhead(witness);
    Q_EMIT found();
}

void DeviceWitness::contacted(Kkt::IDevice *device)
{
    if (device && m_unreached.remove(device->uuid))
        look();
}

QFuture<void> DeviceWitness::look()
{
    QList<QFuture<void>> asked;
    QThreadPool *pool = QThreadPool::globalInstance();
    // The witness may go (the application ends) before a device answers.
    QPointer<DeviceWitness> guard(this);
    const QString terminal = m_env->terminalUuid.value();
    const int exchangeMs = m_env->syncConfig.value().http_sync_ms > 0 ? m_env->syncConfig.value().http_sync_ms
                                                                       : HttpSyncDBService::defaultIntervalMs;
    Kkt::IFactory *factory = m_kkt ? m_kkt->getKktFactory() : nullptr;
    for (int row = 0; factory && row < factory->size(); ++row) {
        const Kkt::IDevice *device = factory->kkt(row);
        if (!device || device->uuid.isEmpty() || m_answered.contains(device->uuid) || m_asking.contains(device->uuid))
            continue;
        RegisterAsked target{device->uuid, device->kktName(), device->legal_entity_id, device->servesOtherTerminals(),
                             FiscalKktService::answerReader(device->deviceType())};
        if (!target.reader)
            continue;
        m_asking.insert(target.uuid);
        asked << m_kkt->exec(target.legalEntityId, FiscalKktService::lastDocumentRequest(device->deviceType()))
                     .then(pool,
                           [target, terminal, exchangeMs](const QJsonObject &answer) {
                               return judgeRegister(target, answer, terminal, exchangeMs);
                           })
                     .then(PoolWork::lastingContext(),
                           [guard, uuid = target.uuid](const std::optional<UnaccountedDocuments::Document> &document) {
                               if (!guard)
                                   return;
                               guard->m_asking.remove(uuid);
                               guard->m_unreached.remove(uuid);
                               guard->m_answered.insert(uuid);
                               if (document) {
                                   guard->ahead(QStringLiteral("register %1 with its document %2")
                                                    .arg(document->device, document->number));
                               }
                           })
                     .onFailed(PoolWork::lastingContext(), [guard, uuid = target.uuid, name = target.name](const AppException &e) {
                         // Asked again on its next contact.
                         if (guard) {
                             guard->m_asking.remove(uuid);
                             guard->m_unreached.insert(uuid);
                         }
                         ZT_LOG(QStringLiteral("register %1 not asked for its last document: %2 %3")
                                    .arg(name, e.message(), e.description()),
                                "look", Logger::Warning);
                     });
    }
    if (m_acquiring && !m_cardsAnswered && !m_cardsAsking) {
        m_cardsAsking = true;
        asked << m_acquiring->lastOperations()
                     .then(pool,
                           [](const QList<IAcquiringService::LastOperation> &operations) {
                               return std::make_pair(!operations.isEmpty(), judgeCards(operations));
                           })
                     .then(PoolWork::lastingContext(),
                           [guard](const std::pair<bool, QList<UnaccountedDocuments::Document>> &judged) {
                               if (!guard)
                                   return;
                               guard->m_cardsAsking = false;
                               // No terminal answered: asked again on the next look.
                               guard->m_cardsAnswered = judged.first;
                               for (const UnaccountedDocuments::Document &document : judged.second) {
                                   guard->ahead(QStringLiteral("card terminal %1 with its operation %2")
                                                    .arg(document.device, document.number));
                               }
                           })
                     .onFailed(PoolWork::lastingContext(), [guard](const AppException &e) {
                         if (guard)
                             guard->m_cardsAsking = false;
                         ZT_LOG(QStringLiteral("card terminals not asked for their last operations: %1").arg(e.message()),
                                "look", Logger::Warning);
                     });
    }
    if (asked.isEmpty())
        return QtFuture::makeReadyFuture();
    return QtFuture::whenAll(asked.begin(), asked.end()).then([](const QList<QFuture<void>> &) {});
}
