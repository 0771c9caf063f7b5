#include "KktTaskModel.h"

namespace {
const QString kKktTaskPurge =
    QStringLiteral("DELETE FROM kkt_task WHERE updated_at < CAST(strftime('%s', 'now', ?) AS INTEGER)");
} // namespace

KktTaskModel::KktTaskModel(QObject *parent)
    : ReferenceListModel<KktTask, QString>(parent)
{
}

QHash<int, QByteArray> KktTaskModel::roleNames() const
{
    return {
        {UuidRole, "uuid"},
        {KktUuidRole, "kktUuid"},
        {KktNameRole, "kktName"},
        {TaskNameRole, "taskName"},
        {JsonTaskRole, "jsonTask"},
        {JsonAnswerRole, "jsonAnswer"},
        {IsCompletedRole, "isCompleted"},
        {ErrorCodeRole, "errorCode"},
        {ErrorMessageRole, "errorMessage"},
        {CompletedAtRole, "completedAt"},
        {CreatedByRole, "createdBy"},
        {CreatedAtRole, "createdAt"},
        {UpdatedAtRole, "updatedAt"},
    };
}

KktTask KktTaskModel::byUuid(const QString &uuid) const
{
    const Snapshot rows = snapshot();
    for (const KktTask &task : rows->list) {
        if (task.uuid == uuid)
            return task;
    }
    return KktTask();
}

VoidFuture KktTaskModel::removeOldEntity(int day)
{
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kKktTaskPurge, {AsyncSQLQuery::daysBack(day)}), ZT_FILE, "removeOldEntity", __LINE__);
}

QString KktTaskModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM kkt_task ORDER BY updated_at DESC;");
}

QString KktTaskModel::purgeStatement() const
{
    return kKktTaskPurge;
}

QVariant KktTaskModel::roleData(const KktTask &record, int role) const
{
    switch (role) {
    case UuidRole:
        return record.uuid;
    case KktUuidRole:
        return record.kkt_uuid;
    case KktNameRole:
        return record.kkt_name;
    case TaskNameRole:
        return record.name;
    case JsonTaskRole:
        return record.body;
    case JsonAnswerRole:
        return record.answer;
    case IsCompletedRole:
        return record.is_completed;
    case ErrorCodeRole:
        return record.error_code;
    case ErrorMessageRole:
        return record.error_message;
    case CompletedAtRole:
        return record.completed_at;
    case CreatedByRole:
        return record.created_by;
    case CreatedAtRole:
        return record.created_at;
    case UpdatedAtRole:
        return record.updated_at;
    default:
        return QVariant();
    }
}
