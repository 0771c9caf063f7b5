#include "StoredRows.h"

#include "db/AsyncSQLQuery.h"
#include "db/PreparedQueries.h"
#include "services/received/ReceivedRowCheck.h"

#include <QJsonDocument>
#include <QSqlQuery>

#include <utility>

namespace {

const QString kStoredUuid = QStringLiteral("uuid");

// What the rule of age and the merge weigh: the row's time, the columns the
// policy guards, and an order's printed number.
QSet<QString> weighedColumns(const SenderPolicy &policy, const QString &table)
{
    QSet<QString> names{kStoredUuid, QStringLiteral("updated_at")};
    for (const QString &column : policy.ownedByBackOffice(table))
        names.insert(column);
    for (const QString &column : policy.neverLowered(table))
        names.insert(column);
    if (table == QLatin1String("order"))
        names.insert(QStringLiteral("printed_number"));
    return names;
}

QJsonObject rowOf(const QSqlQuery &query, const QStringList &names)
{
    QJsonObject row;
    for (int i = 0; i < names.size(); ++i)
        row.insert(names.at(i), QJsonValue::fromVariant(query.value(i)));
    return row;
}

} // namespace

StoredRows::StoredRows(SenderPolicy policy) : m_policy(std::move(policy)) {}

void StoredRows::expect(const QString &table, const QStringList &columns, const QJsonArray &rows)
{
    m_table = table;
    m_named.clear();
    m_namedRead = false;
    m_rows.clear();
    m_changed.clear();
    if (table.isEmpty())
        return;
    readOf(table, columns);
    for (const QJsonValue &row : rows) {
        const QString uuid = row.toObject().value(kStoredUuid).toString();
        if (!uuid.isEmpty())
            m_named.insert(uuid);
    }
}

std::optional<QJsonObject> StoredRows::row(const QString &table, const QString &uuid)
{
    if (uuid.isEmpty())
        return std::nullopt;
    const Read &read = readOf(table);
    if (read.names.isEmpty())
        return std::nullopt;
    if (table != m_table || !m_named.contains(uuid))
        return readAlone(read, uuid);
    if (!m_namedRead)
        readNamed(read);
    if (m_changed.remove(uuid)) {
        const std::optional<QJsonObject> now = readAlone(read, uuid);
        if (now)
            m_rows.insert(uuid, *now);
        else
            m_rows.remove(uuid);
    }
    const auto found = m_rows.constFind(uuid);
    if (found == m_rows.cend())
        return std::nullopt;
    return *found;
}

void StoredRows::written(const QString &table, const QString &uuid)
{
    // Not read yet, it is read as written.
    if (m_namedRead && table == m_table && m_named.contains(uuid))
        m_changed.insert(uuid);
}

const StoredRows::Read &StoredRows::readOf(const QString &table, const QStringList &columns)
{
    auto found = m_reads.find(table);
    if (found != m_reads.end())
        return *found;
    QStringList all = columns;
    if (all.isEmpty()) {
        QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        while (query.next())
            all << query.value(0).toString();
    }
    // The columns read, named: the Qt driver describes every column of a
    // statement each time it runs, and `SELECT *` of fifty columns costs more
    // than the rest of a received row's check and write together.
    Read read;
    if (all.contains(kStoredUuid)) {
        QSet<QString> wanted = weighedColumns(m_policy, table);
        wanted.unite(ReceivedRowCheck::storedColumns(table));
        // uuid first: a row read is keyed by it.
        read.names << kStoredUuid;
        for (const QString &name : std::as_const(all)) {
            if (name != kStoredUuid && wanted.contains(name))
                read.names << name;
        }
        QStringList quoted;
        for (const QString &name : std::as_const(read.names))
            quoted << QLatin1Char('`') + name + QLatin1Char('`');
        const QString select = QStringLiteral("SELECT %1 FROM `%2` WHERE ").arg(quoted.join(QLatin1Char(',')), table);
        read.one = select + QStringLiteral("uuid = ?");
        read.many = select + QStringLiteral("uuid IN (SELECT value FROM json_each(?))");
    }
    return *m_reads.insert(table, read);
}

void StoredRows::readNamed(const Read &read)
{
    // Under the table's write, at the first row asked for: a received table of
    // thousands of rows reads its stored rows in one statement instead of one each.
    m_namedRead = true;
    QJsonArray uuids;
    for (const QString &uuid : std::as_const(m_named))
        uuids.append(uuid);
    QSqlQuery query =
        AsyncSQLQuery::execHere(read.many, {QString::fromUtf8(QJsonDocument(uuids).toJson(QJsonDocument::Compact))});
    while (query.next())
        m_rows.insert(query.value(0).toString(), rowOf(query, read.names));
}

std::optional<QJsonObject> StoredRows::readAlone(const Read &read, const QString &uuid) const
{
    std::optional<QJsonObject> row;
    // Such rows are read a few for each received one: their statement stays prepared.
    PreparedQueries::read(read.one, {uuid}, [&row, &names = read.names](QSqlQuery &query) {
        if (query.next())
            row = rowOf(query, names);
    });
    return row;
}
