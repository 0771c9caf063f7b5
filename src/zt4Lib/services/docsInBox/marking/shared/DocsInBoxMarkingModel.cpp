#include "DocsInBoxMarkingModel.h"

#include "db/AsyncSQLQuery.h"

#include <QSqlQuery>

namespace {

const QString kMarkingSelect = QStringLiteral("SELECT id, name, gtin FROM docs_in_box_marking WHERE id = ?");
const QString kMarkingRemoveAll = QStringLiteral("DELETE FROM docs_in_box_marking");

QString markingInsert(qsizetype rows)
{
    QString sql = QStringLiteral("INSERT INTO docs_in_box_marking (id, name, gtin) VALUES ");
    for (qsizetype i = 0; i < rows; ++i)
        sql.append(i == 0 ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)"));
    return sql;
}

} // namespace

DocsInBoxMarkingModel::DocsInBoxMarkingModel(QObject *parent)
    : QObject(parent)
{
}

QFuture<DxbxMarking> DocsInBoxMarkingModel::selectById(const QString &id)
{
    return AsyncSQLQuery::read(kMarkingSelect, {id}, [](QSqlQuery &query) {
        DxbxMarking row;
        if (query.next()) {
            row.id = query.value(0).toString();
            row.name = query.value(1).toString();
            row.gtin = query.value(2).toString();
        }
        return row;
    });
}

VoidFuture DocsInBoxMarkingModel::insert(const DxbxMarking &row)
{
    return AsyncSQLQuery::run(markingInsert(1), row.toRow());
}

VoidFuture DocsInBoxMarkingModel::insert(const QList<DxbxMarking> &rows)
{
    if (rows.isEmpty())
        return QtFuture::makeReadyFuture();
    QVariantList values;
    values.reserve(rows.size() * 3);
    for (const DxbxMarking &row : rows)
        values.append(row.toRow());
    // Whole statements of rowsPerInsert rows, then the rest, in list order in
    // one transaction: a later row of an id replaces an earlier one.
    const qsizetype fullRuns = rows.size() / rowsPerInsert;
    const qsizetype rest = rows.size() % rowsPerInsert;
    QList<AsyncSQLQuery::Statement> statements;
    if (fullRuns > 0)
        statements.append({markingInsert(rowsPerInsert), values, 0, fullRuns, rowsPerInsert * 3});
    if (rest > 0)
        statements.append({markingInsert(rest), values, fullRuns * rowsPerInsert * 3, 1, rest * 3});
    return AsyncSQLQuery::execTransaction(statements);
}

VoidFuture DocsInBoxMarkingModel::removeAll()
{
    return AsyncSQLQuery::run(kMarkingRemoveAll);
}
