#include "services/device/DeviceRows.h"

#include "core/Logger.h"
#include "db/SqlTransaction.h"
#include "models/SyncModel.h"
#include "records/RowSnapshot.h"
#include "repositories/DeviceRepo.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUuid>

#include <memory>

namespace DeviceRows {

QFuture<QList<QSqlRecord>> load(const QString &table, int terminalUserId)
{
    return DeviceRepo::asyncRemoveDeleted(table).then([table, terminalUserId](QSqlQuery) {
        // On the thread that ran the purge: the select runs there at once.
        QSqlQuery query = DeviceRepo::asyncSelect(table, terminalUserId).result();
        QList<QSqlRecord> records;
        while (query.next())
            records.append(query.record());
        return records;
    });
}

QFuture<void> store(const SyncEntity &record, SyncModel *syncModel, bool insert)
{
    auto copy = std::make_shared<RowSnapshot>(record);
    // The row and its queue row are stored together or not at all.
    return SqlTransaction::together([copy, syncModel, insert] {
        // A removal written is final: a change of the device that comes after
        // it (a state it reported, an edit under way) neither brings its row
        // back nor tells the back office it is live again.
        if (DeviceRepo::asyncIsRemoved(copy->tableName(), copy->uuid).result())
            return;
        if (insert) {
            DeviceRepo::asyncInsert(QList<const RowSnapshot *>{copy.get()}).waitForFinished();
        } else if (DeviceRepo::asyncUpdate(*copy).result().numRowsAffected() <= 0) {
            // No row (purged after its removal): nothing to queue.
            return;
        }
        if (syncModel)
            syncModel->insert(copy.get()).waitForFinished();
    });
}

QJsonObject settingsOf(const QSqlRecord &row)
{
    const QJsonDocument data = QJsonDocument::fromJson(row.value(QStringLiteral("data")).toString().toUtf8());
    return data.isObject() ? data.object() : QJsonObject();
}

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

void logRefusedWrite(const QString &message, const QString &description)
{
    Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(message, description), ZT_FILE, "DeviceRegistry::noteChange",
                      __LINE__, Logger::Warning);
}

} // namespace DeviceRows
