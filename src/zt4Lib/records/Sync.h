#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

// One row of the change queue: which record changed, in which table, its JSON,
// who changed it and when. Table `sync` holds the changes queued here and has
// a row number and the author; `mqtt_sync` has neither.
class Sync
{
public:
    enum class Table { Sync, MqttSync };

    static QString tableName(Table table);
    // The written columns; `id` is the database's to assign.
    static QStringList columns(Table table);
    // Values in the order of columns(table); the body as compact JSON text.
    QVariantList toRow(Table table) const;
    // The same values but the body (a null variant in its place), for a writer that binds bodyJson().
    QVariantList toRowWithoutBody(Table table) const;
    // Fills a fresh row from a query over either table, by column name. The
    // queue reads unsent rows only, so is_sync is not read.
    void fromRow(const QSqlQuery &query);

    QString bodyText() const;
    // The same text in UTF-8.
    QByteArray bodyJson() const;

    quint64 id = 0;
    QString uuid;
    QString entity_uuid;
    // Table of the changed record.
    QString name;
    QJsonObject body;
    bool is_sync = false;
    // The user who made the change; 0 when nobody was logged in.
    quint64 updated_by = 0;
    qint64 updated_at = 0;
};

Q_DECLARE_METATYPE(Sync)
