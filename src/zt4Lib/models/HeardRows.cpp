#include "HeardRows.h"

#include "db/AsyncSQLQuery.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>

namespace {

QString uuidList(const QStringList &uuids)
{
    QJsonArray array;
    for (const QString &uuid : uuids)
        array.append(uuid);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

namespace HeardRows {

bool marks(const QString &table)
{
    static const QSet<QString> documents{QStringLiteral("order"), QStringLiteral("receipt"),
                                         QStringLiteral("receipt_item"), QStringLiteral("receipt_item_recipe_change"),
                                         QStringLiteral("receipt_payment"), QStringLiteral("shift")};
    return documents.contains(table);
}

void mark(const QString &table, const QStringList &uuids, qint64 now)
{
    if (uuids.isEmpty() || !marks(table))
        return;
    AsyncSQLQuery::execHere(
        QStringLiteral("INSERT OR IGNORE INTO heard_row (uuid, name, heard_at) SELECT j.value, ?, ? FROM json_each(?) j "
                       "WHERE NOT EXISTS (SELECT 1 FROM sync s WHERE s.entity_uuid = j.value)"),
        {table, now, uuidList(uuids)});
}

void completeFirstChanges(QList<Sync> &rows, QList<QByteArray> &texts, const QList<SyncEntityV2::Blank> &blanks)
{
    QHash<QString, qsizetype> first;
    QStringList asked;
    for (qsizetype at = 0; at < rows.size(); ++at) {
        const Sync &row = rows.at(at);
        if (!blanks.value(at) || row.entity_uuid.isEmpty() || !marks(row.name) || first.contains(row.entity_uuid))
            continue;
        first.insert(row.entity_uuid, at);
        asked << row.entity_uuid;
    }
    if (asked.isEmpty())
        return;
    const QString list = uuidList(asked);
    QSqlQuery heard = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT h.uuid FROM heard_row h JOIN json_each(?) j ON j.value = h.uuid WHERE h.sent_whole = 0"),
        {list});
    QStringList found;
    while (heard.next())
        found << heard.value(0).toString();
    heard.finish();
    if (found.isEmpty())
        return;
    for (const QString &uuid : std::as_const(found)) {
        const qsizetype at = first.value(uuid);
        Sync &row = rows[at];
        const std::unique_ptr<SyncEntityV2> record = blanks.at(at)();
        QSqlQuery stored = AsyncSQLQuery::execHere(
            QStringLiteral("SELECT * FROM `%1` WHERE uuid = ?").arg(record->tableName()), {uuid});
        if (!stored.next())
            continue;
        record->fromRow(stored);
        stored.finish();
        const QJsonObject whole = record->toJson();
        bool added = false;
        // What the row does not hold it does not erase either.
        for (auto it = whole.constBegin(); it != whole.constEnd(); ++it) {
            if (!it.value().isNull() && !row.body.contains(it.key())) {
                row.body.insert(it.key(), it.value());
                added = true;
            }
        }
        if (added)
            texts[at].clear();
    }
    AsyncSQLQuery::execHere(QStringLiteral("UPDATE heard_row SET sent_whole = 1 WHERE uuid IN (SELECT value FROM json_each(?))"),
                            {uuidList(found)});
}

QString notHeard(const QString &column)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM heard_row h WHERE h.uuid = %1)").arg(column);
}

void forgetBefore(qint64 time)
{
    AsyncSQLQuery::execHere(QStringLiteral("DELETE FROM heard_row WHERE heard_at < ?"), {time});
}

} // namespace HeardRows
