#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QSqlRecord>
#include <QString>

class SyncEntity;
class SyncModel;

// What every device registry does alike with its table, apart from the
// device objects: read this terminal's rows, and write one device's row
// together with its queue row.
namespace DeviceRows {

// Purges the soft-deleted rows, then reads the live rows of this terminal's
// user and the shared ones, as plain records the registry's thread may take.
QFuture<QList<QSqlRecord>> load(const QString &table, int terminalUserId);

// Writes the record's row as it is now (an insert replaces the row of its
// uuid; an update rewrites every column) and queues it for the back office:
// both are stored or neither. A row already written as removed, or an update
// that finds no row, writes and queues nothing. The live object is not read
// after the call.
QFuture<void> store(const SyncEntity &record, SyncModel *syncModel, bool insert);

// A row's settings: its "data" text as an object, empty for text that is none.
QJsonObject settingsOf(const QSqlRecord &row);

QString newUuid();
qint64 now();

// A rewrite of a device's changed state that did not go through: logged,
// the device keeps working.
void logRefusedWrite(const QString &message, const QString &description);

} // namespace DeviceRows
