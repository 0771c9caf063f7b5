#pragma once

#include "services/received/SenderPolicy.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The stored rows that a received answer or message meets, one view for all
// who weigh its rows: the rule of age and the merge (ReceivedTables) and the
// row check (ReceivedRowCheck). The stored rows of the table being written
// that its rows name are read at the first of them asked for, in one
// statement, with the columns either reads. The one writer tells it of each
// row it changed (ReceivedRowWriter): that row is read again when next asked
// for, so a later row of the same uuid is weighed against what the earlier
// one left stored, the table's triggers included, by the check and the merge
// alike. A row of another table, or one the rows do not name, is read alone,
// as it stands.
//
// One object per answer or message, on the thread whose connection writes it.
class StoredRows
{
public:
    explicit StoredRows(SenderPolicy policy);

    // The table about to be written, its columns (as pragma_table_info lists
    // them) and its received rows; an empty name: the table's write is over.
    void expect(const QString &table, const QStringList &columns, const QJsonArray &rows);
    // The stored row of the uuid, the columns read of its table; none where nothing is stored.
    std::optional<QJsonObject> row(const QString &table, const QString &uuid);
    // The writer changed the stored row of the uuid.
    void written(const QString &table, const QString &uuid);

private:
    // The columns read of the table, those of them it has.
    struct Read
    {
        QStringList names;
        QString one;  // of one uuid
        QString many; // of the uuids of a JSON array
    };
    const Read &readOf(const QString &table, const QStringList &columns = {});
    void readNamed(const Read &read);
    std::optional<QJsonObject> readAlone(const Read &read, const QString &uuid) const;

    SenderPolicy m_policy;
    QHash<QString, Read> m_reads;
    // The table being written, the uuids its rows name, and their stored rows once read.
    QString m_table;
    QSet<QString> m_named;
    bool m_namedRead = false;
    QHash<QString, QJsonObject> m_rows;
    // Rows the writer changed since they were read.
    QSet<QString> m_changed;
};
