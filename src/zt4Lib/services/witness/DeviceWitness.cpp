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
    Kkt::IDevice::DeviceType family = Kkt::IDevice::AtolDevice;
    std::shared_ptr<const IKktAnswereParser> reader;
};

// What the register's last document tells against the records: the documents past the last one
// they account for are read back by number.
struct RegisterReading
{
    IKktAnswereParser::SellAnswer last;
    // The number the register last answered, kept beside the records ("kkt_mark:<uuid>" of `config`).
    bool marked = false;
    qint64 mark = 0;
    // Whether this database has seen the register at all: one it never saw (a new terminal on a
    // register with a past) is only marked.
    bool seen = false;
    qint64 known = 0;
    // The documents past `known`, the first of them read back; the rest only counted.
    int first = 0;
    int read = 0;
};

using Named = QList<UnaccountedDocuments::Document>;

// On the pool: the register's last document against what this database knows of it. Writes nothing.
std::optional<RegisterReading> readLast(const RegisterAsked &asked, const QJsonObject &answer, const QString &terminal)
{
    RegisterReading reading;
    reading.last = asked.reader->lastDocumentParser(answer);
    if (!reading.last.fault.isEmpty())
        return std::nullopt;
    const QString markText = ENVRepo::selectENV(QStringLiteral("kkt_mark:") + asked.uuid);
    reading.marked = !markText.isEmpty();
    reading.mark = markText.toLongLong();
    const qint64 documents = witnessCount(kWitnessKnownDocument, {asked.uuid, asked.legalEntityId, terminal});
    reading.seen = reading.marked || documents > 0;
    reading.known = std::max(reading.mark, documents);
    if (reading.seen && reading.last.documentNumber > reading.known) {
        reading.first = int(reading.known) + 1;
        reading.read = int(std::min<qint64>(reading.last.documentNumber - reading.known, DeviceWitness::kDocumentsRead));
    }
    return reading;
}

// On the pool: a document of the register no record here accounts for, kept; none for a document
// that tells nothing of sales (no sum: a shift's report) or whose record may still be on its way.
std::optional<UnaccountedDocuments::Document> judgeDocument(const RegisterAsked &asked,
                                                            const IKktAnswereParser::SellAnswer &read, int exchangeMs)
{
    if (read.documentNumber <= 0 || read.total == 0 || !read.fault.isEmpty())
        return std::nullopt;
    // Another terminal's record of a document on a shared register may still be on its way.
    if (asked.shared && FiscalKktService::recordMayBeOnItsWay(read, QDateTime::currentSecsSinceEpoch(), exchangeMs))
        return std::nullopt;
    UnaccountedDocuments::Document document;
    document.kind = UnaccountedDocuments::kKkt;
    document.device = asked.name;
    document.legalEntityId = asked.legalEntityId;
    document.number = QString::number(read.documentNumber);
    document.time = read.dateTime;
    document.sum = read.total;
    document.foundAt = QDateTime::currentSecsSinceEpoch();
    if (UnaccountedDocuments::accounted(document) || witnessCount(kWitnessCutShortTask, {asked.uuid, document.sum}) > 0)
        return std::nullopt;
    UnaccountedDocuments::keep(document);
    return document;
}

// On the pool: the documents read back judged one by one, the ones past the read counted in one
// line; a register that reads no document back is judged by its last one alone. The mark moves on
// only now, once what it passes is kept.
Named judgeRegister(const RegisterAsked &asked, const RegisterReading &reading,
                    const QList<IKktAnswereParser::SellAnswer> &read, int exchangeMs)
{
    Named found;
    const bool anyRead = std::any_of(read.cbegin(), read.cend(), [](const IKktAnswereParser::SellAnswer &document) {
        return document.fault.isEmpty() && document.documentNumber > 0;
    });
    if (anyRead) {
        for (const IKktAnswereParser::SellAnswer &document : read) {
            if (const auto kept = judgeDocument(asked, document, exchangeMs))
                found << *kept;
        }
        const int past = reading.last.documentNumber - (reading.first + reading.read - 1);
        // On a shared register the last of them may be another terminal's whose record is on its way.
        const bool mayBeOthers = asked.shared
            && FiscalKktService::recordMayBeOnItsWay(reading.last, QDateTime::currentSecsSinceEpoch(), exchangeMs);
        if (past > 0 && !mayBeOthers) {
            UnaccountedDocuments::Document rest;
            rest.kind = UnaccountedDocuments::kKkt;
            rest.device = asked.name;
            rest.legalEntityId = asked.legalEntityId;
            rest.number = QString::number(reading.first + reading.read);
            rest.through = QString::number(reading.last.documentNumber);
            rest.foundAt = QDateTime::currentSecsSinceEpoch();
            if (!UnaccountedDocuments::accounted(rest)) {
                UnaccountedDocuments::keep(rest);
                found << rest;
            }
        }
    } else if (reading.read > 0) {
        if (const auto kept = judgeDocument(asked, reading.last, exchangeMs))
            found << *kept;
    }
    if (!reading.marked || reading.last.documentNumber > reading.mark)
        ENVRepo::insertENV(QStringLiteral("kkt_mark:") + asked.uuid, qint64(std::max(0, reading.last.documentNumber)));
    return found;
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
                             device->deviceType(), FiscalKktService::answerReader(device->deviceType())};
        if (!target.reader)
            continue;
        m_asking.insert(target.uuid);
        Kkt::AbstractService *kkt = m_kkt;
        // On the pool, over the register's answers: chained on stand-ins, unwrapped the safe way.
        auto judged = PoolWork::over(
            kkt->exec(target.legalEntityId, FiscalKktService::lastDocumentRequest(target.family)),
            [=](QFuture<QJsonObject> asked) {
                return PoolWork::unwrap(asked.then(pool, [=](QFuture<QJsonObject> answered) -> QFuture<Named> {
                    // A register that cannot be asked writes nothing: asked again on its next contact.
                    const std::optional<RegisterReading> reading = readLast(target, answered.result(), terminal);
                    if (!reading)
                        return QtFuture::makeReadyFuture(Named());
                    QList<QFuture<IKktAnswereParser::SellAnswer>> reads;
                    for (int number = reading->first; number < reading->first + reading->read; ++number) {
                        reads << PoolWork::over(
                            kkt->exec(target.legalEntityId, FiscalKktService::documentRequest(target.family, number)),
                            [reader = target.reader](QFuture<QJsonObject> asking) {
                                return asking.then(QtFuture::Launch::Sync, [reader](QFuture<QJsonObject> one) {
                                    try {
                                        return reader->documentParser(one.result());
                                    } catch (const AppException &) {
                                        // A register that reads no document back is judged by its last one.
                                        IKktAnswereParser::SellAnswer unread;
                                        unread.fault = QStringLiteral("unread");
                                        return unread;
                                    }
                                });
                            });
                    }
                    return PoolWork::over(PoolWork::whenAll(reads), [=](QFuture<QList<QFuture<IKktAnswereParser::SellAnswer>>> joined) {
                        return joined.then(pool, [=](const QList<QFuture<IKktAnswereParser::SellAnswer>> &answers) {
                            QList<IKktAnswereParser::SellAnswer> read;
                            for (const QFuture<IKktAnswereParser::SellAnswer> &answer : answers)
                                read << answer.result();
                            return judgeRegister(target, *reading, read, exchangeMs);
                        });
                    });
                }));
            });
        // One step on the GUI thread, the failure caught in it: a look still running as the application
        // ends leaves no second step whose context is already gone.
        asked << judged.then(PoolWork::lastingContext(), [guard, uuid = target.uuid, name = target.name](QFuture<Named> answered) {
            try {
                const Named documents = answered.result();
                if (!guard)
                    return;
                guard->m_asking.remove(uuid);
                guard->m_unreached.remove(uuid);
                guard->m_answered.insert(uuid);
                for (const UnaccountedDocuments::Document &document : documents)
                    guard->ahead(QStringLiteral("register %1 with its document %2").arg(document.device, document.number));
            } catch (const AppException &e) {
                // Asked again on its next contact.
                if (guard) {
                    guard->m_asking.remove(uuid);
                    guard->m_unreached.insert(uuid);
                }
                ZT_LOG(QStringLiteral("register %1 not asked for its last document: %2 %3").arg(name, e.message(), e.description()),
                       "look", Logger::Warning);
            }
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
                           [guard](QFuture<std::pair<bool, QList<UnaccountedDocuments::Document>>> answered) {
                               try {
                                   const auto judged = answered.result();
                                   if (!guard)
                                       return;
                                   guard->m_cardsAsking = false;
                                   // No terminal answered: asked again on the next look.
                                   guard->m_cardsAnswered = judged.first;
                                   for (const UnaccountedDocuments::Document &document : judged.second) {
                                       guard->ahead(QStringLiteral("card terminal %1 with its operation %2")
                                                        .arg(document.device, document.number));
                                   }
                               } catch (const AppException &e) {
                                   if (guard)
                                       guard->m_cardsAsking = false;
                                   ZT_LOG(QStringLiteral("card terminals not asked for their last operations: %1").arg(e.message()),
                                          "look", Logger::Warning);
                               }
                           });
    }
    if (asked.isEmpty())
        return QtFuture::makeReadyFuture();
    return QtFuture::whenAll(asked.begin(), asked.end()).then([](const QList<QFuture<void>> &) {});
}
