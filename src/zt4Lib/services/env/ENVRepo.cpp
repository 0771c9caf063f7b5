#include "ENVRepo.h"

#include "db/OffGuiThread.h"

#include "core/exceptions/DBException.h"
#include "db/ThreadStorage.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString kInsertNamed =
    QStringLiteral("INSERT INTO config (key, value, updated_at) VALUES (:key, :value, :updated_at)");
const QString kSelectNamed = QStringLiteral("SELECT value FROM config WHERE key = :key ");
const QString kInsert = QStringLiteral("INSERT INTO config (key, value, updated_at) VALUES (?, ?, ?)");
const QString kSelect = QStringLiteral("SELECT value FROM config WHERE key = ?");

QSqlDatabase ownConnection()
{
    ThreadStorage *storage = ThreadStorage::instance();
    if (!storage) {
        throw DBException(QSqlError(QStringLiteral("ThreadStorage"), QStringLiteral("The connection store is gone"),
                                    QSqlError::ConnectionError));
    }
    return storage->database();
}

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
    QSqlQuery query(ownConnection());
    if (!query.prepare(kInsertNamed))
        throw DBException(query.lastError());
    query.bindValue(QStringLiteral(":key"), name);
    query.bindValue(QStringLiteral(":value"), value);
    query.bindValue(QStringLiteral(":updated_at"), nowSeconds());
    if (!query.exec())
        throw DBException(query.lastError());
}

QString ENVRepo::selectENV(const QString &name)
{
    QSqlQuery query(ownConnection());
    if (!query.prepare(kSelectNamed))
        throw DBException(query.lastError());
    query.bindValue(QStringLiteral(":key"), name);
    if (!query.exec())
        throw DBException(query.lastError());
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
    return readOnThread(kInsert, {name, valueText(value), nowSeconds()}, [](QSqlQuery &) {});
}

QFuture<QVariant> ENVRepo::asyncSelectENV(const QString &name)
{
    return readOnThread(kSelect, {name}, [](QSqlQuery &query) { return query.next() ? query.value(0) : QVariant(); });
}
