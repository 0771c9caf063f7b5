#include "DbTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

namespace DbTestSupport {

QString temporaryDirTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString root = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return root + QStringLiteral("/zt4-test-XXXXXX");
}

void useTemporaryHome(const QTemporaryDir &home)
{
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
}

QSqlDatabase openFile(const QString &connectionName, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.open();
    return db;
}

void closeConnection(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool exec(const QSqlDatabase &db, const QString &statement, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

QVariant scalar(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (query.exec(statement) && query.next())
        return query.value(0);
    return {};
}

namespace {

// A prepared statement with its values bound; false when it cannot be prepared.
bool prepared(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return true;
}

} // namespace

bool exec(const QSqlDatabase &db, const QString &statement, const QVariantList &values, QString *error)
{
    QSqlQuery query(db);
    const bool ok = prepared(query, statement, values) && query.exec();
    if (!ok && error)
        *error = query.lastError().text();
    return ok;
}

QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    if (prepared(query, statement, values) && query.exec() && query.next())
        return query.value(0);
    return {};
}

QStringList rows(const QSqlDatabase &db, const QString &statement)
{
    QStringList result;
    QSqlQuery query(db);
    if (!query.exec(statement))
        return {QStringLiteral("ERROR: ") + query.lastError().text()};
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        result << values.join(QLatin1Char('|'));
    }
    return result;
}

QStringList tables(const QSqlDatabase &db)
{
    QStringList result;
    QSqlQuery query(db);
    query.exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (query.next())
        result << query.value(0).toString();
    return result;
}

QStringList columns(const QSqlDatabase &db, const QString &table)
{
    QStringList result;
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
    while (query.next())
        result << query.value(0).toString();
    return result;
}

QStringList schema(const QSqlDatabase &db)
{
    QStringList result =
        rows(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                "WHERE name NOT IN ('sqlite_sequence', 'sqlite_stat1') ORDER BY type, name"));
    for (const QString &table : tables(db)) {
        for (const QString &column :
             rows(db, QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk "
                                     "FROM pragma_table_info('%1') ORDER BY cid")
                          .arg(table)))
            result << table + QStringLiteral(" column ") + column;
        for (const QString &index :
             rows(db, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list('%1') ORDER BY name")
                          .arg(table)))
            result << table + QStringLiteral(" index ") + index;
    }
    return result;
}

QStringList content(const QSqlDatabase &db)
{
    QStringList result;
    for (const QString &table : tables(db)) {
        result << QStringLiteral("[%1]").arg(table);
        result << rows(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    }
    return result;
}

Pages pages(const QSqlDatabase &db)
{
    return {scalar(db, QStringLiteral("PRAGMA page_count")).toLongLong(),
            scalar(db, QStringLiteral("PRAGMA freelist_count")).toLongLong()};
}

bool freePagesUntil(const QSqlDatabase &db, const QString &table, const QString &insert, int rows,
                    const std::function<bool(const Pages &)> &enough)
{
    for (int row = 0; row < rows; ++row) {
        if (!exec(db, insert, {row}))
            return false;
    }
    while (!enough(pages(db))) {
        if (scalar(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt() == 0)
            return false;
        if (!exec(db, QStringLiteral("DELETE FROM \"%1\" WHERE rowid = (SELECT min(rowid) FROM \"%1\")").arg(table)))
            return false;
    }
    return true;
}

} // namespace DbTestSupport
