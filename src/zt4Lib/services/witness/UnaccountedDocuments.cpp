#include "UnaccountedDocuments.h"

#include "core/MoneyFormatter.h"
#include "db/AsyncSQLQuery.h"
#include "services/env/ENVRepo.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QObject>
#include <QSqlQuery>

namespace UnaccountedDocuments {

namespace {

const QString kUnaccountedKey = QStringLiteral("unaccounted_documents");

// The devices are judged on several pool threads at once: the list is read and written back whole,
// one thread at a time, or a document kept by one would be lost to another's write.
QMutex storeMutex;

const QString kFiscalRecordOf = QStringLiteral(
    "SELECT COUNT(*) FROM receipt_fiscal f LEFT JOIN receipt r ON r.uuid = f.receipt_uuid "
    "WHERE f.kkt_doc_number = ? AND (r.uuid IS NULL OR r.legal_entity_id = ?)");
const QString kPaymentOf = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM receipt_payment WHERE system_uuid = ?) "
    "+ (SELECT COUNT(*) FROM card_operation WHERE system_uuid = ? OR sale_system_uuid = ?)");

QList<Document> stored()
{
    QList<Document> documents;
    const QJsonArray array = QJsonDocument::fromJson(ENVRepo::selectENV(kUnaccountedKey).toUtf8()).array();
    for (const QJsonValue &value : array)
        documents << Document::fromJson(value.toObject());
    return documents;
}

void store(const QList<Document> &documents)
{
    QJsonArray array;
    for (const Document &document : documents)
        array.append(document.toJson());
    ENVRepo::insertENV(kUnaccountedKey, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

qint64 countOf(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = AsyncSQLQuery::execHere(sql, values);
    return query.next() ? query.value(0).toLongLong() : 0;
}

} // namespace

QJsonObject Document::toJson() const
{
    return {{QStringLiteral("kind"), kind},         {QStringLiteral("device"), device},
            {QStringLiteral("legal_entity_id"), legalEntityId}, {QStringLiteral("number"), number},
            {QStringLiteral("through"), through},
            {QStringLiteral("time"), time},         {QStringLiteral("sum"), sum},
            {QStringLiteral("operation"), operation}, {QStringLiteral("found_at"), foundAt}};
}

Document Document::fromJson(const QJsonObject &json)
{
    Document document;
    document.kind = json.value(QStringLiteral("kind")).toString();
    document.device = json.value(QStringLiteral("device")).toString();
    document.legalEntityId = json.value(QStringLiteral("legal_entity_id")).toInt();
    document.number = json.value(QStringLiteral("number")).toString();
    document.through = json.value(QStringLiteral("through")).toString();
    document.time = json.value(QStringLiteral("time")).toInteger();
    document.sum = json.value(QStringLiteral("sum")).toInteger();
    document.operation = json.value(QStringLiteral("operation")).toString();
    document.foundAt = json.value(QStringLiteral("found_at")).toInteger();
    return document;
}

bool accounted(const Document &document)
{
    if (document.kind == kKkt) {
        const QString &last = document.through.isEmpty() ? document.number : document.through;
        return countOf(kFiscalRecordOf, {last.toInt(), document.legalEntityId}) > 0;
    }
    return countOf(kPaymentOf, {document.number, document.number, document.number}) > 0;
}

void keep(const Document &document)
{
    const QMutexLocker lock(&storeMutex);
    QList<Document> documents = stored();
    for (const Document &kept : std::as_const(documents)) {
        if (kept.key() == document.key())
            return;
    }
    documents << document;
    store(documents);
}

QList<Document> pending()
{
    const QMutexLocker lock(&storeMutex);
    const QList<Document> documents = stored();
    QList<Document> left;
    for (const Document &document : documents) {
        if (!accounted(document))
            left << document;
    }
    if (left.size() != documents.size())
        store(left);
    return left;
}

QString lineOf(const Document &document)
{
    const MoneyFormatter money;
    const QString when = document.time > 0
        ? QDateTime::fromSecsSinceEpoch(document.time).toString(QStringLiteral("dd.MM.yyyy hh:mm"))
        : QString();
    if (document.kind == kKkt && !document.through.isEmpty()) {
        const int count = document.through.toInt() - document.number.toInt() + 1;
        return QObject::tr("Касса «%1»: и ещё документов: %2, №%3–№%4, сверьте их с лентой кассы")
            .arg(document.device)
            .arg(count)
            .arg(document.number, document.through);
    }
    if (document.kind == kKkt) {
        const QString line = QObject::tr("Касса «%1»: документ №%2").arg(document.device, document.number);
        const QString sum = QObject::tr(" на %1 ₽").arg(money.formatMoney(document.sum));
        return when.isEmpty() ? line + sum + QObject::tr(", время касса не сообщает") : line + QObject::tr(" от %1").arg(when) + sum;
    }
    const QString what = document.operation == QLatin1String("refund") ? QObject::tr("возврат на карту")
                                                                        : QObject::tr("оплата картой");
    const QString line = QObject::tr("Терминал оплаты «%1»: %2, операция %3").arg(document.device, what, document.number);
    const QString sum = QObject::tr(" на %1 ₽").arg(money.formatMoney(document.sum));
    return when.isEmpty() ? line + sum + QObject::tr(", время терминал не сообщает") : line + QObject::tr(" от %1").arg(when) + sum;
}

} // namespace UnaccountedDocuments
