#include "DBTableViewModel.h"

#include "db/AsyncSQLQuery.h"

#include <QSqlRecord>
#include <QThreadPool>

namespace {

constexpr qsizetype kRowsFreedHere = 1000;

} // namespace

DBTableViewModel::DBTableViewModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int DBTableViewModel::rowCount(const QModelIndex &) const
{
    return int(m_rows.size());
}

int DBTableViewModel::columnCount(const QModelIndex &) const
{
    return m_columnCount;
}

QVariant DBTableViewModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || role != Qt::DisplayRole)
        return {};
    const auto it = m_rows.constFind(index.row());
    if (it == m_rows.constEnd() || index.column() >= it->size())
        return {};
    return it->at(index.column());
}

QHash<int, QByteArray> DBTableViewModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}

void DBTableViewModel::setModelData(const Rows &rows, const QJsonArray &columns)
{
    show({columns, rows});
}

DBTableViewModel::Result DBTableViewModel::readResult(QSqlQuery &query, int maxRows, qint64 maxBytes)
{
    Result result;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        result.columns.append(record.fieldName(i));
    int row = 0;
    qint64 bytes = 0;
    while (query.next()) {
        if ((maxRows >= 0 && row >= maxRows) || (maxBytes >= 0 && row > 0 && bytes > maxBytes)) {
            result.more = true;
            break;
        }
        QStringList cells;
        cells.reserve(record.count());
        // By index: two columns of one name each keep their own value.
        for (int i = 0; i < record.count(); ++i) {
            const QString text = query.value(i).toString();
            bytes += text.size() * qint64(sizeof(QChar));
            cells.append(text.isEmpty() ? QStringLiteral("NULL") : text);
        }
        result.rows.insert(row++, cells);
    }
    return result;
}

QString DBTableViewModel::quotedName(const QString &table)
{
    QString inner = table;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QFuture<void> DBTableViewModel::update(const QString &selectedTable, bool isForLogs)
{
    const QString sql = QStringLiteral("SELECT * FROM %1").arg(quotedName(selectedTable));
    QFuture<Result> read = AsyncSQLQuery::offGuiThread([sql, isForLogs]() {
        QSqlQuery query = isForLogs ? AsyncSQLQuery::logExec(sql).result() : AsyncSQLQuery::execHere(sql);
        return readResult(query);
    });
    // A table that cannot be read leaves the viewer as it was.
    return AsyncSQLQuery::applyOnGuiThread(this, read, [](DBTableViewModel *model, const Result &result) {
               model->show(result);
           })
        .onFailed([]() {});
}

QFuture<void> DBTableViewModel::update(const QString &selectedTable)
{
    return update(selectedTable, false);
}

void DBTableViewModel::clear()
{
    show({});
}

void DBTableViewModel::show(const Result &result)
{
    Rows shown = result.rows;
    beginResetModel();
    m_columNames = result.columns;
    Q_EMIT columNamesChanged();
    m_rows.swap(shown);
    m_columnCount = int(result.columns.size());
    endResetModel();
    // A whole table's cells take a GUI frame or more to free (100,000 log rows
    // about 150 ms): the rows let go are freed on the pool.
    if (shown.size() > kRowsFreedHere)
        QThreadPool::globalInstance()->start([rows = std::move(shown)]() mutable { rows = Rows(); });
}
