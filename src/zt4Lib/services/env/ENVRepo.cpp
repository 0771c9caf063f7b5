#include "ENVRepo.h"

#include "db/AsyncSQLQuery.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {
const QString kInsert = QStringLiteral("INSERT INTO config (key, value, updated_at) VALUES (?, ?, ?)");
const QString kSelect = QStringLiteral("SELECT value FROM config WHERE key = ?");

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}
} // namespace

ENVRepo::ENVRepo(QObject *parent)
    : QObject(parent)
{
}

void ENVRepo::insertENV(const QString &name, const QVariant &value)
{
    AsyncSQLQuery::execHere(kInsert, {name, value, nowSeconds()});
}

QString ENVRepo::selectENV(const QString &name)
{
    QSqlQuery query = AsyncSQLQuery::execHere(kSelect, {name});
    return query.next() ? query.value(0).toString() : QString();
}

QString ENVRepo::valueText(const QVariant &value)
{
    if (value.canConvert<QJsonObject>())
        return QString::fromUtf8(QJsonDocument(value.toJsonObject()).toJson(QJsonDocument::Compact));
    return value.toString();
}

VoidFuture ENVRepo::asyncInsertENV(const QString &name, const QVariant &value)
{
    return AsyncSQLQuery::run(kInsert, {name, valueText(value), nowSeconds()});
}

QFuture<QVariant> ENVRepo::asyncSelectENV(const QString &name)
{
    return AsyncSQLQuery::read(kSelect, {name}, [](QSqlQuery &query) { return query.next() ? query.value(0) : QVariant(); });
}
